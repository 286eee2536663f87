// zarnlab: the workbench in its window.
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QTimer>

#include "ui/base_window.h"
#include "ui/language.h"
#include "ui/qt_controls.h"
#include "ui/quit_signals.h"
#include "ui/window_settings.h"
#include "workbench/workbench.h"

namespace {

// Qt cannot carry an exception through its event loop. The commands catch their own errors;
// anything that still escapes an event handler ends the loop here, and main shows it.
class ZarnApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& error) {
            Fail(error.what());
        } catch (...) {
            Fail("");
        }
        return false;
    }

    bool failed = false;
    std::string failure; // Windows-1250

private:
    void Fail(const char* text) {
        if (!failed) {
            failed = true;
            failure = text;
        }
        exit(0);
    }
};

void ShowFatal(const std::string& text) {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("ZarnLab"), QString(), QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.setText(ToQt(text));
    box.exec();
}

const char* const Usage = "Usage: zarnlab [Qt option]... [--reset-settings] [FILE]\n";

// What `zarnlab --help` prints: the program's own arguments (the manual page says the same).
const char* const Help =
    "Watch a small neural network learn to follow a function.\n"
    "\n"
    "  FILE              a network file to load once the window has started (any other\n"
    "                    file is read as data)\n"
    "  --reset-settings  forget what the window remembers (the dialogs' folders, the\n"
    "                    recent files, the window's place and size, the chart tab), then\n"
    "                    start\n"
    "  -h, --help        print this help and exit\n"
    "\n"
    "Qt's own options work too, for example -platform offscreen or -style NAME.\n"
    "The settings are kept in $XDG_CONFIG_HOME/ZarnLab/zarnlab.conf (~/.config when\n"
    "XDG_CONFIG_HOME is unset). The start-up network, function and range are always the\n"
    "same; they are not remembered.\n";

// "--help" or "-h" anywhere among the arguments: asked before Qt starts, so that the help
// needs no display.
bool AsksForHelp(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) return true;
    return false;
}

struct Arguments {
    QString file;
    bool resetSettings = false;
};

// The program's own arguments, after Qt has taken its options: --reset-settings and at most
// one FILE. A usage error is reported on standard error with status 2, as command-line
// programs do.
bool ReadArguments(Arguments& read) {
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    for (const QString& argument : arguments) {
        if (argument == QLatin1String("--reset-settings")) {
            read.resetSettings = true;
            continue;
        }
        const bool option = argument.startsWith(QLatin1Char('-')) && argument != QLatin1String("-");
        if (option || !read.file.isEmpty()) {
            std::fprintf(stderr, "zarnlab: %s '%s'\n%s",
                         option ? "unknown option" : "more than one file:",
                         argument.toLocal8Bit().constData(), Usage);
            return false;
        }
        read.file = argument;
    }
    return true;
}

// --reset-settings: what the window remembered goes before it starts; a file that cannot be
// removed is said on standard error, and the window starts all the same.
void ResetSettings() {
    QString error;
    if (!WindowSettings::Shared().Forget(&error))
        std::fprintf(stderr, "zarnlab: cannot remove %s: %s\n",
                     QFile::encodeName(WindowSettings::FilePath()).constData(),
                     error.toLocal8Bit().constData());
}

} // namespace

int main(int argc, char** argv) {
    // Outlives the window: the network and the program's folder are destroyed after it.
    ProgramState state;
    if (AsksForHelp(argc, argv)) {
        std::printf("%s%s", Usage, Help);
        return 0;
    }
    ZarnApplication application(argc, argv);
    Arguments arguments;
    if (!ReadArguments(arguments)) return 2;
    const QString& file = arguments.file;
    if (arguments.resetSettings) ResetSettings();
    QApplication::setApplicationName(QStringLiteral("ZarnLab"));
    QApplication::setApplicationDisplayName(QStringLiteral("ZarnLab"));
    // Czech, the captions' own language, unless the system speaks English; without the
    // translations the window is Czech with Qt's dialogs in English.
    InstallTranslations(application, SystemUiLanguage());
    int status = 0;
    try {
        BaseWindow window(state);
        const QuitOnSignals quit([&window] { window.CloseWhenIdle(); });
        window.Create();
        // Where it was when it last closed; a first start centres it.
        ShowWindowAsLastClosed(window);
        // A file from the command line (a desktop entry's %f) once the window is up.
        if (!file.isEmpty())
            QTimer::singleShot(0, &window, [&window, file] { window.OpenFile(file); });
        status = QApplication::exec();
    } catch (const std::exception& error) {
        ShowFatal(error.what());
        return 0;
    } catch (...) {
        ShowFatal("");
        return 0;
    }
    if (application.failed) {
        ShowFatal(application.failure);
        return 0;
    }
    return status;
}
