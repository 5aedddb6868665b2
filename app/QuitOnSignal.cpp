/*
 * Turns a stop signal into a queued call of quitWhenIdle on the event loop. quitWhenIdle cancels
 * any running generation and waits for its runFinished before exiting.
 */
#include "app/QuitOnSignal.h"

#include "app/GenerationWindow.h"

#include <QApplication>
#include <QMainWindow>
#include <QMetaObject>

namespace sicom {

QuitOnSignal::QuitOnSignal(QMainWindow &window)
    : QObject(&window)
    , m_window(window)
    , m_watcher([this](int) { QMetaObject::invokeMethod(this, &QuitOnSignal::quitWhenIdle, Qt::QueuedConnection); })
{
}

void QuitOnSignal::quitWhenIdle()
{
    for (GenerationWindow *generation : m_window.findChildren<GenerationWindow *>()) {
        if (generation->running()) {
            // UniqueConnection stops repeated signals from connecting twice. When the run ends,
            // every generation window is checked again.
            connect(generation, &GenerationWindow::runFinished, this, &QuitOnSignal::quitWhenIdle, Qt::UniqueConnection);
            generation->driver().Cancel();
            return;
        }
    }
    QApplication::exit(0);
}

} // namespace sicom
