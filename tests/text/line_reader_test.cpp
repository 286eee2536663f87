// Lines read through a descriptor, none longer than the limit: a longer one is skipped as it
// is read, wherever the reads' chunks happen to end.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "text/line_reader.h"

namespace {

// What the reader gives for `text` with lines of at most `max` bytes: each line, "<long>" for
// a skipped one.
std::vector<std::string> Read(const std::string& text, size_t max) {
    const int fd = memfd_create("lines", MFD_CLOEXEC);
    EXPECT_EQ(write(fd, text.data(), text.size()), ssize_t(text.size()));
    lseek(fd, 0, SEEK_SET);
    LineReader reader(fd, max);
    std::vector<std::string> got;
    std::string line;
    for (;;) {
        const LineReader::Got g = reader.Next(line);
        if (g == LineReader::Got::End || g == LineReader::Got::Error) break;
        got.push_back(g == LineReader::Got::TooLong ? "<long>" : line);
    }
    close(fd);
    return got;
}

TEST(LineReader, GivesEachLineAndSkipsTheLongOnes) {
    const std::string chunkAndMore(200000, 'a');
    struct Case {
        std::string text;
        size_t max;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"", 10, {}},
        {"\n", 10, {""}},
        {"a\nb\n", 10, {"a", "b"}},
        {"a\nb", 10, {"a", "b"}},          // the last line without its line end
        {"a\r\nb\r\n", 10, {"a\r", "b\r"}}, // a CR stays
        {"0123456789\n", 10, {"0123456789"}},
        {"0123456789x\nb\n", 10, {"<long>", "b"}},
        {"0123456789x", 10, {"<long>"}},
        // Longer than a read's chunk, with the line end in a later one.
        {chunkAndMore + "\nb\n" + chunkAndMore + "\nc", 1000, {"<long>", "b", "<long>", "c"}},
        {chunkAndMore + "\nb", chunkAndMore.size(), {chunkAndMore, "b"}},
        {chunkAndMore, chunkAndMore.size() - 1, {"<long>"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 20) + " max " + std::to_string(c.max));
        EXPECT_EQ(Read(c.text, c.max), c.lines);
    }
}

TEST(LineReader, AFailedReadIsAnError) {
    LineReader reader(-1, 10);
    std::string line;
    EXPECT_EQ(reader.Next(line), LineReader::Got::Error);
    EXPECT_EQ(reader.Error(), EBADF);
}

} // namespace
