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
