// Data files that are no regular files: the fill must refuse them at once instead of waiting
// for a writer that never comes (a FIFO) or reading without end (/dev/zero).
#include <sys/stat.h>
#include <unistd.h>

#include "workbench_fixture.h"

TEST_F(WorkbenchTest, DataFilesThatAreNoRegularFilesAreRefused) {
    Start();
    fs::current_path(dir);
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    // A hang is the fault: the alarm ends the test binary instead of letting it wait forever.
    alarm(120);
    for (const std::string name : {"fifo", "/dev/zero", "/dev/null"}) {
        SCOPED_TRACE(name);
        form.messages.clear();
        Fill("file=" + name);
        ASSERT_EQ(form.messages.size(), 1u);
        EXPECT_EQ(form.messages[0], Win1250("Nelze otevřít soubor '") + name + "'.");
        EXPECT_EQ(DataRows(), 1);
        EXPECT_EQ(Cell("X", 1), "");
    }
    alarm(0);
}
