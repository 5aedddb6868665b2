#include "data/StopSignals.h"

#include <atomic>
#include <csignal>
#include <pthread.h>
#include <signal.h>
#include <thread>

namespace sicom {

namespace {

sigset_t StopSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

} // namespace

void BlockStopSignals()
{
    const sigset_t set = StopSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

struct StopSignalWatcher::Impl {
    std::atomic_bool stopping = false;
    std::thread thread;
};

StopSignalWatcher::StopSignalWatcher(std::function<void(int)> onStop) : d(std::make_unique<Impl>())
{
    BlockStopSignals(); // a signal must never reach a thread that is not waiting for it
    d->thread = std::thread([impl = d.get(), onStop = std::move(onStop)] {
        const sigset_t set = StopSignals();
        for (;;) {
            int signal = 0;
            if (sigwait(&set, &signal) != 0)
                continue;
            if (impl->stopping)
                return;
            onStop(signal);
        }
    });
}

StopSignalWatcher::~StopSignalWatcher()
{
    // Wakes the waiting thread with a signal of its own, marked as the end.
    d->stopping = true;
    pthread_kill(d->thread.native_handle(), SIGTERM);
    d->thread.join();
}

} // namespace sicom
