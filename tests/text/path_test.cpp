// Path splitting and joining, and opening a file that must be a regular one.
#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/process.h"
#include "text/file_open.h"
#include "text/path.h"

namespace {

TEST(Path, SplitsJoinsAndResolves) {
    struct Case {
        const char *path, *dir, *name, *ini;
    };
    // The extension is sought in the last component only: the dot in a.b/c belongs to the
    // directory, so .ini is appended. A name such as .x counts as all extension and becomes .ini.
    const Case cases[] = {
        {"/a/b/c.txt", "/a/b", "c.txt", "/a/b/c.ini"},
        {"c.txt", ".", "c.txt", "c.ini"},
        {"/c", "/", "c", "/c.ini"},
        {"a.b/c", "a.b", "c", "a.b/c.ini"},
        {"a/.x", "a", ".x", "a/.ini"},
        {"", ".", "", ".ini"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExtractFileDir(c.path), c.dir) << c.path;
        EXPECT_EQ(ExtractFileName(c.path), c.name) << c.path;
        EXPECT_EQ(ChangeFileExt(c.path, ".ini"), c.ini) << c.path;
    }
    EXPECT_EQ(JoinPath("/a", "b"), "/a/b");
    EXPECT_EQ(JoinPath("/a/", "b"), "/a/b");
    EXPECT_EQ(JoinPath("/", "b"), "/b");
    EXPECT_EQ(ResolvePath("/d", "f.txt"), "/d/f.txt");
    EXPECT_EQ(ResolvePath("/d", "s/f.txt"), "/d/s/f.txt");
    EXPECT_EQ(ResolvePath("/d", "/abs.txt"), "/abs.txt");
    // Without a base directory the name stays as it is, and an empty name stays empty instead of
    // becoming the directory.
    EXPECT_EQ(ResolvePath("", "f.txt"), "f.txt");
    EXPECT_EQ(ResolvePath("/d", ""), "");
}

TEST(OpenRegularFile, OpensRegularFilesOnlyAndNeverWaits) {
    zarn_test::TempDir temp{"zarn_open"};
    const std::string dir = temp.Path().string();
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes it
    // before the size is read.
    std::ofstream(dir + "/f.txt") << "12345";
    // A plain blocking open of a FIFO for reading waits for a writer, and none comes here.
    ASSERT_EQ(mkfifo((dir + "/fifo").c_str(), 0600), 0);
    int64_t size = -1;
    const int fd = OpenRegularFile(dir + "/f.txt", &size);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(size, 5);
    close(fd);
    // A hang is the fault: the alarm ends the test binary instead of letting it wait.
    alarm(60);
    struct Case {
        std::string path;
        int err;
    };
    const Case cases[] = {{dir + "/missing", ENOENT}, {dir, EISDIR},
                          {dir + "/fifo", EINVAL},   {"/dev/zero", EINVAL}};
    for (const auto& c : cases) {
        // Cleared so that an error left by the case before cannot satisfy the check.
        errno = 0;
        EXPECT_EQ(OpenRegularFile(c.path), -1) << c.path;
        EXPECT_EQ(errno, c.err) << c.path;
    }
    // Cancels the alarm, which would otherwise end the process during a later test.
    alarm(0);
}

} // namespace
