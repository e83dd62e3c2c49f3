/*
 * Works out how many threads can really run at once, from the process's affinity mask where there
 * is one to read and from the machine's processor count otherwise.
 */
#include "platform/processors.h"

#include <algorithm>
#include <thread>

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <bit>
#elif defined(__linux__)
#include <sched.h>
#endif

namespace zendrik {

int usableProcessors() {
#if defined(_WIN32)
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    // An empty mask is no usable answer and leads to the fallback below.
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0)
        return std::popcount(static_cast<unsigned long long>(process));
#elif defined(__linux__)
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0) {
        const int count = CPU_COUNT(&set);
        if (count > 0) return count;
    }
#endif
    // hardware_concurrency may return 0 when the number is unknown, hence the lower bound of 1.
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

int spareProcessors(int most) {
    // With 8 usable processors and most 4 the result is 4; with 1 usable it is 0. A negative most
    // is raised to 0, because clamp needs its upper bound not to be below the lower.
    return std::clamp(usableProcessors() - 1, 0, std::max(most, 0));
}

}  // namespace zendrik
