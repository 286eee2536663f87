/*
 * Turns training progress into text for the caller to write, holding back what comes too soon.
 * Update records the latest text and decides by the time of the last write and, on a terminal, by
 * whether a line is open; Finish ends that line or gives the plain text still held back.
 */
#include "workbench/training/progress_line.h"

#include <algorithm>

std::string ProgressText(int64_t run, int64_t runs, const RunProgress& progress) {
    return "run " + std::to_string(run) + "/" + std::to_string(runs) + ", " +
           std::to_string(progress.Percent()) + " %";
}

ProgressLine::ProgressLine(bool terminal, Clock::duration plainInterval)
    : terminal(terminal), plainInterval(plainInterval) {}

std::string ProgressLine::Update(int64_t run, int64_t runs, const RunProgress& progress,
                                 Clock::time_point now) {
    latest = ProgressText(run, runs, progress);
    if (!terminal) {
        if (anyWritten && now - lastWrite < plainInterval) return {};
        anyWritten = true;
        lastWrite = now;
        written = latest;
        return latest + '\n';
    }
    const bool open = drawnLength > 0;
    if (open && latest == written) return {};
    const bool done = progress.Percent() == 100;
    if (open && !done && now - lastWrite < TerminalInterval) return {};
    lastWrite = now;
    written = latest;
    // Rounded down: 42 % fills 16 of the 40 places, and 99 % still leaves one dot.
    const int filled = progress.Percent() * BarWidth / 100;
    std::string line = latest + " [" + std::string(filled, '#') +
                       std::string(BarWidth - filled, '.') + "]";
    const size_t length = line.size();
    // Blanks over what is left of a longer line drawn before.
    if (length < drawnLength) line.append(drawnLength - length, ' ');
    // Keeps the longest length until Finish, so a line of 60 after one of 62 gets two blanks.
    drawnLength = std::max(length, drawnLength);
    return '\r' + line;
}

std::string ProgressLine::Finish() {
    if (terminal) {
        if (drawnLength == 0) return {};
        drawnLength = 0;
        written.clear();
        return "\n";
    }
    // Comparing with `written` makes a second Finish in a row give nothing.
    if (latest.empty() || latest == written) return {};
    written = latest;
    return latest + '\n';
}
