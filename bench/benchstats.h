// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The figure a benchmark reports of its runs: the median, which one slow
// run (a disk flush, another process) does not move.

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace quillary::bench {

inline double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The median time of runs calls of run, in milliseconds.
inline double medianMs(int runs, const std::function<void()>& run)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return median(ms);
}

// The median of runs figures that run measures itself, in milliseconds
// (the time until a window has painted, say).
inline double medianOf(int runs, const std::function<double()>& run)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i)
        ms.push_back(run());
    return median(ms);
}

// One figure of a benchmark, beside its target when it has one.
inline void printFigure(const char* what, double ms, double target = 0)
{
    if (target > 0)
        std::printf("  %-62s %8.1f ms  target < %.0f ms: %s\n", what, ms, target,
                    ms < target ? "met" : "MISSED");
    else
        std::printf("  %-62s %8.1f ms\n", what, ms);
}

// A figure beside its floor measured in the same run (W: the whole data
// file written atomically and flushed to disk), so that a slower or busier
// machine does not move the verdict: the figure as so many floors, and the
// target as so many floors plus a fixed allowance ("2 W + 16 ms").
inline void printAgainstFloor(const char* what, double ms, double floorMs, const char* floorName,
                              double floors, double plusMs)
{
    const double limit = floors * floorMs + plusMs;
    std::printf("  %-52s %7.1f ms = %5.2f %s  target %.0f %s + %.0f ms (%.1f ms): %s\n", what, ms,
                floorMs > 0 ? ms / floorMs : 0.0, floorName, floors, floorName, plusMs, limit,
                ms <= limit ? "met" : "MISSED");
}

} // namespace quillary::bench
