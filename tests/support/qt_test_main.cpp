// GoogleTest main with the QApplication that widgets and charts need. Offscreen unless the caller
// chose a platform: ctest's discovery run gets no test environment, so it is set here. The
// offscreen screen is a desktop's (1920 by 1080 at 96 dots per inch) rather than the plugin's
// 800 by 800, so that the window starts at its design size as on a desktop; the tests of
// smaller screens fit the window onto them themselves.
//
// Every test has a configuration folder of its own, empty at its start ($XDG_CONFIG_HOME,
// inherited by the programs it starts): what the window remembers never comes from the user's
// own settings, never goes there, and never passes from one test to the next.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

std::string OffscreenConfig() {
    const char* tmp = std::getenv("TMPDIR");
    const std::string path = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") +
                             "/zarnlab-offscreen-" + std::to_string(getpid()) + ".json";
    if (FILE* file = std::fopen(path.c_str(), "w")) {
        std::fputs(R"({"screens": [{"name": "Desktop", "x": 0, "y": 0, "width": 1920,
 "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})",
                   file);
        std::fclose(file);
    }
    return path;
}

class FreshConfigFolders : public testing::EmptyTestEventListener {
public:
    explicit FreshConfigFolders(const QString& root) : root(root.toStdString()) {}
    void OnTestStart(const testing::TestInfo&) override {
        const std::string folder = root + "/" + std::to_string(++tests);
        setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    }

private:
    std::string root;
    int tests = 0;
};

} // namespace

int main(int argc, char** argv) {
    std::string config;
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        config = OffscreenConfig();
        setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).c_str(), 1);
    }
    const QTemporaryDir configFolders;
    if (!configFolders.isValid()) return 1;
    setenv("XDG_CONFIG_HOME", (configFolders.path() + QStringLiteral("/0")).toLocal8Bit().constData(), 1);
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new FreshConfigFolders(configFolders.path()));
    int status = 0;
    {
        QApplication application(argc, argv);
        QApplication::setApplicationName(QStringLiteral("ZarnLab"));
        QApplication::setApplicationDisplayName(QStringLiteral("ZarnLab"));
        status = RUN_ALL_TESTS();
    }
    if (!config.empty()) std::remove(config.c_str());
    return status;
}
