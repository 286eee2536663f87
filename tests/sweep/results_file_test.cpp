// The results file: whole lines appended, a torn line cut off or set apart, the ids of the runs
// that a resumed sweep skips, and what a reading skipped.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <nlohmann/json.hpp>

#include "sweep/results_file.h"

namespace {

using nlohmann::json;

// Only the id and the exit reason, without the line end, so that callers can add it or test its
// absence. Both texts go in unescaped and must hold no quotes or backslashes.
std::string Record(const std::string& id, const std::string& reason) {
    return "{\"id\":\"" + id + "\",\"exit\":{\"reason\":\"" + reason + "\"}}";
}

// A descriptor that reads `text` from its start.
class TextFd {
public:
    explicit TextFd(const std::string& text) : fd(memfd_create("results", MFD_CLOEXEC)) {
        EXPECT_EQ(write(fd, text.data(), text.size()), ssize_t(text.size()));
        // The write left the offset at the end, where a plain read would find nothing.
        lseek(fd, 0, SEEK_SET);
    }
    ~TextFd() { close(fd); }
    // Lets a temporary stand directly in a call, as in DoneRunIds(TextFd(text), ids): it lives
    // until the full expression ends, so the descriptor is closed after the call has returned.
    operator int() const { return fd; }

private:
    int fd;
};

std::vector<uint64_t> Ids(const std::string& text) {
    std::vector<uint64_t> ids;
    EXPECT_EQ(DoneRunIds(TextFd(text), ids), 0);
    return ids;
}

std::vector<uint64_t> IdsOfFile(const std::string& path) {
    std::vector<uint64_t> ids;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_EQ(DoneRunIds(fd, ids), 0);
    close(fd);
    return ids;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

const std::string A = "000000000000000a", B = "000000000000000b", C = "000000000000000c",
                  D = "000000000000000d";

TEST(ResultsFile, DoneIdsSkipStoppedRunsTornLinesAndOtherOutput) {
    const std::string text = "synapses=35\n" + Record(A, "finished") + "\n" +
                             Record(B, "failed") + "\n" + Record(C, "stopped") + "\n" +
                             "{\"id\":7,\"exit\":{\"reason\":\"finished\"}}\n" +
                             "{\"exit\":{\"reason\":\"finished\"}}\n" + "not json {\n" +
                             Record("not-a-run-id", "finished") + "\n" +
                             "{\"id\":\"000000000000000f\",\"exit\":{\"reason\":7}}\n" +
                             Record(D, "finished") + "\n" + "{\"id\":\"e\",\"exit\":{\"rea";
    // A failed run (b) is as done as a finished one, and f counts although its reason is a number.
    // The stopped c has to run again. The numeric id, the missing id and the malformed id name no
    // run, and the last line is cut off before its JSON is complete.
    EXPECT_EQ(Ids(text), (std::vector<uint64_t>{0xa, 0xb, 0xd, 0xf}));
}

TEST(ResultsFile, ALastRecordWithoutItsLineEndCountsAndATornOneDoesNot) {
    EXPECT_EQ(Ids(Record(A, "finished") + "\n").size(), 1u);
    // Complete JSON but no line end: the record is whole, only its "\n" is missing.
    EXPECT_EQ(Ids(Record(A, "finished")).size(), 1u);
    // Thirty characters are 7 before the id, the 16 of the id and 7 after it, up to the word exit.
    // The id is there in full, yet the line is not complete JSON, so the run is not done.
    EXPECT_EQ(Ids(Record(A, "finished").substr(0, 30)).size(), 0u);
}

// One rule for the report and the resume: a finished run stays finished whatever stopped
// record of it comes before or after.
TEST(ResultsFile, AFinishedRecordWinsOverAStoppedOneInEitherOrder) {
    const json finished = json::parse(Record(A, "finished")),
               stopped = json::parse(Record(A, "stopped")),
               failed = json::parse(Record(A, "failed"));
    // The first argument is the newcomer, the second the record held so far. Among these pairs the
    // newcomer loses only when it is stopped and the held one is not; otherwise the later record
    // wins, even a failed one over a finished one.
    EXPECT_FALSE(ReplacesRecord(stopped, finished));
    EXPECT_TRUE(ReplacesRecord(finished, stopped));
    EXPECT_TRUE(ReplacesRecord(stopped, stopped));
    EXPECT_TRUE(ReplacesRecord(finished, failed));
    EXPECT_TRUE(ReplacesRecord(failed, finished));
    EXPECT_FALSE(ReplacesRecord(stopped, failed));
    for (const std::string& text : {Record(A, "stopped") + "\n" + Record(A, "finished") + "\n",
                                    Record(A, "finished") + "\n" + Record(A, "stopped") + "\n"})
        EXPECT_EQ(Ids(text), std::vector<uint64_t>{0xa});
}

TEST(ResultsFile, ReadingCountsWhatItSkippedByReason) {
    const std::string longLine(MaxRecordLineBytes + 10, 'x');
    // Ten lines: two records, two over the length limit, one with bare NaN and -Infinity (counted
    // once, by line), four that are no records, and an empty one that none of the counts includes.
    const std::string text = Record(A, "finished") + "\n" + "\n" + "synapses=35\n" + longLine +
                             "\n" + "{\"id\":\"b\",\"error\":NaN,\"e2\":-Infinity}\n" +
                             "{\"text\":\"NaN\",\"bad\n" + "[1,2]\n" + "{\"no\":\"record\"}\n" +
                             longLine + "\n" + Record(B, "finished");
    ResultsSkips skips;
    std::vector<std::string> ids;
    // The object without "exit" is valid JSON; it is the callback's false that puts it among
    // notRecords.
    EXPECT_EQ(ReadResults(TextFd(text), [&](json& r) {
        if (!r.contains("exit")) return false;
        ids.push_back(r["id"]);
        return true;
    }, skips), 0);
    EXPECT_EQ(ids, (std::vector<std::string>{A, B}));
    EXPECT_EQ(skips.overLong, 2u);
    EXPECT_EQ(skips.nonFinite, 1u);
    EXPECT_EQ(skips.notRecords, 4u); // synapses=, the torn NaN text, the array, the object
}

TEST(ResultsFile, AppendsAfterATornLineStartOnALineOfTheirOwn) {
    const std::string path = ::testing::TempDir() + "results_file_test.jsonl";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes it
    // before Open sees the file.
    std::ofstream(path, std::ios::binary) << Record(A, "finished") << "\n{\"id\":\"b\",\"ex";
    {
        ResultsFile file;
        ASSERT_EQ(file.Open(path), 0);
        EXPECT_TRUE(file.IsRegular());
        ASSERT_EQ(file.Append(Record(C, "finished") + "\n"), 0);
    }
    EXPECT_EQ(IdsOfFile(path), (std::vector<uint64_t>{0xa, 0xc}));
    std::remove(path.c_str());
}

// A write that stores only part of its line (a full disk; here the file-size limit) is cut
// back to the last whole line, so that the next record, once there is room, is read.
TEST(ResultsFile, AFailedAppendLeavesNoPartOfItsLine) {
    const std::string path = ::testing::TempDir() + "results_file_full.jsonl";
    std::remove(path.c_str());
    const std::string first = Record(A, "finished") + "\n",
                      second = Record(B, "finished") + std::string(200, ' ') + "\n";
    // By default this signal would end the test process; ignored, it lets the write fail with
    // EFBIG.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    {
        ResultsFile file;
        ASSERT_EQ(file.Open(path), 0);
        ASSERT_EQ(file.Append(first), 0);
        struct rlimit small = old;
        // The first line has 55 bytes, so the limit is 155. The second has 255: 100 of them fit
        // and the rest do not, which makes the write partial rather than refused at once. Only the
        // soft limit drops, so that it can be raised again without privileges.
        small.rlim_cur = first.size() + 100;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        EXPECT_EQ(file.Append(second), EFBIG);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &old), 0);
        // Compared byte by byte, because a reading of the ids would skip a torn remainder and hide
        // it.
        EXPECT_EQ(ReadAll(path), first);
        ASSERT_EQ(file.Append(Record(C, "finished") + "\n"), 0);
    }
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(ReadAll(path), first + Record(C, "finished") + "\n");
    std::remove(path.c_str());
}

TEST(ResultsFile, LinesFromManyThreadsStayWhole) {
    const std::string path = ::testing::TempDir() + "results_file_threads.jsonl";
    std::remove(path.c_str());
    const std::string padding(3000, 'x');
    {
        ResultsFile file;
        ASSERT_EQ(file.Open(path), 0);
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&, t] {
                for (int i = 0; i < 200; ++i) {
                    char id[17];
                    // Sixteen digits and the terminator fill the buffer exactly. As i stays below
                    // 1000, the threads' numbers do not overlap: thread 3 writes 3000 to 3199.
                    std::snprintf(id, sizeof id, "%016x", t * 1000 + i);
                    file.Append("{\"id\":\"" + std::string(id) +
                                "\",\"exit\":{\"reason\":\"finished\"},\"p\":\"" + padding +
                                "\"}\n");
                }
            });
        for (auto& t : threads) t.join();
    }
    // A lost line, or two lines mixed into each other, would give fewer ids; this stands in for
    // checking Append's result in the threads.
    EXPECT_EQ(IdsOfFile(path).size(), 800u);
    std::remove(path.c_str());
}

// Only a regular file is read; a device or a pipe is written only, and what cannot be
// written (a folder, a FIFO that nobody reads) is refused without waiting for ever.
TEST(ResultsFile, WhatIsNoRegularFileIsWrittenOnlyOrRefused) {
    ResultsFile folder;
    EXPECT_EQ(folder.Open(::testing::TempDir()), EISDIR);
    ResultsFile null;
    ASSERT_EQ(null.Open("/dev/null"), 0);
    EXPECT_FALSE(null.IsRegular());
    EXPECT_EQ(null.Append("{}\n"), 0);
    ResultsFile full;
    // On Linux this device opens normally and answers writes with ENOSPC, so the error has to come
    // from Append and not from Open.
    ASSERT_EQ(full.Open("/dev/full"), 0);
    EXPECT_EQ(full.Append("{}\n"), ENOSPC);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    ResultsFile piped;
    ASSERT_EQ(piped.Open("/proc/self/fd/" + std::to_string(fds[1])), 0);
    EXPECT_FALSE(piped.IsRegular());
    EXPECT_EQ(piped.Append("{}\n"), 0);
    char got[4] = {};
    EXPECT_EQ(read(fds[0], got, 3), 3);
    EXPECT_STREQ(got, "{}\n");
    close(fds[0]);
    close(fds[1]);
}

TEST(ResultsFile, RunIdsAreSixteenLowerCaseHexadecimalDigits) {
    uint64_t n = 0;
    EXPECT_TRUE(RunIdNumber("00000000000000ff", n));
    EXPECT_EQ(n, 255u);
    EXPECT_TRUE(RunIdNumber("ffffffffffffffff", n));
    EXPECT_EQ(n, UINT64_MAX);
    // In turn: empty, too short, capitals, a letter past f, and seventeen digits.
    for (const char* bad : {"", "ff", "00000000000000FF", "00000000000000fg", "000000000000000ff"})
        EXPECT_FALSE(RunIdNumber(bad, n)) << bad;
}

} // namespace
