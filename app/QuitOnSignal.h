#pragma once

#include "data/StopSignals.h"

#include <QObject>

class QMainWindow;

namespace sicom {

// SIGINT and SIGTERM end the program as closing its window would, instead of
// killing it mid-file: a generation in progress is cancelled (no package is
// made, the file being written is completed or dropped whole) and the program
// quits once it has stopped. The signal arrives on a thread of its own and is
// handed to the event loop.
class QuitOnSignal : public QObject {
    Q_OBJECT
public:
    explicit QuitOnSignal(QMainWindow &window);

private:
    void quitWhenIdle();

    QMainWindow &m_window;
    StopSignalWatcher m_watcher;
};

} // namespace sicom
