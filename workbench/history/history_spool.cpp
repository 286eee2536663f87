/*
 * Collects appended values in a buffer, writes them to a scratch file whenever BufferValues are
 * waiting, and reads a range back from file and buffer together. Between calls `count` equals
 * `written` plus the buffer's size. The first failure stays in `error`, where it stops later
 * appends, writes and reads; Clear does not reset it.
 */
#include "workbench/history/history_spool.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "workbench/files/autosave_folder.h"

namespace {

constexpr const char* SpoolName = "history";
static_assert(sizeof(double) == 8, "a value a cycle is 8 bytes");

// The cache folder, or the folder of temporary files when it cannot be made.
std::string SpoolFolder() {
    std::string folder = CacheFolder();
    if (!folder.empty()) return folder;
    const char* tmp = std::getenv("TMPDIR");
    return tmp && *tmp ? tmp : "/tmp";
}

} // namespace

int HistorySpool::Append(std::span<const double> values) {
    if (error != 0) return error;
    if (!opened && !values.empty()) {
        // Made at the first value, so that a session that trains nothing leaves no file.
        opened = true;
        if ((error = file.OpenScratch(SpoolFolder(), SpoolName)) != 0) return error;
    }
    for (size_t at = 0; at < values.size();) {
        // Takes only what still fits: with 8190 values waiting and 10 coming, 2 fill the buffer
        // and are flushed, and the next turn keeps the other 8.
        const size_t take = std::min(values.size() - at, BufferValues - buffer.size());
        buffer.insert(buffer.end(), values.begin() + long(at), values.begin() + long(at + take));
        at += take;
        count += int64_t(take);
        if (buffer.size() >= BufferValues && Flush() != 0) return error;
    }
    return 0;
}

int HistorySpool::Flush() {
    if (buffer.empty() || error != 0) return error;
    error = file.Write(std::string_view(reinterpret_cast<const char*>(buffer.data()),
                                        buffer.size() * sizeof(double)));
    written += int64_t(buffer.size());
    buffer.clear();
    return error;
}

void HistorySpool::Clear() {
    buffer.clear();
    written = count = 0;
    if (opened && error == 0) error = file.Rewind();
}

// A range may straddle the two stores: with 8192 values written and 8 waiting, reading 6 from 8190
// takes 2 from the file and 4 from the buffer's start.
int HistorySpool::Read(int64_t first, std::span<double> out) const {
    if (error != 0) return error;
    if (first < 0 || first + int64_t(out.size()) > count) return EINVAL;
    // What is written, from the file; the rest from the buffer.
    const int64_t fromFile = std::clamp<int64_t>(written - first, 0, int64_t(out.size()));
    char* const bytes = reinterpret_cast<char*>(out.data());
    const size_t fileBytes = size_t(fromFile) * sizeof(double);
    for (size_t got = 0; got < fileBytes;) {
        const long n = file.ReadAt(bytes + got, fileBytes - got,
                                   long(first) * long(sizeof(double)) + long(got));
        if (n < 0) return errno;
        // The file ended before the values counted as written; without this the loop would never
        // finish.
        if (n == 0) return EIO;
        got += size_t(n);
    }
    if (fromFile < int64_t(out.size()))
        std::memcpy(out.data() + fromFile, buffer.data() + (first + fromFile - written),
                    (out.size() - size_t(fromFile)) * sizeof(double));
    return 0;
}

void RemoveStaleHistorySpools() {
    RemoveStaleTemporaryFiles(SpoolFolder());
}
