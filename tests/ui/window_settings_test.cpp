// What the window remembers from one session to the next: each item back in the next session,
// the recent files' rules, settings files that a newer version wrote or that cannot be read,
// --reset-settings, and a first start that looks as it always did. Every test has a
// configuration folder of its own (tests/support/qt_test_main.cpp).
#include <memory>
#include <ostream>
#include <string>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QSlider>
#include <QTabBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "tests/support/process.h"
#include "tests/ui/test_support.h"
#include "tests/ui/window_probe.h"
#include "ui/base_window.h"
#include "ui/file_to_save.h"
#include "ui/window_settings.h"
#include "workbench/form/start_values.h"
#include "workbench/workbench.h"

void PrintTo(const RecentFile& file, std::ostream* out) {
    *out << (file.kind == RecentFileKind::Network ? "network " : "data ") << file.path.toStdString();
}

namespace {

QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// An empty file named `name` in `dir`, its absolute path.
QString Touch(const QTemporaryDir& dir, const QString& name) {
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    return path;
}

// A data file's series of 40 rows, X TAB Y.
QByteArray Series() {
    QByteArray rows;
    for (int x = 1; x <= 40; ++x) rows += QByteArray::number(x) + '\t' + QByteArray::number(x % 7) + '\n';
    return rows;
}

WindowSettings& Settings() {
    return WindowSettings::Shared();
}

QList<RecentFile> Recent() {
    return Settings().RecentFiles();
}

// Sessions of the window one after another, each started as the program starts it (Create,
// then ShowWindowAsLastClosed) and closed as its close button closes it.
class RememberingTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(programDir.isValid()); }
    void TearDown() override { Close(); }

    void Start(bool remembering = true) {
        Close();
        state = std::make_unique<ProgramState>();
        window = std::make_unique<BaseWindow>(*state);
        WindowProbe(*window).SetExeName((programDir.path() + "/zarnlab").toStdString());
        window->Create();
        if (remembering)
            ShowWindowAsLastClosed(*window);
        else
            window->ShowCentred();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void Close() {
        if (!window) return;
        window->close();
        window.reset();
        state.reset();
    }

    template <class T>
    T* Find(const char* name) const {
        T* found = window->findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QString Text(const char* edit) const { return Find<QLineEdit>(edit)->text(); }
    void Click(const char* name) { QTest::mouseClick(Find<QWidget>(name), Qt::LeftButton); }
    // Clicks `button` and confirms `path` in the dialog that it opens.
    void ChooseThrough(const char* button, const QString& path) {
        OnNextModal([path](QWidget* modal) { ChooseInDialog(modal, path); });
        Click(button);
    }
    // The folder that the dialog opened by `button` shows first (the dialog is cancelled).
    QString FolderShownBy(const char* button) {
        QString shown;
        OnNextModal([&shown](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            shown = dialog->directory().absolutePath();
            dialog->reject();
        });
        Click(button);
        return shown;
    }
    QString ShownTab() const {
        const QTabBar* tabs = Find<QTabBar>("ChartTabs");
        return tabs->tabText(tabs->currentIndex());
    }

    QTemporaryDir programDir;
    std::unique_ptr<ProgramState> state;
    std::unique_ptr<BaseWindow> window;
};

// ---- each item comes back in the next session

TEST_F(RememberingTest, EachDialogStartsInTheFolderWhereItLastConfirmedAFile) {
    QTemporaryDir networks, data, pictures;
    Start();
    // A first start: the network dialogs start where the automatic save goes.
    EXPECT_EQ(FolderShownBy("BitBtnLoad"), programDir.path());
    ChooseThrough("BitBtnSave", networks.filePath(QStringLiteral("a351")));
    ASSERT_TRUE(QFile::exists(networks.filePath(QStringLiteral("a351.ini"))));
    ChooseThrough("BitBtnLoad", networks.filePath(QStringLiteral("a351.ini")));
    const QString table = data.filePath(QStringLiteral("series.txt"));
    WriteBytes(table, Series());
    ChooseThrough("ButtonSoubor", table);
    EXPECT_EQ(Text("EditFce"), QStringLiteral("file=series.txt"));
    // A save dialog of the views', by its name.
    OnNextModal([&](QWidget* modal) { ChooseInDialog(modal, pictures.filePath(QStringLiteral("chart.png"))); });
    EXPECT_EQ(AskFileToSave(window.get(), "ChartSaveDialog", QStringLiteral("Uložit graf"),
                            {{QStringLiteral("PNG (*.png)"), QStringLiteral("png")}}),
              pictures.filePath(QStringLiteral("chart.png")));

    Start();
    EXPECT_EQ(FolderShownBy("BitBtnLoad"), networks.path());
    EXPECT_EQ(FolderShownBy("BitBtnSave"), networks.path());
    EXPECT_EQ(FolderShownBy("ButtonSoubor"), data.path());
    QString shown;
    OnNextModal([&shown](QWidget* modal) {
        shown = qobject_cast<QFileDialog*>(modal)->directory().absolutePath();
        static_cast<QDialog*>(modal)->reject();
    });
    EXPECT_TRUE(AskFileToSave(window.get(), "ChartSaveDialog", QStringLiteral("Uložit graf"),
                              {{QStringLiteral("PNG (*.png)"), QStringLiteral("png")}})
                    .isEmpty());
    EXPECT_EQ(shown, pictures.path());
    // A cancelled dialog remembers nothing new; a folder that is gone is not offered.
    EXPECT_EQ(Settings().LastFolder(QStringLiteral("OpenDialog")), networks.path());
    Settings().SetLastFolder(QStringLiteral("OpenDialog"), networks.filePath(QStringLiteral("gone")));
    EXPECT_EQ(Settings().LastFolder(QStringLiteral("OpenDialog")), QString());
    EXPECT_EQ(FolderShownBy("BitBtnLoad"), programDir.path());
}

TEST_F(RememberingTest, ThePlaceSizeAndChartTabComeBackButNeverTheFormsValues) {
    Start();
    const QRect free = window->screen()->availableGeometry();
    window->resize(window->minimumSize().width() + 7, window->minimumSize().height());
    // Below the free area's top by more than a title bar: Qt moves a restored window whose
    // title bar (of the style's height) would not be on the screen.
    const QPoint place = free.topLeft() + QPoint(3, 40);
    window->move(place);
    ASSERT_TRUE(WaitUntil([&] { return window->pos() == place; }));
    Find<QTabBar>("ChartTabs")->setCurrentIndex(2);
    const QString tab = ShownTab();
    const QRect closedAt = window->geometry();
    // Values the user typed: a session of their own.
    Find<QLineEdit>("EditNet")->setText(QStringLiteral("2-3-1"));
    Click("ButtonBuild");
    Find<QLineEdit>("EditFce")->setText(QStringLiteral("y=cos(x)"));
    Find<QLineEdit>("EditPocet")->setText(QStringLiteral("77"));

    Start();
    EXPECT_EQ(window->geometry(), closedAt);
    EXPECT_EQ(ShownTab(), tab);
    EXPECT_TRUE(Find<QWidget>("HorizonChart")->isVisible());
    EXPECT_EQ(Text("EditNet"), QLatin1String(FormStart.shape));
    EXPECT_EQ(Text("EditFce"), QLatin1String(FormStart.function));
    EXPECT_EQ(Text("EditPocet"), QLatin1String(FormStart.cycles));

    // Maximised it comes back maximised, and its place before that with it.
    window->showMaximized();
    ASSERT_TRUE(WaitUntil([&] { return window->isMaximized(); }));
    Start();
    EXPECT_TRUE(window->isMaximized());
    window->showNormal();
    EXPECT_TRUE(WaitUntil([&] { return window->geometry() == closedAt; }))
        << window->geometry().x() << "," << window->geometry().y() << " "
        << window->geometry().width() << "x" << window->geometry().height();
}

// A first start, nothing remembered, shows the start-up values at the place and size of the
// window as it always started; a remembered window too big for the screen is fitted onto it.
TEST_F(RememberingTest, AFirstStartLooksAsItAlwaysDidAndATooLargeWindowIsFitted) {
    Start(false);
    const QRect centred = window->geometry();
    Close();
    ASSERT_FALSE(QFile::exists(WindowSettings::FilePath()));

    Start();
    EXPECT_EQ(window->geometry(), centred);
    EXPECT_EQ(ShownTab(), Find<QTabBar>("ChartTabs")->tabText(0));
    EXPECT_EQ(Text("EditNet"), QLatin1String(FormStart.shape));
    EXPECT_EQ(Text("EditFce"), QLatin1String(FormStart.function));
    EXPECT_EQ(Text("EditOd"), QLatin1String(FormStart.from));
    EXPECT_EQ(Text("EditDo"), QLatin1String(FormStart.to));
    EXPECT_EQ(Text("EditPo"), QLatin1String(FormStart.step));
    EXPECT_EQ(Text("EditPocet"), QLatin1String(FormStart.cycles));
    EXPECT_EQ(Find<QSlider>("TrackBarProc")->value(), FormStart.percent);

    // Closed on a larger screen than this one (or moved half off it).
    const QRect free = window->screen()->availableGeometry();
    window->setGeometry(free.left() + 200, free.top() + 100, free.width() * 2, free.height() * 3 / 2);
    ASSERT_TRUE(WaitUntil([&] { return window->width() == free.width() * 2; }));
    Close();
    Start();
    EXPECT_TRUE(free.contains(window->frameGeometry()))
        << window->frameGeometry().x() << "," << window->frameGeometry().y() << " "
        << window->frameGeometry().width() << "x" << window->frameGeometry().height();
    EXPECT_GE(window->width(), window->minimumWidth());
    EXPECT_GE(window->height(), window->minimumHeight());
}

// ---- the recent files

TEST(RecentFiles, KeepTheEightMostRecentFirstEachOnceAndForgetFilesThatAreGone) {
    QTemporaryDir dir;
    QSignalSpy changed(&Settings(), &WindowSettings::RecentFilesChanged);
    QStringList paths;
    for (int i = 0; i < 10; ++i) paths << Touch(dir, QStringLiteral("f%1.ini").arg(i));
    for (const QString& path : paths) Settings().AddRecentFile(path, RecentFileKind::Network);
    EXPECT_EQ(changed.count(), 10);
    QList<RecentFile> expected;
    for (int i = 9; i >= 2; --i) expected.append({paths[i], RecentFileKind::Network});
    EXPECT_EQ(Recent(), expected);

    // Opened again, and by another spelling of the same path: first, once, as what it is now.
    Settings().AddRecentFile(paths[4], RecentFileKind::Network);
    Settings().AddRecentFile(dir.path() + "/./sub/../f6.ini", RecentFileKind::Data);
    expected = {{paths[6], RecentFileKind::Data}, {paths[4], RecentFileKind::Network},
                {paths[9], RecentFileKind::Network}, {paths[8], RecentFileKind::Network},
                {paths[7], RecentFileKind::Network}, {paths[5], RecentFileKind::Network},
                {paths[3], RecentFileKind::Network}, {paths[2], RecentFileKind::Network}};
    EXPECT_EQ(Recent(), expected);

    // A file that is gone is left out when the list is asked for, and stays forgotten.
    ASSERT_TRUE(QFile::remove(paths[9]));
    expected.removeAt(2);
    EXPECT_EQ(Recent(), expected);
    ASSERT_TRUE(QFile(paths[9]).open(QIODevice::WriteOnly));
    EXPECT_EQ(Recent(), expected);

    Settings().RemoveRecentFile(paths[4]);
    expected.removeAt(1);
    EXPECT_EQ(Recent(), expected);
    const qsizetype before = changed.count();
    Settings().ClearRecentFiles();
    EXPECT_EQ(changed.count(), before + 1);
    EXPECT_TRUE(Recent().isEmpty());
}

TEST(RecentFiles, AListThatIsNotOursIsReadForWhatIsWellFormed) {
    QTemporaryDir dir;
    const QString good = Touch(dir, QStringLiteral("good.ini"));
    const QString data = Touch(dir, QStringLiteral("data.txt"));
    WriteBytes(WindowSettings::FilePath(),
               QStringLiteral("[General]\nformat=1\n[recentFiles]\nsize=2000000000\n"
                              "1\\path=%1\n1\\kind=network\n2\\path=relative.ini\n2\\kind=network\n"
                              "3\\path=%1\n3\\kind=data\n4\\path=%2\n4\\kind=picture\n"
                              "5\\path=%2\n5\\kind=data\n")
                   .arg(good, data)
                   .toUtf8());
    const QList<RecentFile> expected{{good, RecentFileKind::Network}, {data, RecentFileKind::Data}};
    EXPECT_EQ(Recent(), expected);
}

TEST_F(RememberingTest, FilesOpenedAndSavedGoFirstAndOneThatIsGoneIsSaidAndDropped) {
    QTemporaryDir files;
    Start();
    ChooseThrough("BitBtnSave", files.filePath(QStringLiteral("net")));
    const QString net = files.filePath(QStringLiteral("net.ini"));
    const QString table = files.filePath(QStringLiteral("series.txt"));
    WriteBytes(table, Series());
    ChooseThrough("ButtonSoubor", table);
    QList<RecentFile> expected{{table, RecentFileKind::Data}, {net, RecentFileKind::Network}};
    EXPECT_EQ(Recent(), expected);

    // A data file refused whole is no file to go back to.
    const QString refused = files.filePath(QStringLiteral("refused.csv"));
    WriteBytes(refused, "x,y\n1,\"2\n");
    bool told = false;
    OnNextModal([&](QWidget* modal) {
        // The refusal's box comes once the dialog has closed.
        OnNextModal([&](QWidget* box) {
            told = qobject_cast<QMessageBox*>(box) != nullptr;
            static_cast<QDialog*>(box)->accept();
        });
        ChooseInDialog(modal, refused);
    });
    Click("ButtonSoubor");
    EXPECT_TRUE(told);
    EXPECT_EQ(Recent(), expected);

    // Dropped and loaded: the network comes first again.
    ASSERT_TRUE(DropOnto(window.get(), net));
    expected = {{net, RecentFileKind::Network}, {table, RecentFileKind::Data}};
    EXPECT_EQ(Recent(), expected);

    // The next session opens them as what they were.
    Start();
    Find<QLineEdit>("EditFce")->setText(QStringLiteral("y=x"));
    WindowProbe(*window).OpenRecentFile(expected[1]);
    EXPECT_EQ(Text("EditFce"), QStringLiteral("file=series.txt"));
    EXPECT_EQ(Recent().front(), expected[1]);
    WindowProbe(*window).OpenRecentFile(expected[0]);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("net.ini"));

    ASSERT_TRUE(QFile::remove(table));
    const QString said =
        NextBoxText([&] { WindowProbe(*window).OpenRecentFile({table, RecentFileKind::Data}); });
    EXPECT_TRUE(said.contains(table)) << said.toStdString();
    expected = {{net, RecentFileKind::Network}};
    EXPECT_EQ(Recent(), expected);
    EXPECT_EQ(Text("EditFce"), QLatin1String(FormStart.function));
}

// The File menu's recent files follow the list, leave out a file that is gone when they
// open, open an entry as what it was, and "Vymazat seznam" and "Zapomenout nastavení" empty it.
TEST_F(RememberingTest, TheFileMenuShowsTheRecentFilesAndForgetsThem) {
    QTemporaryDir files;
    Start();
    const auto entries = [this] {
        QStringList paths;
        for (const QAction* action : Find<QMenu>("MenuRecent")->actions())
            if (!action->data().toString().isEmpty()) paths << action->data().toString();
        return paths;
    };
    const auto opened = [this] { QMetaObject::invokeMethod(Find<QMenu>("MenuRecent"), "aboutToShow"); };
    EXPECT_TRUE(entries().isEmpty());
    EXPECT_FALSE(Find<QMenu>("MenuRecent")->isEnabled());

    ChooseThrough("BitBtnSave", files.filePath(QStringLiteral("net")));
    const QString net = files.filePath(QStringLiteral("net.ini"));
    const QString table = files.filePath(QStringLiteral("series.txt"));
    WriteBytes(table, Series());
    ChooseThrough("ButtonSoubor", table);
    EXPECT_EQ(entries(), (QStringList{table, net}));
    EXPECT_TRUE(Find<QMenu>("MenuRecent")->isEnabled());

    // The next session's menu has them, and its first entry reads the data file.
    Start();
    EXPECT_EQ(entries(), (QStringList{table, net}));
    Find<QLineEdit>("EditFce")->setText(QStringLiteral("y=x"));
    Find<QMenu>("MenuRecent")->actions().front()->trigger();
    EXPECT_EQ(Text("EditFce"), QStringLiteral("file=series.txt"));

    ASSERT_TRUE(QFile::remove(table));
    opened();
    EXPECT_EQ(entries(), (QStringList{net}));

    Find<QAction>("ActionClearRecent")->trigger();
    EXPECT_TRUE(entries().isEmpty());
    EXPECT_TRUE(Recent().isEmpty());

    Settings().AddRecentFile(net, RecentFileKind::Network);
    EXPECT_EQ(entries(), (QStringList{net}));
    Find<QAction>("ActionForgetSettings")->trigger();
    EXPECT_TRUE(entries().isEmpty());
    EXPECT_FALSE(QFile::exists(WindowSettings::FilePath()));
}

// ---- settings files that are not ours, and forgetting

// A newer version's file is left exactly as it is; a file that cannot be read is kept beside
// under another name. Both read as nothing remembered, and the window starts as at first.
TEST_F(RememberingTest, ANewerOrUnreadableSettingsFileIsIgnoredWithoutHarm) {
    QTemporaryDir folders, files;
    const QString known = files.path();
    const QString recent = Touch(files, QStringLiteral("r.ini"));
    const QByteArray remembered =
        QStringLiteral("[dialogs]\nOpenDialog=%1\n[recentFiles]\nsize=1\n1\\path=%2\n1\\kind=network\n"
                       "[window]\nchartTab=LearningChart\n")
            .arg(known, recent)
            .toUtf8();
    const struct {
        const char* name;
        QByteArray bytes;
        bool newer;
    } cases[] = {
        {"a newer version", "[General]\nformat=2\n" + remembered, true},
        {"a much newer version", "[General]\nformat=1000\n" + remembered, true},
        {"no format", remembered, false},
        {"a format that is no number", "[General]\nformat=one\n" + remembered, false},
        {"bytes of no text", QByteArray("\x01\xff\xfe\x00[[[\n=\n\x80\x81", 14) + remembered, false},
        {"a malformed section", "[General\nformat=1\n" + remembered, false},
    };
    int folder = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder of its own: nothing of one file may pass for another.
        qputenv("XDG_CONFIG_HOME", folders.filePath(QString::number(++folder)).toUtf8());
        const QString path = WindowSettings::FilePath();
        WriteBytes(path, c.bytes);
        EXPECT_EQ(Settings().LastFolder(QStringLiteral("OpenDialog")), QString());
        EXPECT_TRUE(Recent().isEmpty());
        EXPECT_TRUE(Settings().WindowGeometry().isEmpty());
        Start(false);
        const QRect centred = window->geometry();
        Start();
        EXPECT_EQ(window->geometry(), centred);
        EXPECT_EQ(ShownTab(), Find<QTabBar>("ChartTabs")->tabText(0));
        EXPECT_EQ(FolderShownBy("BitBtnLoad"), programDir.path());
        Settings().AddRecentFile(recent, RecentFileKind::Data);
        Close();
        if (c.newer) {
            EXPECT_EQ(ReadBytes(path), c.bytes);
            EXPECT_FALSE(QFile::exists(path + ".unreadable"));
        } else {
            EXPECT_EQ(ReadBytes(path + ".unreadable"), c.bytes);
            // Ours from then on: what this session remembered.
            const QList<RecentFile> expected{{recent, RecentFileKind::Data}};
            EXPECT_EQ(Recent(), expected);
            EXPECT_FALSE(Settings().WindowGeometry().isEmpty());
            EXPECT_EQ(QSettings(path, QSettings::IniFormat).value("format").toInt(),
                      WindowSettings::FormatVersion);
        }
    }
}

// "Zapomenout nastavení": the file goes, the recent files' list hears of it, and the window
// that is open does not remember its place when it closes, so the next start is a first one.
TEST_F(RememberingTest, ForgettingRemovesEverythingAndTheNextStartIsAFirstOne) {
    QTemporaryDir files;
    Start(false);
    const QRect centred = window->geometry();
    Start();
    const QString net = Touch(files, QStringLiteral("n.ini"));
    Settings().AddRecentFile(net, RecentFileKind::Network);
    Settings().SetLastFolder(QStringLiteral("OpenDialog"), files.path());
    window->move(window->pos() + QPoint(5, 5));
    Close();
    Start();
    ASSERT_NE(window->geometry(), centred);

    QSignalSpy changed(&Settings(), &WindowSettings::RecentFilesChanged);
    QString error;
    EXPECT_TRUE(Settings().Forget(&error)) << error.toStdString();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(QFile::exists(WindowSettings::FilePath()));
    EXPECT_TRUE(Recent().isEmpty());
    Close();
    EXPECT_FALSE(QFile::exists(WindowSettings::FilePath()));
    Start();
    EXPECT_EQ(window->geometry(), centred);
    EXPECT_EQ(FolderShownBy("BitBtnLoad"), programDir.path());
}

// ---- the command line

QProcessEnvironment ProgramEnvironment() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return environment;
}

TEST(WindowCommandLine, ResetSettingsForgetsWhatWasRememberedAndStarts) {
    QTemporaryDir files;
    const QString net = Touch(files, QStringLiteral("n.ini"));
    Settings().AddRecentFile(net, RecentFileKind::Network);
    Settings().SetLastFolder(QStringLiteral("OpenDialog"), files.path());
    const QString path = WindowSettings::FilePath();
    WriteBytes(path + ".unreadable", "left from before");
    ASSERT_TRUE(QFile::exists(path));

    QProcess program;
    program.setProcessEnvironment(ProgramEnvironment());
    program.start(QStringLiteral(ZARN_BIN_DIR "/zarnlab"), {QStringLiteral("--reset-settings")});
    ASSERT_TRUE(program.waitForStarted(60000));
    // Gone before the window is made; the window then runs until it is asked to close (once
    // it closes on SIGTERM as on its close button).
    const auto pid = static_cast<pid_t>(program.processId());
    EXPECT_TRUE(WaitUntil([&] { return zarn_test::Catches(pid, SIGTERM); }, 60000));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(QFile::exists(path + ".unreadable"));
    program.terminate();
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_TRUE(Recent().isEmpty());
    EXPECT_EQ(Settings().LastFolder(QStringLiteral("OpenDialog")), QString());
}

TEST(WindowCommandLine, HelpNamesTheOptionsAndNeedsNoDisplay) {
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A platform that cannot start: the help comes before Qt would.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    program.setProcessEnvironment(environment);
    for (const char* asked : {"--help", "-h"}) {
        program.start(QStringLiteral(ZARN_BIN_DIR "/zarnlab"), {QLatin1String(asked)});
        ASSERT_TRUE(program.waitForFinished(60000));
        EXPECT_EQ(program.exitCode(), 0) << asked;
        const QByteArray help = program.readAllStandardOutput();
        EXPECT_TRUE(help.startsWith("Usage: zarnlab")) << help.toStdString();
        EXPECT_TRUE(help.contains("--reset-settings")) << help.toStdString();
        EXPECT_TRUE(help.contains("zarnlab.conf")) << help.toStdString();
    }
    EXPECT_FALSE(QFile::exists(WindowSettings::FilePath()));
}

} // namespace
