/*
 * Builds the main frame: a coloured header band, a bar of collapsible button groups on the left, a
 * work column, and a status bar with a scrolling line and a clock. The work column shows a welcome
 * panel until the first working window opens in an MDI area. After the first show, the database
 * connection and the client row are read on a separate thread. Connected then reports any failure,
 * fills the client and exercise panes and emits startFinished. Working windows come from factories
 * and open one at a time, each replacing the previous one only if that one agrees to close. None
 * opens while the connection is still being made.
 */
#include "app/MainWindow.h"

#include <QThread>

#include "app/ClassificationImportWindow.h"
#include "app/ClassificationRegisters.h"
#include "app/CodeMappingRegister.h"
#include "app/DataModule.h"
#include "app/EntitiesRegister.h"
#include "app/GenerationWindow.h"
#include "app/LogPrinting.h"
#include "app/Messages.h"
#include "app/Pictures.h"
#include "app/ResponsiblePersonsRegister.h"
#include "app/Version.h"
#include "data/IniFile.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace sicom {

namespace {

// Used twice: as the scrolling status line, and as the client pane's text until a found client row
// replaces it.
const QString kCompany = QStringLiteral("Borvanel S/C Ltda. - Software");
const QString kNotYetAvailable = QStringLiteral("Disponível em uma próxima versão");
const QString kTeal = QStringLiteral("#008080");

// Builds one sunken, framed status-bar pane; the object name lets findChild locate it, and the tip
// names what it shows.
QLabel *Pane(const QString &name, const QString &text, const QString &tip, QWidget *parent)
{
    auto *pane = new QLabel(text, parent);
    pane->setObjectName(name);
    pane->setToolTip(tip);
    pane->setFrameShape(QFrame::StyledPanel);
    pane->setFrameShadow(QFrame::Sunken);
    pane->setContentsMargins(6, 0, 6, 0);
    return pane;
}

} // namespace

// Reads the PortalSicom key from the connection section of the suite's ini file. A missing or
// blank value, or an IniFileError while reading, falls back to kDefaultPortalAddress; any other
// exception reaches the caller.
QString PortalAddress(const SuiteConfiguration &configuration)
{
    try {
        const IniFile ini = IniFile::read(configuration.iniPath());
        const QString address = ini.value(QString::fromLatin1(kConnectionSection), QStringLiteral("PortalSicom")).trimmed();
        if (!address.isEmpty())
            return address;
    } catch (const IniFileError &) {
        // An unreadable file leaves the default.
    }
    return QString::fromLatin1(kDefaultPortalAddress);
}

// ---------------------------------------------------------------- scrolling text

ScrollingText::ScrollingText(const QString &text, QWidget *parent) : QWidget(parent), m_text(text)
{
    setObjectName(QStringLiteral("ScrollingText"));
    setMinimumWidth(260);
    // A 40 ms timer drives the scroll, moving the text one pixel per tick, about 25 pixels a
    // second.
    startTimer(40);
}

QSize ScrollingText::sizeHint() const
{
    // Asks for the text's full width plus 40 pixels of margin, and one line's height plus 4.
    return {fontMetrics().horizontalAdvance(m_text) + 40, fontMetrics().height() + 4};
}

void ScrollingText::timerEvent(QTimerEvent *)
{
    // The offset counts from 0 to span-1 and wraps. With a 300-pixel widget and 200-pixel text,
    // span is 500, so the text enters at the right edge and has fully left past the left edge
    // before it restarts. A span of 0 keeps the offset at 0 rather than taking a modulo by zero.
    const int span = width() + fontMetrics().horizontalAdvance(m_text);
    m_offset = span > 0 ? (m_offset + 1) % span : 0;
    update();
}

void ScrollingText::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    // At offset 0 the text starts at the right edge, and it moves left as the offset grows. The
    // rectangle is the text's width plus 4, so drawText does not clip it.
    const int x = width() - m_offset;
    painter.drawText(QRect(x, 0, fontMetrics().horizontalAdvance(m_text) + 4, height()), Qt::AlignVCenter, m_text);
}

// ---------------------------------------------------------------- main window

MainWindow::MainWindow(DataModule &dm, QWidget *parent) : QMainWindow(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("FRM_PRINCIPAL"));
    setWindowTitle(QStringLiteral("QOMA 8.0 - MÓDULO GERADOR CSV "));
    setWindowIcon(GroupButtonPicture(ButtonPicture::Generator));
    resize(1200, 760);

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(BuildHeader());

    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addWidget(BuildGroupBar());

    auto *work = new QVBoxLayout;
    // The centre frame and the MDI area share the work column with one shown at a time; the MDI
    // area stays hidden until CloseActiveChild swaps them.
    m_center = new QFrame(central);
    m_center->setObjectName(QStringLiteral("PCenter"));
    m_center->setStyleSheet(QStringLiteral("#PCenter { background-color: #e8eeee; }"));
    auto *centerLayout = new QVBoxLayout(m_center);
    auto *picture = new QLabel(m_center);
    picture->setPixmap(WaitPicture(128));
    picture->setAlignment(Qt::AlignCenter);
    auto *title = new QLabel(QStringLiteral("Gerador de Arquivos SICOM"), m_center);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("color: %1; font-size: 22pt; font-weight: bold;").arg(kTeal));
    auto *hint = new QLabel(QStringLiteral("Escolha uma opção na barra à esquerda."), m_center);
    hint->setAlignment(Qt::AlignCenter);
    hint->setStyleSheet(QStringLiteral("color: #406060; font-size: 11pt;"));
    centerLayout->addStretch();
    centerLayout->addWidget(picture);
    centerLayout->addWidget(title);
    centerLayout->addWidget(hint);
    centerLayout->addStretch();
    m_mdi = new QMdiArea(central);
    m_mdi->setObjectName(QStringLiteral("AreaTrabalho"));
    m_mdi->hide();
    work->addWidget(m_center);
    work->addWidget(m_mdi);
    body->addLayout(work, 1);
    layout->addLayout(body, 1);
    setCentralWidget(central);

    BuildStatusBar();
    // Runs after BuildGroupBar has registered every group header, so each group starts closed.
    CollapseGroups();
}

QWidget *MainWindow::BuildHeader()
{
    auto *band = new QFrame(this);
    band->setObjectName(QStringLiteral("PnlTopo"));
    band->setStyleSheet(QStringLiteral("#PnlTopo { background-color: %1; } QLabel { color: white; }").arg(kTeal));
    band->setFixedHeight(56);
    auto *layout = new QHBoxLayout(band);
    layout->setContentsMargins(10, 4, 10, 4);
    auto *picture = new QLabel(band);
    picture->setObjectName(QStringLiteral("ImgProduto"));
    picture->setPixmap(ProductPicture(44));
    auto *year = new QLabel(QStringLiteral(" - 2013"), band);
    year->setStyleSheet(QStringLiteral("font-size: 14pt; font-weight: bold;"));
    auto *exit = new QToolButton(band);
    exit->setObjectName(QStringLiteral("SbSair"));
    exit->setIcon(ExitPicture());
    exit->setIconSize(QSize(32, 32));
    exit->setAutoRaise(true);
    exit->setToolTip(QStringLiteral("Sair"));
    // Goes through closeEvent, so a working window that refuses to close keeps the frame open.
    connect(exit, &QToolButton::clicked, this, &QWidget::close);
    layout->addWidget(picture);
    layout->addWidget(year);
    layout->addStretch();
    layout->addWidget(exit);
    return band;
}

QWidget *MainWindow::BuildGroupBar()
{
    auto *bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("GrupoBar"));
    bar->setFixedWidth(230);
    bar->setStyleSheet(QStringLiteral("#GrupoBar { background-color: #dfe8e8; border-right: 1px solid #a0b4b4; }"));
    auto *layout = new QVBoxLayout(bar);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);

    // Turns a factory into a button action; the factory is captured by value, so it outlives this
    // function.
    const auto child = [this](auto window) { return [this, window] { OpenChildWindow(window); }; };
    const WindowFactory generator = [](DataModule &dm, QWidget *parent) { return new GenerationWindow(dm, parent); };
    const WindowFactory entities = [](DataModule &dm, QWidget *parent) { return new EntitiesRegister(dm, parent); };
    // Each mapping or classification button passes a settings function, called only when its
    // window is created, so one register class serves several buttons.
    const auto mapping = [](CodeMappingSettings (*settings)()) {
        return WindowFactory([settings](DataModule &dm, QWidget *parent) {
            return new CodeMappingRegister(dm, settings(), parent);
        });
    };
    const auto classification = [](ClassificationWindowSettings (*settings)()) {
        return WindowFactory([settings](DataModule &dm, QWidget *parent) {
            return new ClassificationRegister(dm, settings(), parent);
        });
    };
    const WindowFactory import = [](DataModule &dm, QWidget *parent) { return new ClassificationImportWindow(dm, parent); };
    const int registerPicture = int(ButtonPicture::Register);
    // A register's button is enabled by giving it the action that opens its window.
    const QList<GroupButton> generation = {
        {QStringLiteral("BtnGeradorCSV"), QStringLiteral("Gerador CSV"), int(ButtonPicture::Generator),
         child(generator)},
        {QStringLiteral("BtnLogErros"), QStringLiteral("Log de Erros"), int(ButtonPicture::Log),
         [this] { PrintSavedLog(); }},
        {QStringLiteral("BtnPortal"), QStringLiteral(" Portal SICOM"), int(ButtonPicture::Portal),
         [this] { OpenPortal(); }},
    };
    const QList<GroupButton> settings = {
        {QStringLiteral("BtnEntidades"), QStringLiteral("Entidades"), registerPicture, child(entities)},
        {QStringLiteral("BtnReceitas"), QStringLiteral("Código Receitas "), registerPicture,
         child(mapping(RevenueCodeWindow))},
        {QStringLiteral("BtnElemento"), QStringLiteral("Elemento Despesa"), registerPicture,
         child(mapping(ExpenseElementWindow))},
        {QStringLiteral("BtnUnidade"), QStringLiteral("Unidade Orçamentária"), registerPicture,
         child(classification(BudgetUnitsWindow))},
        {QStringLiteral("BtnFonte"), QStringLiteral("Fonte de Recursos"), registerPicture,
         child(classification(ResourceSourcesWindow))},
        {QStringLiteral("BtnExtras"), QStringLiteral("Extras Orçamentárias"), registerPicture,
         child(classification(ExtraBudgetaryWindow))},
        {QStringLiteral("BtnImportarElemento"), QStringLiteral("Importar Elemento Despesa"), int(ButtonPicture::Import),
         child(import)},
        {QStringLiteral("BtnResponsaveis"), QStringLiteral("Responsaveis"), int(ButtonPicture::People),
         [this] { OpenResponsiblePersons(); }},
    };
    layout->addWidget(BuildGroup(QStringLiteral("GrupoGerador"), QStringLiteral("Gerador CSV"), generation));
    layout->addWidget(BuildGroup(QStringLiteral("GrupoConfiguracoes"), QStringLiteral("Configurações"), settings));
    layout->addStretch();
    return bar;
}

QWidget *MainWindow::BuildGroup(const QString &name, const QString &caption, const QList<GroupButton> &buttons)
{
    auto *group = new QWidget(this);
    group->setObjectName(name);
    auto *layout = new QVBoxLayout(group);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *header = new QToolButton(group);
    header->setObjectName(name + QStringLiteral("Titulo"));
    header->setText(caption);
    header->setCheckable(true);
    header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    header->setArrowType(Qt::RightArrow);
    header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    header->setStyleSheet(QStringLiteral("QToolButton { background-color: %1; color: white; font-weight: bold;"
                                         " border: none; padding: 6px; text-align: left; }")
                              .arg(kTeal));
    layout->addWidget(header);

    auto *items = new QWidget(group);
    items->setObjectName(name + QStringLiteral("Itens"));
    auto *itemLayout = new QVBoxLayout(items);
    itemLayout->setContentsMargins(4, 4, 4, 4);
    itemLayout->setSpacing(2);
    for (const GroupButton &definition : buttons) {
        auto *button = new QToolButton(items);
        button->setObjectName(definition.objectName);
        button->setText(definition.caption);
        button->setIcon(GroupButtonPicture(ButtonPicture(definition.picture)));
        button->setIconSize(QSize(24, 24));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setAutoRaise(true);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        if (definition.action) {
            connect(button, &QToolButton::clicked, this, definition.action);
        } else {
            button->setEnabled(false);
            button->setToolTip(kNotYetAvailable);
        }
        itemLayout->addWidget(button);
    }
    layout->addWidget(items);
    // Shows or hides the items and flips the arrow. The header starts unchecked with its items
    // visible, which is why CollapseGroups forces a toggle.
    connect(header, &QToolButton::toggled, items, [header, items](bool open) {
        items->setVisible(open);
        header->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
    });
    // Collected so that CollapseGroups can close every group.
    m_groupHeaders << header;
    return group;
}

void MainWindow::BuildStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("BarraStatus"));
    bar->setSizeGripEnabled(false);
    bar->addWidget(new ScrollingText(kCompany, bar), 1);
    m_clock = Pane(QStringLiteral("Relogio"), QString(), QStringLiteral("Data e hora"), bar);
    m_exercise = Pane(QStringLiteral("Exerc"), QString(), QStringLiteral("Exercício"), bar);
    m_client = Pane(QStringLiteral("SCliente"), kCompany, QStringLiteral("Cliente"), bar);
    m_version = Pane(QStringLiteral("Vrs"), QString(), QStringLiteral("Versão do programa"), bar);
    for (QLabel *pane : {m_clock, m_exercise, m_client, m_version})
        bar->addPermanentWidget(pane);

    auto *tick = new QTimer(this);
    const auto showTime = [this] {
        m_clock->setText(QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
    };
    connect(tick, &QTimer::timeout, this, showTime);
    showTime();
    // showTime is called once above, so the pane is filled before the first tick; the 100 ms
    // period keeps the shown second within a tenth of a second of the real one.
    tick->start(100);
}

void MainWindow::CollapseGroups()
{
    // Called at construction and again after the connection attempt, which leaves every group
    // closed whatever the user opened meanwhile.
    for (QToolButton *header : m_groupHeaders) {
        header->setChecked(true); // makes toggled fire below whatever the state was
        header->setChecked(false);
    }
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // The flag limits FirstShown to the first show event; later show events do nothing here.
    if (!m_firstShowQueued) {
        m_firstShowQueued = true;
        // Once the frame is on the screen, so that a failure is shown over it.
        QMetaObject::invokeMethod(this, &MainWindow::FirstShown, Qt::QueuedConnection);
    }
}

void MainWindow::FirstShown()
{
    setWindowTitle(windowTitle() + QStringLiteral("  -  Versão: ") + ProgramVersion());
    m_version->setText(QStringLiteral("Vrs.") + ProgramVersion());
    // The pane's current text is kept so that Connected can restore it whatever the outcome.
    m_clientPlaceholder = m_client->text();
    m_client->setText(QStringLiteral("Conectando ao banco de dados..."));
    // The thread body writes m_connectFailure, m_clientRow and m_clientFailure, and Connected
    // reads them only after finished. A connection failure returns early, so the client row is
    // read only on a working connection.
    m_connecting = QThread::create([this] {
        try {
            m_dm.Conexao();
        } catch (...) {
            m_connectFailure = std::current_exception();
            return;
        }
        try {
            m_clientRow = m_dm.CdsCliente();
        } catch (...) {
            m_clientFailure = std::current_exception();
        }
    });
    // finished is emitted from the worker thread, so Connected runs queued on this window's
    // thread.
    connect(m_connecting, &QThread::finished, this, &MainWindow::Connected);
    m_connecting->start();
}

void MainWindow::Connected()
{
    m_client->setText(m_clientPlaceholder);
    // A missing client library shows its message, closes the frame and exits the application with
    // code 1. Any other connection error is only shown, and the frame stays open.
    if (m_connectFailure) {
        try {
            std::rethrow_exception(m_connectFailure);
        } catch (const MissingClientLibrary &e) {
            Messages::current().show(this, e.message());
            close();
            QCoreApplication::exit(1);
            return;
        } catch (const std::exception &e) {
            Messages::current().show(this, {QStringLiteral("Não foi possível efetuar a conexão com a base de dados")
                                                + QStringLiteral("\n\n") + QString::fromUtf8(e.what()),
                                            QStringLiteral("Erro"), MessageIcon::Error});
        }
    } else if (m_clientFailure) {
        try {
            std::rethrow_exception(m_clientFailure);
        } catch (const std::exception &e) {
            ShowFailure(this, e);
        }
    } else if (m_clientRow.found) {
        m_client->setText(m_clientRow.CLNT1);
        m_exercise->setText(m_clientRow.MEXER);
    }
    // Reached on every outcome except the missing-library exit, so startFinished always follows a
    // connection attempt that did not end the program.
    CollapseGroups();
    m_started = true;
    emit startFinished();
}

MainWindow::~MainWindow()
{
    // An attempt still under way ends within the connect timeout.
    if (m_connecting)
        m_connecting->wait();
}

// ---------------------------------------------------------------- working windows

QWidget *MainWindow::activeChild() const
{
    // OpenChildWindow removes every frame before adding one, so the first frame in the list is the
    // single open window; null when none is open.
    const QList<QMdiSubWindow *> frames = m_mdi->subWindowList();
    return frames.isEmpty() ? nullptr : frames.first()->widget();
}

int MainWindow::childWindowCount() const
{
    return int(m_mdi->subWindowList().size());
}

bool MainWindow::CloseActiveChild()
{
    // The first call swaps the welcome panel for the MDI area; later calls change nothing here.
    m_center->hide();
    m_mdi->show();
    for (QMdiSubWindow *frame : m_mdi->subWindowList()) {
        // close() on a WA_DeleteOnClose frame deletes it, and the guard then turns null so the
        // delete does nothing. A hidden frame is never asked to close and is deleted directly.
        QPointer<QMdiSubWindow> guard(frame);
        if (frame->isVisible() && !frame->close())
            return false; // the window refuses, as a generation window does during a run
        delete guard.data();
    }
    return true;
}

QWidget *MainWindow::OpenChildWindow(const WindowFactory &create)
{
    // The windows use the connection: none opens while it is being made.
    if (m_connecting && m_connecting->isRunning())
        return nullptr;
    if (!CloseActiveChild())
        return nullptr;
    // Updates stay off while the old frame goes and the new one is built and maximized, to avoid
    // flicker. A throwing factory turns them back on before its message.
    setUpdatesEnabled(false);
    QWidget *window = nullptr;
    try {
        // Created without a parent. addSubWindow reparents it into the frame, and WA_DeleteOnClose
        // deletes that frame, and the window with it, when it closes.
        window = create(m_dm, nullptr);
    } catch (const std::exception &failure) {
        setUpdatesEnabled(true);
        ShowFailure(this, failure);
        return nullptr;
    }
    QMdiSubWindow *frame = m_mdi->addSubWindow(window);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->setWindowIcon(window->windowIcon());
    frame->showMaximized();
    setUpdatesEnabled(true);
    window->setFocus();
    return window;
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // Each visible working window is asked to close, and the first refusal ignores the event so
    // the frame stays open.
    for (QMdiSubWindow *frame : m_mdi->subWindowList()) {
        if (frame->isVisible() && !frame->close()) {
            event->ignore();
            return;
        }
    }
    event->accept();
}

ResponsiblePersonsRegister *MainWindow::OpenResponsiblePersons()
{
    // Same guard as OpenChildWindow. This dialog is not put in the MDI area, so the working window
    // stays open under it.
    if (m_connecting && m_connecting->isRunning())
        return nullptr;
    ResponsiblePersonsRegister *dialog = nullptr;
    try {
        dialog = new ResponsiblePersonsRegister(m_dm, this);
    } catch (const std::exception &failure) {
        ShowFailure(this, failure);
        return nullptr;
    }
    // Modal over the frame, whatever working window is open; gone once closed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->show();
    return dialog;
}

void MainWindow::PrintSavedLog()
{
    sicom::PrintSavedLog(this, m_dm);
}

void MainWindow::OpenPortal()
{
    const QString address = PortalAddress(m_dm.configuration());
    // openAddress returns false when the address could not be opened, and the warning then shows
    // the address that was tried.
    if (!Messages::current().openAddress(address))
        Messages::current().show(this, {QStringLiteral("Não foi possível abrir o endereço ") + address,
                                        QStringLiteral("Atenção"), MessageIcon::Warning});
}

} // namespace sicom
