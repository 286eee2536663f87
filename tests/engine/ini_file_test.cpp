// The INI file object: what reads back, where writes land, and what a save may never do to the
// file it replaces.
#include "engine/ini_file.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/process.h"
#include "text/cp1250.h"
#include "text/error.h"

namespace fs = std::filesystem;

namespace {

// Tests an INI file object through real files in a temporary folder that each test gets for
// itself. Most tests put bytes on disk, open an IniFile on the path, queue changes with
// WriteString, save them with UpdateFile and compare the file byte for byte. Reads are checked
// against the file and against changes not yet saved. The refusal tests expect a ZarnError, from
// WriteString for text the format cannot hold and from UpdateFile for a path that cannot be
// written, and then check that the disk is as it was.
class IniFileTest : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return (dir / name).string(); }
    static void Write(const std::string& path, const std::string& bytes) {
        zarn_test::WriteAll(path, bytes);
    }
    static std::string Read(const std::string& path) { return zarn_test::ReadAll(path); }
    // Every entry of the folder: a failed save must leave nothing behind.
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
        // A directory iterator gives its entries in no set order, so they are sorted to compare
        // with a literal list. The listing does not go into subfolders.
        std::sort(names.begin(), names.end());
        return names;
    }

    // Must stay declared above dir: members are initialised in order of declaration, and dir takes
    // its path from temp.
    zarn_test::TempDir temp{"zarn_ini"};
    fs::path dir = temp.Path();
};

struct Write3 {
    const char* section;
    const char* key;
    const char* value;
};

// One file before, the writes made on it in order through a single object, and the exact bytes
// expected after one save. The line ends in the expected text matter: a new file gets CR LF, an
// existing one keeps its own.
struct WriteCase {
    const char* what;
    const char* before;  // nullptr: no file
    std::vector<Write3> writes;
    const char* after;
};

TEST_F(IniFileTest, WritesLandWhereTheRulesPutThem) {
    const WriteCase cases[] = {
        {"a new file gets the section and CR LF line ends", nullptr,
         {{"S", "a", "1"}, {"S", "b", "2"}},
         "[S]\r\na=1\r\nb=2\r\n"},
        {"a value is replaced in place; the key keeps its spelling, other lines their bytes",
         "; note\n[S]\n Alpha = old \nb=2\n",
         {{"s", "ALPHA", "new"}},
         "; note\n[S]\nAlpha=new\nb=2\n"},
        {"a new key goes after the section's last line, before the blank line and the next "
         "section; the file's LF line ends are kept",
         "[A]\nx=1\n\n[B]\ny=2\n",
         {{"A", "z", "3"}},
         "[A]\nx=1\nz=3\n\n[B]\ny=2\n"},
        {"a missing section goes to the end; a last line without a line end gets one",
         "[A]\r\nx=1",
         {{"B", "k", "v"}},
         "[A]\r\nx=1\r\n[B]\r\nk=v\r\n"},
        {"a key written twice is added once, with the last value",
         "[S]\n",
         {{"S", "k", "1"}, {"S", "K", "2"}},
         "[S]\nk=2\n"},
        {"a key of the file written twice keeps its place",
         "[S]\nk=0\nm=1\n",
         {{"S", "k", "1"}, {"S", "k", "2"}},
         "[S]\nk=2\nm=1\n"},
        {"only the first of two sections of one name receives keys",
         "[S]\na=1\n[T]\n[s]\na=9\n",
         {{"S", "a", "2"}, {"S", "b", "3"}},
         "[S]\na=2\nb=3\n[T]\n[s]\na=9\n"},
        {"letter case of Windows-1250 capitals does not matter",
         "[\xC8\x8A]\n\xC8=1\n",
         {{"\xE8\x9A", "\xE8", "2"}},
         "[\xC8\x8A]\n\xC8=2\n"},
        {"a section with only its header gets the key right after it",
         "[A]\n\n\n[B]\n",
         {{"A", "k", "v"}},
         "[A]\nk=v\n\n\n[B]\n"},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::string path = Path("case.ini");
        // Every case uses the same name, so the file of the case before has to go; otherwise a
        // case with a null `before` would start from old content. Removing a file that is not
        // there is no error.
        fs::remove(path);
        if (c.before) Write(path, c.before);
        IniFile ini(path);
        // All writes are queued before the one save, which is what the cases with a repeated key
        // rely on: k=1 and then K=2 must come out as the single line k=2, with the first spelling
        // and the last value.
        for (const Write3& w : c.writes) ini.WriteString(w.section, w.key, w.value);
        ini.UpdateFile();
        EXPECT_EQ(Read(path), c.after);
    }
}

struct ReadCase {
    const char* what;
    const char* content;
    const char* section;
    const char* key;
    // A marker that no case has as a real value, so a key present but empty (expected "") can be
    // told from a key that was not found.
    const char* expected;  // "<default>" when the default comes back
};

TEST_F(IniFileTest, ReadsValuesByTheRules) {
    const ReadCase cases[] = {
        {"blanks at both ends are trimmed", "[S]\nk= \t a b \t \n", "S", "k", "a b"},
        {"keys and sections match in any letter case", "[Neuron Network]\nNEURON1-0=5\n",
         "NEURON NETWORK", "neuron1-0", "5"},
        {"CR LF line ends", "[S]\r\nk=v\r\nm=w\r\n", "S", "m", "w"},
        {"lone CR line ends", "[S]\rk=v\rm=w", "S", "m", "w"},
        {"the value runs from the first =", "[S]\nk=a=b\n", "S", "k", "a=b"},
        {"the first of two equal keys counts", "[S]\nk=1\nK=2\n", "S", "k", "1"},
        {"an empty value is not the default", "[S]\nk=\n", "S", "k", ""},
        {"a missing key gives the default", "[S]\nk=1\n", "S", "m", "<default>"},
        {"a missing section gives the default", "[T]\nk=1\n", "S", "k", "<default>"},
        {"a key of another section is not found", "[T]\nk=1\n[S]\n", "S", "k", "<default>"},
        {"a key before every section is not found", "k=1\n[S]\n", "S", "k", "<default>"},
        {"a later section of the same name is not read", "[S]\n[S]\nk=1\n", "S", "k",
         "<default>"},
        {"bytes pass unchanged", "[S]\nk=\xE8\xA4\x9A\n", "S", "k", "\xE8\xA4\x9A"},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::string path = Path("read.ini");
        Write(path, c.content);
        IniFile ini(path);
        EXPECT_EQ(ini.ReadString(c.section, c.key, "<default>"), c.expected);
    }
}

TEST_F(IniFileTest, LongValuesReadWholeAndWritesReadBackBeforeAndAfterTheSave) {
    // The piece is 13 characters long, so the loop stops after 231 of them, at 3003 characters. A
    // read that cut values at a smaller fixed size would fail the comparison.
    std::string longValue;
    while (longValue.size() < 3000) longValue += "0.1234567891,";
    std::string path = Path("long.ini");
    Write(path, "[S]\nk=" + longValue + "\n");
    EXPECT_EQ(IniFile(path).ReadString("S", "k", ""), longValue);

    IniFile ini(path);
    ini.WriteString("S", "k", longValue + "9");
    ini.WriteString("S", "new", " padded ");
    // Nothing is saved yet: a queued write must already be visible to reads, trimmed and matched
    // in any letter case just as if it came from the file.
    EXPECT_EQ(ini.ReadString("S", "k", ""), longValue + "9");
    EXPECT_EQ(ini.ReadString("s", "NEW", ""), "padded");
    ini.UpdateFile();
    // A second object, so that the values come from the disk and not from what the first one holds
    // in memory.
    IniFile again(path);
    EXPECT_EQ(again.ReadString("S", "k", ""), longValue + "9");
    EXPECT_EQ(again.ReadString("S", "new", ""), "padded");
}

TEST_F(IniFileTest, MissingOrUnreadableFileReadsEmpty) {
    IniFile missing(Path("none.ini"));
    EXPECT_EQ(missing.ReadString("S", "k", "d"), "d");
    IniFile folder(dir.string());
    EXPECT_EQ(folder.ReadString("S", "k", "d"), "d");
}

// SameKey is the file's own match of keys: what it calls one key, a read finds under either
// spelling, ASCII and Windows-1250 capitals alike; what it keeps apart, a read does too.
TEST_F(IniFileTest, SameKeyIsTheMatchThatReadsUse) {
    // The pairs differ by 0x20 for \xDA and \xFA but by 0x10 for \x8A and \x9A, so one fixed
    // offset cannot fold them all. \xD7 and \xF7 are also 0x20 apart yet are signs, not letters,
    // and must stay distinct.
    const struct {
        const char *inFile, *asked;
        bool same;
    } cases[] = {
        {"Momentum", "MOMENTUM", true}, {"\xDAtlum", "\xFAtlum", true}, // Útlum, útlum
        {"\x8A", "\x9A", true},        {"\xD7", "\xF7", false},         // Š š; × ÷
        {"a", "b", false},              {"ab", "a", false},
    };
    const std::string path = Path("keys.ini");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.inFile);
        EXPECT_EQ(IniFile::SameKey(c.inFile, c.asked), c.same);
        // Asked both ways round, since the match must not depend on which spelling is in the file.
        EXPECT_EQ(IniFile::SameKey(c.asked, c.inFile), c.same);
        Write(path, std::string("[S]\n") + c.inFile + "=v\n");
        EXPECT_EQ(IniFile(path).ReadString("S", c.asked, "d"), c.same ? "v" : "d");
    }
}

TEST_F(IniFileTest, NewFileGets0644LessTheUmask) {
    // 0644 without the bits of 027 leaves 0640. The umask belongs to the whole process, so it is
    // put back before the first assertion that could leave the test early.
    mode_t old = umask(027);
    std::string path = Path("new.ini");
    IniFile ini(path);
    ini.WriteString("S", "k", "v");
    ini.UpdateFile();
    umask(old);
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also carries.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(IniFileTest, SaveKeepsTheFilesMode) {
    std::string path = Path("mode.ini");
    Write(path, "[S]\nk=1\n");
    // A mode unlike the 0644 that a new file gets under the common umask 022, so a save that
    // replaced the file without carrying its mode over would show.
    ASSERT_EQ(chmod(path.c_str(), 0604), 0);
    IniFile ini(path);
    ini.WriteString("S", "k", "2");
    ini.UpdateFile();
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0604u);
    EXPECT_EQ(Read(path), "[S]\nk=2\n");
}

TEST_F(IniFileTest, SymbolicLinkIsWrittenThrough) {
    fs::create_directory(dir / "real");
    std::string target = Path("real/net.ini");
    Write(target, "[S]\nk=1\n");
    std::string link = Path("link.ini");
    // A relative target is resolved from the link's own folder, not from the working directory,
    // and the save has to follow it the same way.
    fs::create_symlink("real/net.ini", link);  // relative, as users make them

    IniFile ini(link);
    EXPECT_EQ(ini.ReadString("S", "k", ""), "1");
    ini.WriteString("S", "k", "2");
    ini.UpdateFile();

    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Read(target), "[S]\nk=2\n");
    // Replacing the link itself by a regular file would pass a plain read through it, hence the
    // checks on the link, on the target and on the folder's entries.
    EXPECT_EQ(Entries(), (std::vector<std::string>{"link.ini", "real"}));

    // A dangling link: the save creates its target.
    std::string dangling = Path("dangling.ini");
    fs::create_symlink("real/fresh.ini", dangling);
    IniFile fresh(dangling);
    fresh.WriteString("S", "k", "3");
    fresh.UpdateFile();
    EXPECT_TRUE(fs::is_symlink(dangling));
    // CR LF here, unlike the LF kept above, because the target did not exist and the new-file rule
    // applies.
    EXPECT_EQ(Read(Path("real/fresh.ini")), "[S]\r\nk=3\r\n");
}

// A refused save names the file, leaves it as it was and leaves no temporary file.
void ExpectRefused(IniFile& ini, const std::string& path) {
    try {
        ini.UpdateFile();
        // Reached only when the save returns normally. An exception of another type is not caught
        // here and fails the test by itself.
        ADD_FAILURE() << "the save was not refused";
    } catch (const ZarnError& e) {
        std::string text = e.what();
        // rfind with position 0 matches only at the start, so this is a prefix test: the reason
        // after the path may vary with the cause of the refusal.
        EXPECT_EQ(text.rfind("Nelze zapsat soubor '" + path + "'.", 0), 0u) << text;
    }
}

// A key or value that the file cannot hold refuses the write with its reason, in Czech as
// zarnlab-cli prints it; the window shows the same message translated.
TEST_F(IniFileTest, AKeyOrValueTheFileCannotHoldIsRefusedWithItsReason) {
    const std::string path = Path("keys.ini");
    // The reason names the key even where the section is at fault, as with "S]". A line end in the
    // key is reported with the line-end text, not as an invalid name.
    const struct {
        const char *section, *key, *value;
        const char* reason; // UTF-8
    } cases[] = {
        {"S", "k", "a\nb", " (konec řádku v hodnotě klíče k)"},
        {"S", "k\r", "v", " (konec řádku v hodnotě klíče k\r)"},
        {"S", "k=1", "v", " (neplatný název sekce nebo klíče k=1)"},
        {"S]", "k", "v", " (neplatný název sekce nebo klíče k)"},
        {"S", " ", "v", " (neplatný název sekce nebo klíče  )"},
        {"S", "[k", "v", " (neplatný název sekce nebo klíče [k)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        IniFile ini(path);
        try {
            ini.WriteString(c.section, c.key, c.value);
            ADD_FAILURE() << "written";
        } catch (const ZarnError& e) {
            // The expected reason is converted because what() carries Windows-1250 bytes, while
            // the table is in UTF-8.
            EXPECT_EQ(std::string(e.what()), "Nelze zapsat soubor '" + path + "'." + Win1250(c.reason));
            EXPECT_FALSE(e.message.Empty());
        }
    }
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(IniFileTest, ReadOnlyFileIsRefusedEvenForRoot) {
    std::string path = Path("ro.ini");
    Write(path, "[S]\nk=1\n");
    // Root passes the permission check when opening a file, and replacing a file by renaming needs
    // only a writable folder. The refusal therefore has to come from looking at the mode, not from
    // a failed open.
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    IniFile ini(path);
    ini.WriteString("S", "k", "2");
    ExpectRefused(ini, path);
    EXPECT_EQ(Read(path), "[S]\nk=1\n");
    EXPECT_EQ(Entries(), std::vector<std::string>{"ro.ini"});
}

TEST_F(IniFileTest, MissingFolderAndFolderAsFileAreRefused) {
    std::string inMissing = Path("nofolder/x.ini");
    IniFile a(inMissing);
    a.WriteString("S", "k", "1");
    ExpectRefused(a, inMissing);
    // A save may create the file but not the folders leading to it.
    EXPECT_FALSE(fs::exists(dir / "nofolder"));

    fs::create_directory(dir / "folder.ini");
    IniFile b(Path("folder.ini"));
    b.WriteString("S", "k", "1");
    ExpectRefused(b, Path("folder.ini"));
    EXPECT_TRUE(fs::is_directory(dir / "folder.ini"));
}

TEST_F(IniFileTest, WriteFailingMidwayLeavesTheOldFileAndNoTemporaryFile) {
    std::string path = Path("big.ini");
    Write(path, "[S]\nk=old\n");
    IniFile ini(path);
    ini.WriteString("S", "k", std::string(100000, '7'));

    // A file-size limit makes the write fail after the temporary file exists.
    struct rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default SIGXFSZ ends the process. Ignored, it lets the write past the limit fail with an
    // error that the save can report.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // 4096 bytes is far below the 100000 of the value, so the write cannot finish. Only the soft
    // limit is lowered, since an ordinary process could not raise a lowered hard limit again.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    ExpectRefused(ini, path);
    // Limit and signal handling are process-wide and would break later tests. ExpectRefused uses
    // only non-fatal checks, so a failed expectation there still reaches these two lines.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(Read(path), "[S]\nk=old\n");
    EXPECT_EQ(Entries(), std::vector<std::string>{"big.ini"});
}

TEST_F(IniFileTest, TextsThatWouldNotReadBackAreRefusedBeforeAnythingIsWritten) {
    std::string path = Path("t.ini");
    Write(path, "[S]\nk=1\n");
    IniFile ini(path);
    // Stored as it is, the first value would read back as k=a followed by a separate key Network
    // with the value 9-9.
    const Write3 bad[] = {{"S", "k", "a\nNetwork=9-9"}, {"S", "k", "a\rb"}, {"S]", "k", "v"},
                          {"S", "k=x", "v"},            {"S", " ", "v"},    {"S", "[k", "v"}};
    for (const Write3& w : bad) {
        SCOPED_TRACE(w.value);
        EXPECT_THROW(ini.WriteString(w.section, w.key, w.value), ZarnError);
    }
    // The same object is saved after the refusals: none of the refused writes may have stayed
    // queued, so this save succeeds and changes no byte.
    ini.UpdateFile();
    EXPECT_EQ(Read(path), "[S]\nk=1\n");
}

} // namespace
