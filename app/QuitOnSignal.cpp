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
    for (TFRM_GERA_TXT *generation : m_window.findChildren<TFRM_GERA_TXT *>()) {
        if (generation->running()) {
            connect(generation, &TFRM_GERA_TXT::runFinished, this, &QuitOnSignal::quitWhenIdle, Qt::UniqueConnection);
            generation->driver().Cancel();
            return;
        }
    }
    QApplication::exit(0);
}

} // namespace sicom
