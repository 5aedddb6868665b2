/*
 * Routes every dialog through one replaceable service. Messages::current() returns a
 * function-local real instance unless replace() has installed another, and the real methods build
 * modal Qt dialogs on the stack and run them with exec(). AutomaticMessages overrides each method:
 * it records the arguments in public lists and returns the answers held in its fields. A test sets
 * those fields, runs the window code and then reads what was asked.
 */
#include "app/Messages.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPageSize>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QUrl>

namespace sicom {

namespace {

// Set by replace(); nullptr means the real dialogs are used. Not owned here.
Messages *g_replacement = nullptr;

// Error, and any value the switch does not list, gets the Critical icon.
QMessageBox::Icon BoxIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Error:
        break;
    }
    return QMessageBox::Critical;
}

} // namespace

Messages &Messages::current()
{
    // Built on the first call and kept until program exit, so the real service exists even while a
    // replacement is active.
    static Messages real;
    return g_replacement ? *g_replacement : real;
}

void Messages::replace(Messages *service)
{
    g_replacement = service;
}

void Messages::show(QWidget *parent, const UserMessage &message)
{
    QMessageBox box(BoxIcon(message.icon), message.caption, message.text, QMessageBox::Ok, parent);
    box.exec();
}

bool Messages::ask(QWidget *parent, const UserMessage &question)
{
    QMessageBox box(QMessageBox::Question, question.caption, question.text, QMessageBox::NoButton, parent);
    // Buttons are added by role rather than as standard buttons, so their captions read Sim and
    // Não.
    QPushButton *yes = box.addButton(QStringLiteral("&Sim"), QMessageBox::YesRole);
    box.addButton(QStringLiteral("&Não"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    box.exec();
    // Any outcome other than a click on Sim gives false, including Não or closing the box.
    return box.clickedButton() == yes;
}

QString Messages::chooseFolder(QWidget *parent, const QString &caption, const QString &startFolder)
{
    return QFileDialog::getExistingDirectory(parent, caption, startFolder);
}

void Messages::preview(QWidget *parent, const QString &caption, const std::function<void(QPrinter &)> &paint)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(caption);
    // The lambda holds paint by reference. This works only because exec() below returns before
    // this function does.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&paint](QPrinter *p) { paint(*p); });
    // The preview opens maximised at 80 %, once its first pages are laid out.
    if (const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        dialog.setGeometry(screen->availableGeometry());
    dialog.setWindowState(dialog.windowState() | Qt::WindowMaximized);
    // The zero-delay timer fires once exec() has started the dialog's event loop and the preview
    // widget exists. When findChild finds no preview widget, the zoom stays as the dialog set it.
    QTimer::singleShot(0, &dialog, [&dialog] {
        if (auto *pages = dialog.findChild<QPrintPreviewWidget *>()) {
            pages->setZoomMode(QPrintPreviewWidget::CustomZoom);
            pages->setZoomFactor(0.8);
            pages->updatePreview(); // also shows the new zoom in the dialog's tool bar
            if (auto *view = pages->findChild<QGraphicsView *>()) // the top of the first page
                view->verticalScrollBar()->setValue(view->verticalScrollBar()->minimum());
        }
    });
    dialog.exec();
}

bool Messages::openAddress(const QString &address)
{
    // fromUserInput turns text that has no scheme into a URL before the desktop is asked to open
    // it.
    return QDesktopServices::openUrl(QUrl::fromUserInput(address));
}

void ShowFailure(QWidget *parent, const QString &text)
{
    Messages::current().show(parent, {text, QStringLiteral("Erro"), MessageIcon::Error});
}

void ShowFailure(QWidget *parent, const std::exception &failure)
{
    // Every error type of the program carries its Portuguese text in what().
    ShowFailure(parent, QString::fromUtf8(failure.what()));
}

// ---------------------------------------------------------------- automatic answerer

void AutomaticMessages::show(QWidget *, const UserMessage &message)
{
    shown << message;
}

bool AutomaticMessages::ask(QWidget *, const UserMessage &question)
{
    asked << question;
    return answer;
}

QString AutomaticMessages::chooseFolder(QWidget *, const QString &, const QString &)
{
    ++folderChoices;
    return folderToChoose;
}

void AutomaticMessages::preview(QWidget *, const QString &caption, const std::function<void(QPrinter &)> &paint)
{
    previews << caption;
    // Without a PDF path, only the caption is recorded and paint is never called.
    if (previewPdfPath.isEmpty())
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(previewPdfPath);
    printer.setPageSize(QPageSize(QPageSize::A4));
    paint(printer);
}

bool AutomaticMessages::openAddress(const QString &address)
{
    openedAddresses << address;
    return true;
}

QStringList AutomaticMessages::shownTexts() const
{
    QStringList texts;
    for (const UserMessage &m : shown)
        texts << m.text;
    return texts;
}

void AutomaticMessages::clear()
{
    // Only the records are reset; answer, folderToChoose and previewPdfPath keep their values.
    shown.clear();
    asked.clear();
    folderChoices = 0;
    previews.clear();
    openedAddresses.clear();
}

} // namespace sicom
