// Work split into a few independent tasks, run on threads of their own beside the calling one
// (how many the machine can take is the caller's to say: see platform/processors.h).
#pragma once

#include <algorithm>
#include <cstddef>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace zendrik {

// Runs task(0) .. task(count - 1): the first on the calling thread, the others on threads of
// their own where the system gives them (else on the calling thread). Returns once all have
// ended; the first task's exception, if any threw, is passed on then.
template <class Task>
void runTasks(int count, const Task& task) {
    std::vector<std::exception_ptr> failures(static_cast<std::size_t>(std::max(count, 0)));
    const auto runOne = [&task, &failures](int index) {
        try {
            task(index);
        } catch (...) {
            failures[static_cast<std::size_t>(index)] = std::current_exception();
        }
    };
    std::vector<std::thread> threads;
    threads.reserve(static_cast<std::size_t>(std::max(count - 1, 0)));
    int onThreads = 1;
    for (; onThreads < count; ++onThreads) {
        try {
            threads.emplace_back(runOne, onThreads);
        } catch (const std::system_error&) {
            break;
        }
    }
    runOne(0);
    for (int index = onThreads; index < count; ++index) runOne(index);
    for (std::thread& thread : threads) thread.join();
    for (const std::exception_ptr& failure : failures)
        if (failure != nullptr) std::rethrow_exception(failure);
}

}  // namespace zendrik
