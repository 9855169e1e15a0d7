// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Peak resident memory of the test process so far. CTest runs every test in a process of its
// own, so the growth across a load is what that load cost at its peak.

#include <sys/resource.h>

inline long PeakMemoryMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}
