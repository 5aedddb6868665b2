/*
 * Prepares an unattended look at the program: message boxes can be answered and printed
 * automatically, a generation window or a register can be opened when the main window emits
 * startFinished, and a one-shot timer saves a picture and ends the program. ScheduleCapture must
 * run before startFinished is emitted, since its connections only see later emissions. Options are
 * copied into each lambda, while the main window is captured by reference, so it must outlive the
 * capture timer, whose context object is the application rather than the window.
 */
#include "app/ScreenCapture.h"

#include "app/EntitiesRegister.h"
#include "app/GenerationWindow.h"
#include "app/MainWindow.h"
#include "app/Messages.h"
#include "app/ResponsiblePersonsRegister.h"

#include <QApplication>
#include <QHash>
#include <QGuiApplication>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <cstdio>

namespace sicom {

namespace {

// Polls every 100 ms until the window reports ready, then runs the action once. There is no limit
// on the number of retries. The window is the timer's context, so a pending retry is dropped if
// the window is destroyed first.
void WhenReady(GenerationWindow *window, const std::function<void()> &action)
{
    if (window->ready()) {
        action();
        return;
    }
    QTimer::singleShot(100, window, [window, action] { WhenReady(window, action); });
}

// The main window's button of a register named at start ("" for none).
QString RegisterButton(const QString &name)
{
    // Keys are the names given at start and values are object names of main-window tool buttons.
    // Any other name yields an empty string from value().
    static const QHash<QString, QString> buttons = {
        {QStringLiteral("receitas"), QStringLiteral("BtnReceitas")},
        {QStringLiteral("elemento"), QStringLiteral("BtnElemento")},
        {QStringLiteral("importar"), QStringLiteral("BtnImportarElemento")},
        {QStringLiteral("unidade"), QStringLiteral("BtnUnidade")},
        {QStringLiteral("fonte"), QStringLiteral("BtnFonte")},
        {QStringLiteral("extras"), QStringLiteral("BtnExtras")},
    };
    return buttons.value(name);
}

} // namespace

// Prints what it answers, so an unattended run still says what it showed.
class PrintingAnswerer : public AutomaticMessages {
public:
    // The base class answers first, and only then is the caption and text written to standard
    // error as one line, e.g. "[Aviso] texto".
    void show(QWidget *parent, const UserMessage &message) override
    {
        AutomaticMessages::show(parent, message);
        std::fprintf(stderr, "[%s] %s\n", qPrintable(message.caption), qPrintable(message.text));
    }
};

void ScheduleCapture(MainWindow &window, const CaptureOptions &options)
{
    if (options.answerDialogs) {
        // A function-local static, so the pointer handed to Messages::replace stays valid after
        // this call returns, and repeated calls share one instance.
        static PrintingAnswerer answerer; // lives until the program ends
        Messages::replace(&answerer);
    }
    if (options.openGenerator) {
        QObject::connect(&window, &MainWindow::startFinished, &window, [&window, options] {
            auto *generator = window.OpenChildWindow<GenerationWindow>();
            // If no generation window opened, neither the SQL tab nor "Confirmar" is attempted.
            if (!generator)
                return;
            WhenReady(generator, [generator, options] {
                // The SQL tab is toggled before the generation starts, and both wait until the
                // window is ready.
                if (options.showSqlTab)
                    generator->ToggleSqlTab();
                if (options.confirm)
                    generator->RunGeneration();
            });
        });
    }
    if (!options.openRegister.isEmpty()) {
        QObject::connect(&window, &MainWindow::startFinished, &window, [&window, options] {
            QWidget *opened = nullptr;
            // "responsaveis" has its own opener and is then moved to its first record, so the
            // capture shows data rather than an empty form.
            if (options.openRegister == u"responsaveis") {
                if (auto *people = window.OpenResponsiblePersons()) {
                    people->Navigate(ResponsiblePersonsRegister::Move::First);
                    opened = people;
                }
            } else if (auto *button = window.findChild<QToolButton *>(RegisterButton(options.openRegister))) {
                button->click();
                // This relies on the click opening the register at once, so that it is the active
                // child right after.
                opened = window.activeChild();
            } else {
                // When no button is found, the entities register is opened.
                opened = window.OpenChildWindow<EntitiesRegister>();
            }
            // Each window's tab widget is found by the object name "PageControl", and a tab of -1
            // leaves the current tab alone.
            if (opened && options.tab >= 0) {
                if (auto *tabs = opened->findChild<QTabWidget *>(QStringLiteral("PageControl")))
                    tabs->setCurrentIndex(options.tab);
            }
        });
    }
    // Without a file no timer is set, and the program runs on normally after any opening above.
    if (options.file.isEmpty())
        return;
    // Copied so the lambda does not refer to options, which may not exist once this function
    // returns.
    const QString file = options.file;
    const int tab = options.tab;
    // The delay counts from this call, before the event loop starts, so start-up work is included
    // in it. For example, 3000 ms means about three seconds after launch.
    QTimer::singleShot(options.delayMs, qApp, [file, tab, &window] {
        // The tab is applied to the generation window again at capture time, and pending events
        // are processed so the switch is painted before the grab.
        if (auto *generator = qobject_cast<GenerationWindow *>(window.activeChild()); generator && tab >= 0) {
            if (auto *tabs = generator->findChild<QTabWidget *>(QStringLiteral("PageControl")))
                tabs->setCurrentIndex(tab);
            QApplication::processEvents();
        }
        QScreen *screen = QGuiApplication::primaryScreen();
        // Window id 0 grabs the whole primary screen. With no primary screen, the picture stays
        // null and the fallback below is used.
        QPixmap picture = screen ? screen->grabWindow(0) : QPixmap();
        // The responsible-persons dialog, when present among the window's children, replaces the
        // screen picture with a picture of the dialog alone.
        if (auto *dialog = window.findChild<ResponsiblePersonsRegister *>())
            picture = dialog->grab(); // a dialog of its own, over the frame
        // A black capture also counts as all gray, so an unreadable screen falls back to the
        // active window.
        if (picture.isNull() || picture.toImage().allGray()) {
            // Platforms that cannot read the screen: the active window alone.
            if (QWidget *active = QApplication::activeWindow())
                picture = active->grab();
        }
        // The image format follows the file's suffix. The program then ends with code 0 whatever
        // save returned.
        picture.save(file);
        QApplication::exit(0);
    });
}

} // namespace sicom
