/*
 * Splits text into records with a state machine that takes one byte at a time, so a cell, a
 * doubled quote or a CR LF may be cut anywhere between two Feed calls. While the separator is
 * unknown, Feed holds bytes back until Detect picks one and replays them through Step. Step builds
 * the cell, EndCell moves it into the record and EndRecord hands that to the callback. Finish has
 * to come last, because a final line without a line end is delivered only there.
 */
#include "text/csv_reader.h"

#include <utility>

namespace {
constexpr char Quote = '"';
}

CsvReader::CsvReader(OnRecord onRecord, char separator)
    : onRecord(std::move(onRecord)), separator(separator) {}

bool CsvReader::Feed(std::string_view bytes) {
    if (stopped) return false;
    if (separator == 0) {
        // The first line that is not empty decides; a line end inside quotes does not end it.
        for (size_t i = 0; i < bytes.size(); ++i) {
            const char c = bytes[i];
            if (c == Quote) waitingQuoted = !waitingQuoted;
            const bool end = (c == '\r' || c == '\n') && !waitingQuoted;
            waiting += c;
            // Blank lines don't decide, but they stay in the held bytes so that the replay still
            // counts them.
            if (end && waiting.find_first_not_of(std::string_view("\r\n\0", 3)) != std::string::npos) {
                Detect();
                return Feed(bytes.substr(i + 1));
            }
        }
        return true;
    }
    for (const char c : bytes) {
        Step(c);
        if (stopped) return false;
    }
    return true;
}

bool CsvReader::Finish() {
    if (stopped) return false;
    if (separator == 0) Detect();
    if (stopped) return false;
    // A text ending right after a closing quote is in QuoteInQuoted, not Quoted, and so passes as
    // a complete cell.
    if (state == State::Quoted) {
        Fail(Fault::QuoteNotClosed);
        return false;
    }
    if (recordHasText || !record.cells.empty()) {
        EndCell();
        EndRecord();
    }
    return !stopped;
}

// One ';' outside quotes outweighs any number of commas: "a,b;c" gives the cells "a,b" and "c".
void CsvReader::Detect() {
    bool inside = false;
    bool semicolon = false;
    for (const char c : waiting) {
        if (c == Quote) inside = !inside;
        else if (c == ';' && !inside) semicolon = true;
    }
    separator = semicolon ? ';' : ',';
    std::string bytes;
    bytes.swap(waiting);
    for (const char c : bytes) {
        Step(c);
        if (stopped) return;
    }
}

void CsvReader::Fail(Fault fault) {
    // A quote left open is told where its record began.
    failure = {fault, fault == Fault::QuoteNotClosed ? record.line : line,
               static_cast<int>(record.cells.size()) + 1};
    stopped = true;
}

void CsvReader::EndCell() {
    record.cells.push_back(std::move(cell));
    cell.clear();
    state = State::CellStart;
}

void CsvReader::EndRecord() {
    // A refusal by the callback stops the reading but leaves the fault at None. The cells are
    // cleared next, so a callback that keeps them must copy them.
    if (!onRecord(record)) stopped = true;
    record.cells.clear();
    recordHasText = false;
}

void CsvReader::LineEnd() {
    // Ends the record unless the line was empty; the next record begins on the next line.
    if (recordHasText || !record.cells.empty()) {
        EndCell();
        EndRecord();
    }
    state = State::CellStart;
    ++line;
    record.line = line;
}

void CsvReader::Step(char c) {
    if (c == '\0') return;
    const bool lf = c == '\n';
    // The CR has already ended the line and counted it, so its LF must do neither again, even when
    // it arrives in the next Feed.
    if (afterCr) {
        afterCr = false;
        if (lf) { // CR LF is one line end, also inside quotes
            if (state == State::Quoted) cell += c;
            return;
        }
    }
    const bool lineEnd = c == '\r' || lf;
    if (c == '\r') afterCr = true;
    if (record.cells.empty() && !recordHasText && state == State::CellStart) record.line = line;
    switch (state) {
    case State::CellStart:
        if (lineEnd) return LineEnd();
        // Set before the separator test, so a line holding just "," gives two empty cells and one
        // holding just "" gives one.
        recordHasText = true;
        if (c == separator) return EndCell();
        if (c == Quote) {
            state = State::Quoted;
            return;
        }
        cell += c;
        state = State::Unquoted;
        return;
    case State::Unquoted:
        if (lineEnd) return LineEnd();
        if (c == separator) return EndCell();
        if (c == Quote) return Fail(Fault::QuoteInCell);
        cell += c;
        return;
    case State::Quoted:
        if (lineEnd) {
            // A line end inside quotes belongs to the cell; the line count still moves.
            cell += c;
            ++line;
            return;
        }
        if (c == Quote) {
            state = State::QuoteInQuoted;
            return;
        }
        cell += c;
        return;
    // The next byte tells a doubled quote from a closing one: "a""b" becomes a"b.
    case State::QuoteInQuoted:
        if (c == Quote) {
            cell += Quote;
            state = State::Quoted;
            return;
        }
        state = State::AfterQuote;
        [[fallthrough]];
    case State::AfterQuote:
        if (lineEnd) return LineEnd();
        if (c == separator) return EndCell();
        return Fail(Fault::TextAfterQuote);
    }
}
