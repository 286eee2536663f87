// GoogleTest main with the QApplication that widgets and charts need. Offscreen unless the caller
// chose a platform: ctest's discovery run gets no test environment, so it is set here.
#include <cstdlib>

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    testing::InitGoogleTest(&argc, argv);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZarnLab"));
    QApplication::setApplicationDisplayName(QStringLiteral("ZarnLab"));
    return RUN_ALL_TESTS();
}
