/*
 * Tracks the best run by its error and counts the runs since.
 */
#include "workbench/evaluation/patience.h"

bool PatienceRule::Add(int64_t run, double error) {
    // The second test lets a first error of infinity, equal to the starting bestError, count as
    // best; NaN fails both.
    if (error < bestError || (!hasBest && error == bestError)) {
        hasBest = true;
        bestRun = run;
        bestError = error;
        runsSinceBest = 0;
        return true;
    }
    ++runsSinceBest;
    return false;
}
