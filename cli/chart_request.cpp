/*
 * Carries a chart from the command line to a helper process and back comes success or a reason.
 * DrawChart writes the request's bytes to a memory file, starts the helper with that file as its
 * standard input, waits for it and turns its exit status into the result, taking the reason from a
 * second memory file. In the helper, ReadChartRequest decodes the same bytes. RequestBytes and
 * ReadChartRequest must name the same fields in the same order, because the bytes carry no field
 * names.
 */
#include "cli/chart_request.h"

#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <type_traits>

#include "text/cp1250.h"
#include "text/running_program.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr const char* HelperName = "zarnlab-chart";
// Beside zarnlab-cli in the build's bin folder; installed, in the libexec folder that
// ZARN_CHART_HELPER_FROM_BINDIR names relative to the program's own folder.
constexpr const char* HelperFromBinDir = ZARN_CHART_HELPER_FROM_BINDIR;
constexpr uint32_t RequestMark = 0x5A434831; // "ZCH1": the helper of this same build reads it

static_assert(std::is_trivially_copyable_v<ChartPoint>, "points go over as they lie in memory");
static_assert(std::is_trivially_copyable_v<ChartFigure>, "so does the figure's look");

// ---- the request's bytes, in this machine's own layout: both sides are one build

void Put(std::string& out, const void* data, size_t size) {
    out.append(static_cast<const char*>(data), size);
}
template <class T> void Put(std::string& out, const T& value) {
    Put(out, &value, sizeof value);
}
// The length goes first, as 64 bits, and no terminator follows: "abc" takes 8 + 3 = 11 bytes.
void PutText(std::string& out, const std::string& text) {
    Put(out, uint64_t(text.size()));
    out += text;
}
// The count is of elements, not bytes: three doubles take 8 + 24 bytes. The elements are copied as
// raw memory, so their type must be trivially copyable.
template <class T> void PutArray(std::string& out, const std::vector<T>& values) {
    Put(out, uint64_t(values.size()));
    Put(out, values.data(), values.size() * sizeof(T));
}

// Takes values off the front of the bytes in the order they were put. The position never passes
// the end, so the subtractions below cannot wrap. It refers to the caller's string, which must
// outlive it.
class Reader {
public:
    explicit Reader(const std::string& bytes) : bytes(bytes) {}
    bool Get(void* data, size_t size) {
        if (bytes.size() - at < size) return false;
        std::memcpy(data, bytes.data() + at, size);
        at += size;
        return true;
    }
    template <class T> bool Get(T& value) { return Get(&value, sizeof value); }
    bool GetText(std::string& text) {
        uint64_t size = 0;
        // The length is checked against what is left before anything is copied, so a damaged one
        // gives false instead of a huge allocation.
        if (!Get(size) || size > bytes.size() - at) return false;
        text.assign(bytes, at, size);
        at += size;
        return true;
    }
    template <class T> bool GetArray(std::vector<T>& values) {
        uint64_t count = 0;
        // Dividing the bytes left avoids an overflow in count * sizeof(T): with 20 bytes left and
        // 8-byte elements, a count above 2 is refused.
        if (!Get(count) || count > (bytes.size() - at) / sizeof(T)) return false;
        values.resize(count);
        return Get(values.data(), count * sizeof(T));
    }
    bool AtEnd() const { return at == bytes.size(); }

private:
    const std::string& bytes;
    size_t at = 0;
};

std::string RequestBytes(const ChartRequest& r) {
    std::string out;
    Put(out, RequestMark);
    Put(out, uint32_t(r.kind));
    PutText(out, r.path);
    // Only the fields of the request's own kind are sent; the helper's copy keeps its defaults for
    // the others.
    if (r.kind == ChartRequest::Kind::Workbench) {
        // The number of series is not sent: the reader loops over its own set, which must have the
        // same size.
        for (const auto& points : r.series)
            PutArray(out, points);
        PutText(out, r.axisTitles.x);
        PutText(out, r.axisTitles.y);
        Put(out, r.figure);
        Put(out, int32_t(r.width));
        Put(out, int32_t(r.height));
    } else if (r.kind == ChartRequest::Kind::Network) {
        PutText(out, r.network.shape);
        PutArray(out, r.network.sizes);
        Put(out, r.network.trainingSteps);
        PutArray(out, r.network.values);
        PutArray(out, r.pattern);
    } else {
        PutText(out, r.errorTitle);
        Put(out, uint64_t(r.columns.size()));
        for (const SweepChartColumn& column : r.columns) {
            PutText(out, column.label);
            PutArray(out, column.errors);
            Put(out, column.mean);
        }
    }
    return out;
}

bool WriteAll(int fd, const std::string& bytes) {
    for (size_t done = 0; done < bytes.size();) {
        // A write may take only part of the bytes, so each pass goes on from what is done; one
        // interrupted by a signal is repeated.
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

std::string ReadAll(int fd) {
    std::string bytes;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        // End of file and a read error both end here with the bytes so far; the caller has to
        // judge whether they are complete.
        if (n <= 0) return bytes;
        bytes.append(buffer, size_t(n));
    }
}

std::string HelperPath() {
    const fs::path self = RunningProgramPath();
    if (self.empty()) return {};
    // The first candidate that may be executed wins, so a helper beside the program goes before an
    // installed one. Normalizing shortens a path such as bin/../libexec to libexec.
    for (const fs::path& candidate :
         {self.parent_path() / HelperName, self.parent_path() / HelperFromBinDir / HelperName})
        if (access(candidate.c_str(), X_OK) == 0) return candidate.lexically_normal().string();
    return {};
}

// A file in memory that the helper's standard input or output is: no name to clean up after a
// signal, and a request of any size written whole before the helper starts.
int MemoryFile(const char* name) {
    // Close-on-exec keeps the original descriptors out of the helper, which gets only the
    // duplicates made for it at the spawn.
    return memfd_create(name, MFD_CLOEXEC);
}

std::string HelperFailure(const std::string& helper, const std::string& reason) {
    return Win1250("zarnlab-cli: --chart: the chart helper '" + helper + "' " + reason);
}

} // namespace

bool DrawChart(const ChartRequest& request, std::string& error) {
    const std::string helper = HelperPath();
    if (helper.empty()) {
        error = Win1250(std::string("zarnlab-cli: --chart: the chart helper ") + HelperName +
                        " is not installed beside zarnlab-cli");
        return false;
    }
    const int in = MemoryFile("zarnlab-chart-request"), out = MemoryFile("zarnlab-chart-answer");
    // Closes both files on every return below, also when only one of them could be made.
    struct Closer {
        int a, b;
        ~Closer() {
            if (a >= 0) close(a);
            if (b >= 0) close(b);
        }
    } closer{in, out};
    // The helper's duplicate shares this file offset, so without the rewind it would start at the
    // end and read an empty request.
    if (in < 0 || out < 0 || !WriteAll(in, RequestBytes(request)) || lseek(in, 0, SEEK_SET) != 0) {
        error = HelperFailure(helper, std::string("cannot be given the chart (") +
                                          std::strerror(errno) + ")");
        return false;
    }
    // The helper writes to this program's standard output for "-" or /dev/stdout: after what
    // its buffer holds.
    std::fflush(stdout);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The request is duplicated first because its own descriptor may be number 3, which the next
    // step replaces with the answer file.
    posix_spawn_file_actions_adddup2(&actions, in, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out, ChartAnswerFd);
    // The helper compares this id with its parent's and gives up if they differ, which means this
    // program ended before the helper could ask to be signalled.
    const std::string parent = std::to_string(getpid());
    char* argv[] = {const_cast<char*>(helper.c_str()), const_cast<char*>(parent.c_str()), nullptr};
    pid_t pid = 0;
    // posix_spawn returns the error number itself, so the message below uses that and not errno.
    const int spawned = posix_spawn(&pid, helper.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        error = HelperFailure(helper,
                              std::string("cannot be started (") + std::strerror(spawned) + ")");
        return false;
    }
    int status = 0;
    // A signal handled during the wait interrupts it without the helper having ended, so the wait
    // is repeated.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
    // Only status 1 comes with a reason to read; other statuses and signals are described by
    // number below.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 1) {
        // The helper's writes moved the shared offset to the end of its text, so reading starts
        // with a rewind.
        lseek(out, 0, SEEK_SET);
        error = ReadAll(out); // the chart's own reason, Windows-1250 as it gave it
        if (error.find_first_not_of(" \t\r\n") == std::string::npos)
            error = HelperFailure(helper, "ended with status 1 without giving a reason");
        return false;
    }
    error = HelperFailure(helper, WIFSIGNALED(status)
                                      ? "ended on signal " + std::to_string(WTERMSIG(status))
                                      : "ended with status " + std::to_string(WEXITSTATUS(status)));
    return false;
}

// On false the request may be partly filled and must not be drawn.
bool ReadChartRequest(int fd, ChartRequest& request) {
    const std::string bytes = ReadAll(fd);
    Reader r(bytes);
    uint32_t mark = 0, kind = 0;
    // The limit of 2 is the last value of Kind and has to grow with that enumeration.
    if (!r.Get(mark) || mark != RequestMark || !r.Get(kind) || kind > 2 || !r.GetText(request.path))
        return false;
    request.kind = ChartRequest::Kind(kind);
    if (request.kind == ChartRequest::Kind::Workbench) {
        for (auto& points : request.series)
            if (!r.GetArray(points)) return false;
        int32_t width = 0, height = 0;
        const bool read = r.GetText(request.axisTitles.x) && r.GetText(request.axisTitles.y) &&
                          r.Get(request.figure) && r.Get(width) && r.Get(height) && r.AtEnd();
        request.width = width;
        request.height = height;
        return read;
    }
    if (request.kind == ChartRequest::Kind::Network)
        return r.GetText(request.network.shape) && r.GetArray(request.network.sizes) &&
               r.Get(request.network.trainingSteps) && r.GetArray(request.network.values) &&
               r.GetArray(request.pattern) && r.AtEnd();
    uint64_t count = 0;
    if (!r.GetText(request.errorTitle) || !r.Get(count)) return false;
    request.columns.clear();
    // Nothing is reserved by the count: one larger than the bytes can hold ends at the first
    // column that fails to read.
    for (uint64_t i = 0; i < count; ++i) {
        SweepChartColumn column;
        if (!r.GetText(column.label) || !r.GetArray(column.errors) || !r.Get(column.mean))
            return false;
        request.columns.push_back(std::move(column));
    }
    // Bytes left over mean that the two sides disagree about the fields, so the request is
    // refused.
    return r.AtEnd();
}
