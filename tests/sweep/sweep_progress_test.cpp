// The sweep's progress line: runs done of all, and the time left at this start's pace.
#include <gtest/gtest.h>

#include "sweep/sweep_progress.h"

namespace {

TEST(SweepProgress, SaysRunsDoneAndTheTimeLeftAtThePaceSoFar) {
    struct Case {
        uint64_t done, total, finishedHere;
        double elapsed;
        const char* text;
    };
    const Case cases[] = {
        {0, 200, 0, 0, "sweep 0/200 runs, time left unknown"},
        {50, 200, 10, 5, "sweep 50/200 runs, 1 min 15 s left"},     // 0.5 s a run, 150 left
        {199, 200, 199, 199, "sweep 199/200 runs, 1 s left"},
        {1, 10000, 1, 3.6, "sweep 1/10000 runs, 9 h 59 min left"},
        {200, 200, 3, 1, "sweep 200/200 runs, done"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SweepProgressText(c.done, c.total, c.finishedHere, c.elapsed), c.text);
}

TEST(SweepProgress, DurationsRoundToWholeSeconds) {
    EXPECT_EQ(DurationText(0.4), "0 s");
    EXPECT_EQ(DurationText(59.5), "1 min 00 s");
    EXPECT_EQ(DurationText(3599.4), "59 min 59 s");
    EXPECT_EQ(DurationText(7620), "2 h 07 min");
}

} // namespace
