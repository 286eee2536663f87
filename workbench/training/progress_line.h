#pragma once
// The training progress that zarnlab-cli shows on standard error: "run 3/5, 42 %". On a
// terminal the line is redrawn in place (carriage return) as the run goes on, with a bar; when
// standard error is a file or a pipe, a plain line is written at most every few seconds, so a
// log stays short. Pure text: the caller writes what it gets and says whether standard error
// is a terminal and what time it is.
#include <chrono>
#include <cstdint>
#include <string>

#include "workbench/training/run_progress.h"

// "run 3/5, 42 %": the run (1-based) of how many, and the whole percent of it done.
std::string ProgressText(int64_t run, int64_t runs, const RunProgress& progress);

class ProgressLine {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds TerminalInterval{100};
    static constexpr std::chrono::seconds PlainInterval{5};
    static constexpr int BarWidth = 40;

    // `terminal`: standard error is a terminal. `plainInterval`: the least time between two
    // plain lines.
    explicit ProgressLine(bool terminal, Clock::duration plainInterval = PlainInterval);

    // The text to write for this progress at `now`; empty when nothing is due. On a terminal:
    // "\r" and the text with its bar, padded with blanks over a longer line drawn before; drawn
    // when the text changes, at most every TerminalInterval, except that the first text of a
    // line and a run's 100 % are always drawn. Plain: the text and "\n", the first at once,
    // then at most every plainInterval.
    std::string Update(int64_t run, int64_t runs, const RunProgress& progress,
                       Clock::time_point now);

    // The text to write before any other output on standard error, and at the end: on a
    // terminal "\n" when a line is drawn in place (the next Update starts a new one); plain,
    // the latest text and "\n" when it was not written yet. Empty otherwise.
    std::string Finish();

private:
    const bool terminal;
    const Clock::duration plainInterval;
    std::string latest;  // the text of the latest Update
    std::string written; // the text last written
    size_t drawnLength = 0;    // length of the line drawn in place, 0 when none is open
    bool anyWritten = false;   // a plain line was written since construction
    Clock::time_point lastWrite;
};
