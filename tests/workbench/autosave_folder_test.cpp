// Where Autosave.ini goes: beside the program when its folder can be written, else in the
// user's data folder.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include "workbench/files/autosave_folder.h"

namespace fs = std::filesystem;

namespace {

// A table test of the pure choice: the facts are handed in, so no folder or environment variable
// is touched here.
TEST(AutosaveFolderTest, ChoosesTheProgramFolderOrTheDataFolder) {
    struct Case {
        const char* what;
        // In order: the program folder exists, it can be written, the value of XDG_DATA_HOME, the
        // home folder. An empty string stands for a variable that is not set.
        AutosaveFolderFacts facts;
        const char* expected;
    };
    // The data folder is chosen only for a program folder that exists and is read-only. An
    // absolute XDG_DATA_HOME wins over the home folder, and a trailing slash must not be doubled:
    // "/x/data/" gives "/x/data/zarnlab".
    const Case cases[] = {
        {"writable program folder", {true, true, "/x/data", "/home/u"}, "/opt/zl"},
        {"missing program folder: the save reports it", {false, false, "/x/data", "/home/u"},
         "/opt/zl"},
        {"read-only, XDG_DATA_HOME set", {true, false, "/x/data", "/home/u"}, "/x/data/zarnlab"},
        {"read-only, XDG_DATA_HOME with a slash", {true, false, "/x/data/", "/home/u"},
         "/x/data/zarnlab"},
        {"read-only, XDG_DATA_HOME unset", {true, false, "", "/home/u"},
         "/home/u/.local/share/zarnlab"},
        {"read-only, XDG_DATA_HOME relative is ignored", {true, false, "data", "/home/u"},
         "/home/u/.local/share/zarnlab"},
        {"read-only, home with a slash", {true, false, "", "/home/u/"},
         "/home/u/.local/share/zarnlab"},
        {"read-only, no home at all", {true, false, "", ""}, "/opt/zl"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseAutosaveFolder("/opt/zl", c.facts), c.expected) << c.what;
}

class AutosaveFolderFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        root = fs::temp_directory_path() / ("zarn_autosave_" + std::to_string(getpid()));
        fs::create_directories(root / "bin");
        const char* xdg = getenv("XDG_DATA_HOME");
        // The text is copied before setenv, which may invalidate the pointer from getenv. The flag
        // tells a variable that was unset from one set to an empty string, so TearDown can restore
        // either.
        if (xdg) oldXdg = xdg, hadXdg = true;
        // Keeps the tests out of the user's real data folder. "data" is only named, not created,
        // so a test can tell whether the code under test made it.
        setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    }
    void TearDown() override {
        if (hadXdg)
            setenv("XDG_DATA_HOME", oldXdg.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        // Entries of a 0555 folder cannot be removed by an ordinary user, so the write permission
        // returns before the tree is deleted.
        chmod((root / "bin").c_str(), 0755);
        fs::remove_all(root);
    }
    fs::path root;
    std::string oldXdg;
    bool hadXdg = false;
};

TEST_F(AutosaveFolderFileTest, AWritableOrMissingProgramFolderIsKeptAndNothingIsCreated) {
    EXPECT_EQ(AutosaveFolder((root / "bin").string()), (root / "bin").string());
    EXPECT_EQ(AutosaveFolder((root / "gone").string()), (root / "gone").string());
    EXPECT_FALSE(fs::exists(root / "data"));
}

TEST_F(AutosaveFolderFileTest, AReadOnlyProgramFolderGivesTheDataFolderCreatedPrivate) {
    if (geteuid() == 0) GTEST_SKIP() << "root can write into any folder";
    chmod((root / "bin").c_str(), 0555);
    const std::string folder = AutosaveFolder((root / "bin").string());
    EXPECT_EQ(folder, (root / "data" / "zarnlab").string());
    struct stat info{};
    ASSERT_EQ(stat(folder.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // The mask leaves out the file type bits; 0700 gives access to the owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

// A data folder that cannot be made says why: the reason of the mkdir that failed, not the
// "No such file or directory" of a save into it.
TEST_F(AutosaveFolderFileTest, ADataFolderThatCannotBeMadeGivesMkdirsReason) {
    std::ofstream((root / "file").string()) << "x";
    EXPECT_EQ(MakeDataFolder((root / "file" / "zarnlab").string()), ENOTDIR);
    // The path itself is a regular file. mkdir would report EEXIST for it, yet the expected reason
    // is ENOTDIR.
    EXPECT_EQ(MakeDataFolder((root / "file").string()), ENOTDIR);
    // Neither level exists yet: the missing parent is made too, and 0 means success.
    EXPECT_EQ(MakeDataFolder((root / "new" / "zarnlab").string()), 0);
    EXPECT_TRUE(fs::is_directory(root / "new" / "zarnlab"));
    if (geteuid() == 0) GTEST_SKIP() << "root can write into any folder: the read-only case "
                                        "of the program and data folders cannot be made here";
    // With a writable program folder no data folder would be tried, and err would say nothing
    // about mkdir.
    chmod((root / "bin").c_str(), 0555);
    setenv("XDG_DATA_HOME", (root / "file").c_str(), 1);
    int err = 0;
    AutosaveFolder((root / "bin").string(), &err);
    EXPECT_EQ(err, ENOTDIR);
    fs::create_directories(root / "ro");
    chmod((root / "ro").c_str(), 0555);
    setenv("XDG_DATA_HOME", (root / "ro").c_str(), 1);
    AutosaveFolder((root / "bin").string(), &err);
    // err still held ENOTDIR from the call before, so EACCES shows that the second failure was
    // written over it.
    EXPECT_EQ(err, EACCES);
}

} // namespace
