#include "sweep/results_file.h"

#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include "sweep/run_record.h"
#include "text/line_reader.h"

using nlohmann::json;

namespace {

// How long a FIFO may wait for its reader: a pipeline that starts the reader beside the
// sweep has it by then; nobody reading it is then said rather than waited for.
constexpr int FifoWaitSteps = 1000;
constexpr useconds_t FifoWaitStep = 10000;

bool IsFifo(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
}

// Opened for writing without waiting: a FIFO is never opened for reading (which would wait
// for a writer that never comes), and waits here for its reader only as long as said above.
int OpenForWriting(const std::string& path) {
    for (int step = 0;; ++step) {
        const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC,
                            0644);
        if (fd >= 0 || errno != ENXIO) return fd;
        // ENXIO: a FIFO without a reader, or a socket, which no open() can write.
        if (!IsFifo(path)) {
            errno = EINVAL;
            return -1;
        }
        if (step == FifoWaitSteps) return -1;
        usleep(FifoWaitStep);
    }
}

// True for the JSON text of an object that holds NaN, Infinity or -Infinity as values, as
// some tools write them.
bool HoldsNonFinite(const std::string& line) {
    static const std::string_view words[] = {"-Infinity", "Infinity", "NaN"};
    std::string cleaned;
    bool inString = false, escaped = false, replaced = false;
    for (size_t i = 0; i < line.size();) {
        const char c = line[i];
        if (inString) {
            cleaned += c;
            ++i;
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        const auto word = std::find_if(std::begin(words), std::end(words), [&](std::string_view w) {
            return line.compare(i, w.size(), w) == 0;
        });
        if (word != std::end(words)) {
            cleaned += "null";
            i += word->size();
            replaced = true;
            continue;
        }
        inString = c == '"';
        cleaned += c;
        ++i;
    }
    return replaced && ParseRecordLine(cleaned).has_value();
}

} // namespace

ResultsFile::~ResultsFile() {
    if (owned) close(fd);
}

int ResultsFile::Open(const std::string& path) {
    int opened = OpenForWriting(path);
    if (opened < 0) return errno;
    struct stat info {};
    int err = fstat(opened, &info) != 0 ? errno : 0;
    if (err == 0 && S_ISREG(info.st_mode)) {
        // Read back, for the line end of a torn last line: the same file opened again.
        const int readable = open(path.c_str(), O_RDWR | O_APPEND | O_NONBLOCK | O_CLOEXEC);
        struct stat again {};
        if (readable < 0 || fstat(readable, &again) != 0 || again.st_dev != info.st_dev ||
            again.st_ino != info.st_ino)
            err = readable < 0 ? errno : EAGAIN;
        close(opened);
        opened = readable;
        info = again;
    } else if (err == 0 && !S_ISCHR(info.st_mode) && !S_ISFIFO(info.st_mode)) {
        err = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    }
    // Writes wait for a full pipe or device instead of failing.
    if (err == 0 && fcntl(opened, F_SETFL, fcntl(opened, F_GETFL) & ~O_NONBLOCK) != 0) err = errno;
    if (err != 0) {
        if (opened >= 0) close(opened);
        return err;
    }
    if (owned) close(fd);
    fd = opened;
    owned = true;
    regular = S_ISREG(info.st_mode);
    torn = false;
    if (regular && info.st_size > 0) {
        char last = '\n';
        if (pread(fd, &last, 1, info.st_size - 1) != 1) return errno ? errno : EIO;
        if (last != '\n') return Append("\n");
    }
    return 0;
}

int ResultsFile::Append(std::string_view line) {
    std::lock_guard<std::mutex> lock(writing);
    std::string afterBreak;
    if (torn) {
        afterBreak.reserve(line.size() + 1);
        afterBreak.push_back('\n');
        afterBreak.append(line);
        line = afterBreak;
    }
    size_t written = 0;
    int err = 0;
    while (written < line.size()) {
        const ssize_t n = write(fd, line.data() + written, line.size() - written);
        if (n > 0) {
            written += size_t(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            err = n < 0 ? errno : ENOSPC;
            break;
        }
    }
    if (err == 0) {
        torn = false;
        return 0;
    }
    if (written == 0) return err;
    // A part of the line went out (a full disk): cut it off again, unless another writer has
    // appended after it, so that the next record does not continue it.
    bool cut = false;
    if (regular) {
        const off_t end = lseek(fd, 0, SEEK_CUR);
        struct stat info {};
        cut = end >= off_t(written) && fstat(fd, &info) == 0 && info.st_size == end &&
              ftruncate(fd, end - off_t(written)) == 0;
    }
    if (!cut) torn = true;
    return err;
}

int ReadResults(int fd, const std::function<bool(json&)>& record, ResultsSkips& skips) {
    LineReader reader(fd, MaxRecordLineBytes);
    std::string line;
    for (;;) {
        switch (reader.Next(line)) {
        case LineReader::Got::End: return 0;
        case LineReader::Got::Error: return reader.Error();
        case LineReader::Got::TooLong: ++skips.overLong; continue;
        case LineReader::Got::Line: break;
        }
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        auto value = ParseRecordLine(line);
        if (!value) {
            ++(HoldsNonFinite(line) ? skips.nonFinite : skips.notRecords);
            continue;
        }
        if (!record(*value)) ++skips.notRecords;
    }
}

std::string ExitReasonOf(const json& record) {
    if (!record.is_object()) return {};
    const auto exit = record.find("exit");
    if (exit == record.end() || !exit->is_object()) return {};
    const auto reason = exit->find("reason");
    return reason != exit->end() && reason->is_string() ? reason->get<std::string>() : "";
}

bool IsStoppedRecord(const json& record) { return ExitReasonOf(record) == "stopped"; }

bool ReplacesRecord(const json& later, const json& earlier) {
    return !IsStoppedRecord(later) || IsStoppedRecord(earlier);
}

bool RunIdNumber(std::string_view id, uint64_t& number) {
    if (id.size() != 16 || id.find_first_not_of("0123456789abcdef") != std::string_view::npos)
        return false;
    std::from_chars(id.data(), id.data() + id.size(), number, 16);
    return true;
}

int DoneRunIds(int fd, std::vector<uint64_t>& ids) {
    ResultsSkips skips;
    const int err = ReadResults(fd, [&](json& record) {
        const auto id = record.find("id");
        const auto exit = record.find("exit");
        if (id == record.end() || !id->is_string() || exit == record.end() || !exit->is_object())
            return false;
        uint64_t number = 0;
        if (!IsStoppedRecord(record) && RunIdNumber(id->get_ref<const std::string&>(), number))
            ids.push_back(number);
        return true;
    }, skips);
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return err;
}
