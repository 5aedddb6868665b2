#include "app/ScreenCapture.h"

#include "app/GenerationWindow.h"
#include "app/MainWindow.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace sicom {

namespace {

void WhenReady(TFRM_GERA_TXT *window, const std::function<void()> &action)
{
    if (window->ready()) {
        action();
        return;
    }
    QTimer::singleShot(100, window, [window, action] { WhenReady(window, action); });
}

} // namespace

void ScheduleCapture(TFRM_PRINCIPAL &window, const CaptureOptions &options)
{
    if (options.openGenerator) {
        QObject::connect(&window, &TFRM_PRINCIPAL::startFinished, &window, [&window, options] {
            auto *generator = window.OpenChildWindow<TFRM_GERA_TXT>();
            if (!generator)
                return;
            WhenReady(generator, [generator, options] {
                if (options.showSqlTab)
                    generator->ToggleSqlTab();
                if (options.confirm)
                    generator->RunGeneration();
            });
        });
    }
    if (options.file.isEmpty())
        return;
    const QString file = options.file;
    QTimer::singleShot(options.delayMs, qApp, [file] {
        QScreen *screen = QGuiApplication::primaryScreen();
        QPixmap picture = screen ? screen->grabWindow(0) : QPixmap();
        if (picture.isNull() || picture.toImage().allGray()) {
            // Platforms that cannot read the screen: the active window alone.
            if (QWidget *active = QApplication::activeWindow())
                picture = active->grab();
        }
        picture.save(file);
        QApplication::exit(0);
    });
}

} // namespace sicom
