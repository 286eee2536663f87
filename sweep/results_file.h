#pragma once
// A sweep's results file: JSON Lines, one record per run, appended as runs end. Each line goes
// out in one write(2) on a descriptor opened with O_APPEND, so that a reader (another process,
// or the sweep resumed after a SIGKILL) sees whole lines only, and concurrent writers never
// interleave within a line.
#include <istream>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_set>

class ResultsFile {
public:
    // Appends to standard output.
    ResultsFile() = default;
    ResultsFile(const ResultsFile&) = delete;
    ResultsFile& operator=(const ResultsFile&) = delete;
    ~ResultsFile();

    // Opens (creating with mode 0644 less the umask) the file at `path` for appending. A file
    // whose last line was torn (a crash while the disk was full, say) first gets a line end, so
    // that the next record starts a line of its own. Gives 0 or the errno value.
    int Open(const std::string& path);
    // Writes `line` (which ends in "\n") whole; safe from any thread. Gives 0 or the errno value
    // (ENOSPC for a write that stored only part of it).
    int Append(std::string_view line);

private:
    int fd = 1;
    bool owned = false;
    std::mutex writing;
};

// The ids of the runs that a results file holds as done: complete lines that are JSON objects
// with an "id" and an exit reason other than "stopped" (a stopped run is run again). Other
// lines (a torn last line, the summary lines of a run's standard output) are skipped.
std::unordered_set<std::string> DoneRunIds(std::istream& in);
