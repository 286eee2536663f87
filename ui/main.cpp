// zarnlab: the workbench in its window.
#include <cstdio>
#include <exception>
#include <string>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include "ui/base_window.h"
#include "ui/language.h"
#include "ui/qt_controls.h"
#include "ui/quit_signals.h"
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

} // namespace

// The program's own arguments, after Qt has taken its options: at most one FILE. A usage error
// is reported on standard error with status 2, as command-line programs do.
bool ReadArguments(QString& file) {
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    for (const QString& argument : arguments) {
        const bool option = argument.startsWith(QLatin1Char('-')) && argument != QLatin1String("-");
        if (option || !file.isEmpty()) {
            std::fprintf(stderr, "zarnlab: %s '%s'\nUsage: zarnlab [Qt option]... [FILE]\n",
                         option ? "unknown option" : "more than one file:",
                         argument.toLocal8Bit().constData());
            return false;
        }
        file = argument;
    }
    return true;
}

int main(int argc, char** argv) {
    // Outlives the window: the network and the program's folder are destroyed after it.
    ProgramState state;
    ZarnApplication application(argc, argv);
    QString file;
    if (!ReadArguments(file)) return 2;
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
        window.ShowCentred();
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
