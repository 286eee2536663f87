// The command line's training progress: its text, redrawn in place on a terminal, plain lines
// at most every few seconds otherwise.
#include "workbench/training/progress_line.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::chrono_literals;
using Clock = ProgressLine::Clock;

RunProgress At(int64_t cycle, int64_t cycles, int64_t pattern = 0, int64_t patterns = 10) {
    RunProgress p;
    p.cycle = cycle;
    p.cycles = cycles;
    p.pattern = pattern;
    p.patterns = patterns;
    return p;
}

std::string Bar(int filled) {
    return " [" + std::string(filled, '#') + std::string(ProgressLine::BarWidth - filled, '.') +
           "]";
}

TEST(ProgressLine, TextSaysWhichRunOfHowManyAndTheWholePercentDone) {
    struct Case {
        int64_t run, runs;
        RunProgress progress;
        const char* text;
    };
    const Case cases[] = {
        {3, 5, At(42, 100), "run 3/5, 42 %"},
        {1, 1, At(0, 1000), "run 1/1, 0 %"},
        {1, 1, At(29, 100), "run 1/1, 29 %"},       // no rounding down of 28.999...
        {1, 1, At(0, 1, 5, 10), "run 1/1, 50 %"},   // inside the one long cycle
        {1, 1, At(0, 1, 9999, 10000), "run 1/1, 99 %"},
        {2, 2, At(1000, 1000), "run 2/2, 100 %"},
        {1, 3, At(0, 0), "run 1/3, 100 %"},         // no cycles: nothing left to do
        {1, 1, At(2, 3, 0, 0), "run 1/1, 66 %"},    // no patterns: whole cycles count
    };
    for (const Case& c : cases) EXPECT_EQ(ProgressText(c.run, c.runs, c.progress), c.text);
}

TEST(ProgressLine, OnATerminalTheLineIsRedrawnInPlaceAtMostTenTimesASecond) {
    ProgressLine line(true);
    const Clock::time_point t0{};
    struct Step {
        int64_t run;
        RunProgress progress;
        std::chrono::milliseconds at;
        std::string written;
    };
    const Step steps[] = {
        {1, At(0, 100), 0ms, "\rrun 1/2, 0 %" + Bar(0)},  // the first text at once
        {1, At(0, 100, 5), 50ms, ""},                      // same text
        {1, At(10, 100), 60ms, ""},                        // too soon
        {1, At(20, 100), 100ms, "\rrun 1/2, 20 %" + Bar(8)},
        {1, At(99, 100), 150ms, ""},
        {1, At(100, 100), 160ms, "\rrun 1/2, 100 %" + Bar(40)}, // the end of a run, at once
        // A shorter text blanks out what is left of the longer one.
        {2, At(50, 100), 300ms, "\rrun 2/2, 50 %" + Bar(20) + " "},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.at.count());
        EXPECT_EQ(line.Update(s.run, 2, s.progress, t0 + s.at), s.written);
    }
    EXPECT_EQ(line.Finish(), "\n");
    EXPECT_EQ(line.Finish(), "");
    // A new line after the end of the last: drawn at once, nothing to blank out.
    EXPECT_EQ(line.Update(2, 2, At(60, 100), t0 + 310ms), "\rrun 2/2, 60 %" + Bar(24));
}

TEST(ProgressLine, ElsewherePlainLinesComeAtMostOncePerInterval) {
    ProgressLine line(false, 5s);
    const Clock::time_point t0{};
    struct Step {
        int64_t run;
        RunProgress progress;
        std::chrono::milliseconds at;
        const char* written;
    };
    const Step steps[] = {
        {1, At(0, 100), 0ms, "run 1/3, 0 %\n"},
        {1, At(50, 100), 4999ms, ""},
        {1, At(60, 100), 5000ms, "run 1/3, 60 %\n"},
        {1, At(100, 100), 6000ms, ""}, // even the end of a run waits
        {2, At(30, 100), 9000ms, ""},
        {2, At(40, 100), 10000ms, "run 2/3, 40 %\n"},
        {3, At(10, 100), 11000ms, ""},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.at.count());
        EXPECT_EQ(line.Update(s.run, 3, s.progress, t0 + s.at), s.written);
    }
    // The end tells the last state once.
    EXPECT_EQ(line.Finish(), "run 3/3, 10 %\n");
    EXPECT_EQ(line.Finish(), "");
    ProgressLine unused(false);
    EXPECT_EQ(unused.Finish(), "");
}

} // namespace
