#pragma once
// A shown window of its own for each test, in a temporary program folder, with the small
// helpers that read and drive its widgets by their object names, and the probe for what a
// user cannot see.
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "tests/ui/window_probe.h"
#include "ui/base_window.h"
#include "workbench/workbench.h"

inline QString U(const char* utf8) { return QString::fromUtf8(utf8); }

inline std::string ReadAll(const QString& path) {
    std::ifstream in(path.toStdString(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ShownWindowTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        window = std::make_unique<BaseWindow>(state);
        WindowProbe(*window).SetPace(Pace());
        WindowProbe(*window).SetExeName((dir.path() + "/zarnlab").toStdString());
        window->Create();
        window->ShowCentred();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override { window.reset(); }
    WindowProbe Probe() const { return WindowProbe(*window); }
    // How the window's worker hands over progress; a fixture that paces its runs says so.
    virtual TrainingPace Pace() { return {}; }

    template <class T>
    T* Find(const char* name) const {
        T* found = window->findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    void Click(const char* name) { QTest::mouseClick(Find<QWidget>(name), Qt::LeftButton); }
    void Set(const char* edit, const char* text) { Find<QLineEdit>(edit)->setText(U(text)); }
    QString Label(const char* name) const { return Find<QLabel>(name)->text(); }
    // One tick of the window's timer, as the event loop delivers it.
    void Tick() { ASSERT_TRUE(QMetaObject::invokeMethod(Find<QObject>("Timer"), "timeout")); }
    // "Zastavit" (a click on the training button while a run is on).
    void Stop() { Click("ButtonNaucit"); }
    // Saves the network as the save button does, the file chosen in its dialog.
    void SaveNetworkAs(const QString& path) {
        OnNextModal([path](QWidget* modal) { ChooseInDialog(modal, path); });
        Click("BitBtnSave");
    }
    // Loads a network as the load button does, the file chosen in its dialog.
    void LoadNetwork(const QString& path) {
        OnNextModal([path](QWidget* modal) { ChooseInDialog(modal, path); });
        Click("BitBtnLoad");
    }

    QTemporaryDir dir;
    ProgramState state;
    std::unique_ptr<BaseWindow> window;
};
