// SIGTERM and SIGINT to the window's process close it as its close button does: the program
// ends normally (status 0), leaving no temporary file, rather than dying at once.
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "tests/support/process.h"

namespace {

using namespace zarn_test;

// The signals that `pid` catches (its handlers are installed), from /proc.
bool Catches(pid_t pid, int signal) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("SigCgt:", 0) == 0)
            return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
    return false;
}

TEST(QuitSignal, TermAndIntCloseTheWindowAsItsCloseButtonDoes) {
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const fs::path folder = dir.path().toStdString();
        const fs::path program = folder / "zarnlab";
        fs::copy_file(ZARN_BIN_DIR "/zarnlab", program);
        const pid_t pid = Start(program.string(), {}, folder, folder);
        ASSERT_GT(pid, 0);
        // Waits for the handler itself, however long the start takes.
        QElapsedTimer clock;
        clock.start();
        int raw = 0;
        bool ready = false;
        while (!ready && clock.elapsed() < 60000 && waitpid(pid, &raw, WNOHANG) == 0) {
            ready = Catches(pid, SIGTERM) && Catches(pid, SIGINT);
            if (!ready) QTest::qWait(10);
        }
        ASSERT_TRUE(ready) << ReadAll(folder / ".stderr");
        kill(pid, signal);
        ASSERT_EQ(waitpid(pid, &raw, 0), pid);
        EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << raw;
        for (const auto& entry : fs::directory_iterator(folder))
            EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
    }
}

} // namespace
