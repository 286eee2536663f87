// Fuzz target of a sweep's results as the report and a resumed sweep read them: arbitrary bytes
// as the lines of a results file.
// layers: text calc engine workbench sweep
//
// Input: one byte for the line limit of a LineReader pass (1 to 256 bytes), then the file.
// Beyond crashes (an exception that no caller catches aborts too) it checks the line reader
// against the lines read straight from the bytes: every line within the limit comes out whole
// and in order, every longer one is one TooLong, and nothing else comes out.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sweep/results_file.h"
#include "sweep/sweep_report.h"
#include "text/line_reader.h"

namespace {

[[noreturn]] void Fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "fuzz_results: %s: [%s]\n", what, detail.c_str());
    std::abort();
}

// A descriptor that reads `bytes` from its start.
int BytesFd(const std::string& bytes) {
    const int fd = memfd_create("results", MFD_CLOEXEC);
    if (fd < 0 || write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size()) ||
        lseek(fd, 0, SEEK_SET) != 0)
        Fail("memfd", "");
    return fd;
}

void CheckLines(const std::string& bytes, size_t max) {
    std::vector<std::string> expected;
    for (size_t start = 0; start < bytes.size();) {
        const size_t end = bytes.find('\n', start);
        const std::string line = bytes.substr(start, end == std::string::npos ? end : end - start);
        expected.push_back(line.size() > max ? std::string("\n") : line); // "\n": too long
        if (end == std::string::npos) break;
        start = end + 1;
    }
    const int fd = BytesFd(bytes);
    LineReader reader(fd, max);
    std::string line;
    size_t i = 0;
    for (;; ++i) {
        const LineReader::Got got = reader.Next(line);
        if (got == LineReader::Got::End) break;
        if (got == LineReader::Got::Error) Fail("read error", "");
        if (i >= expected.size()) Fail("more lines than the bytes hold", line);
        const std::string gave = got == LineReader::Got::TooLong ? std::string("\n") : line;
        if (gave != expected[i]) Fail("line differs", expected[i] + " / " + gave);
    }
    close(fd);
    if (i != expected.size()) Fail("fewer lines than the bytes hold", std::to_string(i));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t max = size_t(data[0]) + 1;
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    CheckLines(bytes, max);

    SweepReport report("error");
    ResultsSkips skips;
    int fd = BytesFd(bytes);
    if (ReadResults(fd, [&](nlohmann::json& record) { return report.Add(record); }, skips) != 0)
        Fail("read error", "");
    close(fd);
    const std::vector<SweepGroup> groups = report.Groups();
    for (const std::string& key : SweepReport::VaryingKeys(groups))
        for (const SweepGroup& g : groups) (void)ConfigText(g.config.value(key, nlohmann::json()));
    (void)report.StoppedRuns();

    std::vector<uint64_t> ids;
    fd = BytesFd(bytes);
    if (DoneRunIds(fd, ids) != 0) Fail("read error", "");
    close(fd);
    return 0;
}
