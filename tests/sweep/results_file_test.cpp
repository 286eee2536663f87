// The results file: whole lines appended, a torn last line set apart, and the ids of the runs
// that a resumed sweep skips.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "sweep/results_file.h"

namespace {

// Builds results texts from short records that hold only an id and an exit reason, then compares
// the ids DoneRunIds returns with the runs that should count as done. Some tests feed it strings.
// Others append through a ResultsFile to a real file, let that object go at the end of a block,
// and read the file back. Open answers 0 on success, so a folder must give another value.
std::string Record(const std::string& id, const std::string& reason) {
    return "{\"id\":\"" + id + "\",\"exit\":{\"reason\":\"" + reason + "\"}}";
}

TEST(ResultsFile, DoneIdsSkipStoppedRunsTornLinesAndOtherOutput) {
    // A failed run counts as done, so "b" is expected while the stopped "c" is not. The id 7 is a
    // number, not a text, and is skipped. "d" shows that reading goes on after bad lines.
    const std::string text = "synapses=35\n" + Record("a", "finished") + "\n" +
                             Record("b", "failed") + "\n" + Record("c", "stopped") + "\n" +
                             "{\"id\":7,\"exit\":{\"reason\":\"finished\"}}\n" +
                             "{\"exit\":{\"reason\":\"finished\"}}\n" + "not json {\n" +
                             Record("d", "finished") + "\n" + "{\"id\":\"e\",\"exit\":{\"rea";
    std::istringstream in(text);
    const auto ids = DoneRunIds(in);
    EXPECT_EQ(ids, (std::unordered_set<std::string>{"a", "b", "d"}));
}

TEST(ResultsFile, ACompleteLastLineCountsAndATornOneDoesNot) {
    std::istringstream whole(Record("a", "finished") + "\n");
    EXPECT_EQ(DoneRunIds(whole).size(), 1u);
    // Complete JSON but no line end: the write that made it did not finish.
    std::istringstream torn(Record("a", "finished"));
    EXPECT_EQ(DoneRunIds(torn).size(), 0u);
}

TEST(ResultsFile, AppendsAfterATornLineStartOnALineOfTheirOwn) {
    const std::string path = ::testing::TempDir() + "results_file_test.jsonl";
    std::ofstream(path, std::ios::binary) << Record("a", "finished") << "\n{\"id\":\"b\",\"ex";
    {
        ResultsFile file;
        ASSERT_EQ(file.Open(path), 0);
        ASSERT_EQ(file.Append(Record("c", "finished") + "\n"), 0);
    }
    // Had "c" been glued to the torn "b" line, neither would parse and "c" would be missing here.
    std::ifstream in(path);
    EXPECT_EQ(DoneRunIds(in), (std::unordered_set<std::string>{"a", "c"}));
    std::remove(path.c_str());
}

TEST(ResultsFile, LinesFromManyThreadsStayWhole) {
    const std::string path = ::testing::TempDir() + "results_file_threads.jsonl";
    // Appending keeps old content, so a leftover file could add ids to the count.
    std::remove(path.c_str());
    const std::string padding(3000, 'x');
    {
        ResultsFile file;
        ASSERT_EQ(file.Open(path), 0);
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&, t] {
                for (int i = 0; i < 200; ++i)
                    file.Append("{\"id\":\"" + std::to_string(t * 1000 + i) +
                                "\",\"exit\":{\"reason\":\"finished\"},\"p\":\"" + padding +
                                "\"}\n");
            });
        for (auto& t : threads) t.join();
    }
    std::ifstream in(path);
    // Thread t writes ids from t * 1000 to t * 1000 + 199, so none repeat: 4 * 200 = 800.
    EXPECT_EQ(DoneRunIds(in).size(), 800u);
    std::remove(path.c_str());
}

TEST(ResultsFile, AFolderIsNoResultsFile) {
    ResultsFile file;
    EXPECT_NE(file.Open(::testing::TempDir()), 0);
}

} // namespace
