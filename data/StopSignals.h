#pragma once

#include <functional>
#include <memory>

namespace sicom {

// SIGINT and SIGTERM for programs that hold database connections. A signal
// handler may run on any thread, the database client's own included, and
// interrupt its waits: the programs instead block both signals for every
// thread and receive them on one thread of their own, which calls back.

// Blocks SIGINT and SIGTERM for the calling thread and every thread it starts
// from now on. Called first thing in main(), before any thread exists.
void BlockStopSignals();

// While it lives, a thread waits for SIGINT and SIGTERM and calls `onStop`
// with the signal, on that thread, each time one arrives.
class StopSignalWatcher {
public:
    explicit StopSignalWatcher(std::function<void(int)> onStop);
    ~StopSignalWatcher();
    StopSignalWatcher(const StopSignalWatcher &) = delete;
    StopSignalWatcher &operator=(const StopSignalWatcher &) = delete;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace sicom
