/*
 * Hands out member numbers through a shared atomic counter, so a thread that finishes early takes
 * the next waiting member.
 */
#include "workbench/ensemble/side_by_side_runner.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>
#include <vector>

void RunSideBySide(int count, unsigned jobs, const std::function<void(int member)>& work) {
    if (count <= 0) return;
    if (jobs == 0) jobs = std::max(1u, std::thread::hardware_concurrency());
    const unsigned threads = std::min<unsigned>(jobs, unsigned(count));
    std::vector<std::exception_ptr> failures(static_cast<size_t>(count));
    std::atomic<int> next{1}; // member 0 is the calling thread's
    auto run = [&](int m) {
        try {
            work(m);
        } catch (...) {
            // An exception leaving a thread's function would end the program. Each member has its
            // own slot, so storing needs no lock.
            failures[size_t(m)] = std::current_exception();
        }
    };
    auto worker = [&] {
        for (int m; (m = next.fetch_add(1)) < count;) run(m);
    };
    std::vector<std::thread> pool;
    pool.reserve(threads - 1);
    for (unsigned j = 1; j < threads; ++j) pool.emplace_back(worker);
    run(0);
    worker();
    // Joining comes before the failures are read, and before the locals the workers refer to go
    // away.
    for (std::thread& thread : pool) thread.join();
    for (const std::exception_ptr& failure : failures)
        if (failure) std::rethrow_exception(failure);
}

