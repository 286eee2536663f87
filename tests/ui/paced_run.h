#pragma once
// A training run paced by the test instead of by the machine's speed: the worker hands over
// every progress report at once and then waits until the test lets it go on. Free (the
// default), it never waits; Hold makes it wait at every hand-over from then on.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "ui/base_window.h"

class PacedRun {
public:
    TrainingPace Pace() {
        TrainingPace pace;
        pace.handOverInterval = std::chrono::steady_clock::duration::zero();
        pace.afterHandOver = [this] { Arrive(); };
        return pace;
    }
    void Hold() {
        std::lock_guard lock(mutex);
        free = false;
    }
    // Lets the worker go on freely (before a stop, a wait for the run's end, or the window's
    // end, which would otherwise wait for a worker that waits for the test).
    void Free() {
        {
            std::lock_guard lock(mutex);
            free = true;
        }
        changed.notify_all();
    }
    // Waits until the worker waits at a hand-over, then lets the window handle what the
    // hand-over announced (a queued call, posted before the worker began to wait). False when
    // no hand-over came within `limitMs` (generous: a failure to happen, not a measure).
    bool WaitForHandOver(int limitMs = 20000) {
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            {
                std::unique_lock lock(mutex);
                if (changed.wait_for(lock, std::chrono::milliseconds(10), [this] { return waiting; }))
                    break;
            }
            QCoreApplication::processEvents();
            if (clock.elapsed() > limitMs) return false;
        }
        QCoreApplication::processEvents();
        return true;
    }
    // Lets the waiting worker make its next report.
    void Release() {
        {
            std::lock_guard lock(mutex);
            waiting = false;
            ++permits;
        }
        changed.notify_all();
    }

private:
    void Arrive() {
        std::unique_lock lock(mutex);
        if (free) return;
        waiting = true;
        changed.notify_all();
        changed.wait(lock, [this] { return permits > 0 || free; });
        if (permits > 0) --permits;
        waiting = false;
    }

    std::mutex mutex;
    std::condition_variable changed;
    bool free = true, waiting = false;
    int permits = 0;
};
