// Whole-file replacement: the clean-up of temporary files that earlier saves left behind
// decides by the lock each save holds on its file, not by its process id, which says nothing
// about a saver in another pid namespace (a container, or another host sharing the folder).
#include "text/file_write.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "tests/support/process.h"

namespace {

namespace fs = std::filesystem;
using zarn_test::ReadAll;
using zarn_test::TempDir;
using zarn_test::WriteAll;

size_t TemporaryCount(const fs::path& dir) {
    size_t n = 0;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().extension() == ".tmp") ++n;
    return n;
}

// A pid that no process has here now, so that a clean-up by pid would take it for gone.
pid_t UnusedPid() {
    for (pid_t pid = 20000; pid > 300; --pid)
        if (kill(pid, 0) != 0 && errno == ESRCH) return pid;
    return 0;
}

// held_save in a new pid namespace, with its pid set to one unused here where the system lets
// us; its standard input and output are pipes.
struct HeldSave {
    pid_t pid = -1;
    int in = -1, out = -1;

    bool Start(const fs::path& target) {
        int toChild[2], fromChild[2];
        if (pipe(toChild) != 0 || pipe(fromChild) != 0) return false;
        const std::string script =
            "echo " + std::to_string(UnusedPid() - 1) +
            " > /proc/sys/kernel/ns_last_pid 2>/dev/null; " ZARN_BIN_DIR "/held_save '" +
            target.string() + "'";
        pid = fork();
        if (pid == 0) {
            dup2(toChild[0], 0);
            dup2(fromChild[1], 1);
            close(toChild[1]);
            close(fromChild[0]);
            execlp("unshare", "unshare", "--pid", "--fork", "--mount-proc", "sh", "-c",
                   script.c_str(), nullptr);
            _exit(127);
        }
        close(toChild[0]);
        close(fromChild[1]);
        in = toChild[1];
        out = fromChild[0];
        return pid > 0;
    }
    // Its first line, "<pid> ready", once its temporary file exists; a generous limit only
    // against a hang.
    std::string ReadyLine() {
        std::string line;
        pollfd p{out, POLLIN, 0};
        char c;
        while (poll(&p, 1, 120000) > 0 && read(out, &c, 1) == 1 && c != '\n') line += c;
        return line;
    }
    // Lets it finish its save; gives its status and what it printed after the ready line.
    int Finish(std::string& said) {
        close(in);
        char buffer[256];
        ssize_t n;
        while ((n = read(out, buffer, sizeof buffer)) > 0) said.append(buffer, size_t(n));
        close(out);
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
};

bool PidNamespacesPermitted(std::string& why) {
    const int status = std::system("unshare --pid --fork --mount-proc true >/dev/null 2>&1");
    if (status == 0) return true;
    why = "'unshare --pid --fork --mount-proc' is not permitted here (it needs root or user "
          "namespaces; status " + std::to_string(status) + "): a save in a second pid namespace "
          "cannot be tested";
    return false;
}

// A save in another pid namespace keeps its temporary file while a save here cleans the same
// folder, and finishes; its pid, unknown here, does not make its file look stale.
TEST(StaleTemporaries, ASaveInAnotherPidNamespaceKeepsItsFileWhileAnotherSaveCleansUp) {
    std::string why;
    if (!PidNamespacesPermitted(why)) GTEST_SKIP() << why;
    TempDir dir;
    HeldSave other;
    ASSERT_TRUE(other.Start(dir.Path() / "theirs.ini"));
    const std::string ready = other.ReadyLine();
    ASSERT_NE(ready.find("ready"), std::string::npos) << ready;
    ASSERT_EQ(TemporaryCount(dir.Path()), 1u);
    // Its pid in its own namespace, which here names another process or none.
    std::printf("held save runs as pid %s in its namespace\n", ready.c_str());

    EXPECT_EQ(ReplaceFileContent((dir.Path() / "ours.ini").string(), "ours\n"), 0);
    EXPECT_EQ(TemporaryCount(dir.Path()), 1u);
    std::string said;
    EXPECT_EQ(other.Finish(said), 0) << said;
    EXPECT_EQ(ReadAll(dir.Path() / "theirs.ini"), "saved\n");
    EXPECT_EQ(ReadAll(dir.Path() / "ours.ini"), "ours\n");
    EXPECT_EQ(TemporaryCount(dir.Path()), 0u);
}

// A temporary file of ours that nothing holds goes, whatever pid its name carries (here that
// of a process that runs: this one, and pid 1); one held by a save stays, as does a file whose
// name is not one of ours.
TEST(StaleTemporaries, AFileThatNoSaveHoldsGoesWhateverItsPid) {
    TempDir dir;
    const fs::path ownPid = dir.Path() / (".a.ini." + std::to_string(getpid()) + "-1-2.tmp");
    const fs::path pidOne = dir.Path() / ".b.ini.1-1-2.tmp";
    const fs::path held = dir.Path() / ".c.ini.1-3-4.tmp";
    const fs::path foreign = dir.Path() / ".other.123.tmp";
    for (const fs::path& p : {ownPid, pidOne, held, foreign}) WriteAll(p, "half");
    const int holder = open(held.c_str(), O_RDWR | O_CLOEXEC);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    ASSERT_EQ(fcntl(holder, F_OFD_SETLK, &lock), 0);
    EXPECT_EQ(ReplaceFileContent((dir.Path() / "net.ini").string(), "x"), 0);
    EXPECT_FALSE(fs::exists(ownPid));
    EXPECT_FALSE(fs::exists(pidOne));
    EXPECT_TRUE(fs::exists(held));
    EXPECT_TRUE(fs::exists(foreign));
    close(holder);
}

} // namespace
