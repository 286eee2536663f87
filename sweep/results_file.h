#pragma once
// A sweep's results file: JSON Lines, one record per run, appended as runs end. Each line goes
// out in one write(2) on a descriptor opened with O_APPEND, so that a reader (another process,
// or the sweep resumed after a SIGKILL) sees whole lines only, and concurrent writers never
// interleave within a line.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

class ResultsFile {
public:
    // Appends to standard output.
    ResultsFile() = default;
    ResultsFile(const ResultsFile&) = delete;
    ResultsFile& operator=(const ResultsFile&) = delete;
    ~ResultsFile();

    // Opens the file at `path` for appending, creating a regular file (mode 0644 less the
    // umask) when there is none. A regular file whose last line was torn (a crash while the
    // disk was full, say) first gets a line end, so that the next record starts a line of its
    // own. A character device (/dev/null, a terminal) or a pipe (a FIFO, /dev/stdout in a
    // pipeline) is written only; a FIFO that no process reads within a few seconds is refused
    // with ENXIO, and any other kind of file with EINVAL (EISDIR for a folder). Never reads
    // anything but a regular file. Gives 0 or the errno value.
    int Open(const std::string& path);
    // True when Open found (or made) a regular file, which a resumed sweep may read.
    bool IsRegular() const { return regular; }
    // Writes `line` (which ends in "\n") whole; safe from any thread. Gives 0 or the errno value
    // (ENOSPC for a write that stored only part of it). A regular file is then cut back to the
    // end of its last whole line; where that cannot be done, the next line starts on a line of
    // its own.
    int Append(std::string_view line);

private:
    int fd = 1;
    bool owned = false;
    bool regular = false;
    bool torn = false; // the last append left a part of its line behind
    std::mutex writing;
};

// The longest line that a results file's reader keeps; a longer one is skipped and counted.
constexpr size_t MaxRecordLineBytes = size_t(16) << 20;

// What a reading of results passed over, by reason.
struct ResultsSkips {
    uint64_t overLong = 0;   // lines longer than MaxRecordLineBytes
    uint64_t nonFinite = 0;  // JSON objects but for NaN or Infinity, which JSON has no words for
    uint64_t notRecords = 0; // other lines that are not blank: output mixed in, a torn line
};

// Reads the lines of `fd` to its end and hands every JSON object to `record`, also a last one
// without its line end (a torn line does not parse); `record` gives false for an object that
// is no record, which then counts among `skips.notRecords`. Gives 0 or the errno of a failed
// read.
int ReadResults(int fd, const std::function<bool(nlohmann::json&)>& record, ResultsSkips& skips);

// The one rule for a run recorded more than once (two sweeps on one file, one interrupted): a
// record that is not "stopped" wins over a stopped one, whatever their order; otherwise the
// later one wins.
bool ReplacesRecord(const nlohmann::json& later, const nlohmann::json& earlier);
// The record's exit reason ("finished", "stopped", "failed"); "" when it has none that is a
// text (a hand-made or foreign line).
std::string ExitReasonOf(const nlohmann::json& record);
// True for a record whose exit reason is "stopped".
bool IsStoppedRecord(const nlohmann::json& record);

// The ids of the runs that a results file holds as done, as 64-bit numbers, sorted, each
// once: the 16-hexadecimal-digit ids of records with an exit reason other than "stopped" (a
// stopped run is run again; by the rule above a run with any other record is done). Other
// lines are skipped. Gives 0 or the errno of a failed read.
int DoneRunIds(int fd, std::vector<uint64_t>& ids);
// A run id as DoneRunIds keeps it; false for a text that is not 16 hexadecimal digits.
bool RunIdNumber(std::string_view id, uint64_t& number);
