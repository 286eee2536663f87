#include "workbench/training/run_progress.h"

#include <algorithm>

double RunProgress::Fraction() const {
    if (cycles <= 0) return 1.0;
    double done = static_cast<double>(cycle);
    if (patterns > 0 && cycle < cycles) done += static_cast<double>(pattern) / patterns;
    return std::clamp(done / static_cast<double>(cycles), 0.0, 1.0);
}

int RunProgress::Percent() const {
    if (cycles <= 0) return 100;
    // A 32-bit cycle count times at most a million patterns times 100 fits in 64 bits.
    const int64_t per = std::max<int64_t>(patterns, 1);
    const int64_t done = cycle * per + (patterns > 0 && cycle < cycles ? pattern : 0);
    return static_cast<int>(std::clamp<int64_t>(done * 100 / (cycles * per), 0, 100));
}
