#pragma once
// The window's menu bar: File (network, data, recent files, exports, quit), View (the chart's
// tabs, the one-step series) and Help (help, about). Each entry runs what a control of the
// window runs, so it passes the same gate; the entries that a button stands for grey out with
// their button, the rest with what they read.
#include <functional>

#include <QKeySequence>
#include <QObject>
#include <QStringList>

class QAction;
class QActionGroup;
class QMenu;
class QMenuBar;
class QPushButton;
class QWidget;

class MainMenu : public QObject {
    Q_OBJECT
public:
    struct Commands {
        QPushButton* loadNetwork;  // "Načíst"
        QPushButton* saveNetwork;  // "Uložit"
        QPushButton* openData;     // "Načíst data ze souboru..."
        std::function<void(const QString& path)> openRecent;
        std::function<void()> clearRecent;
        std::function<void()> exportChart, exportTable, exportHistory, exportPredictions,
            exportHorizon, exportNetworkPicture;
        std::function<void()> forgetSettings;
        std::function<void()> quit;
        std::function<void(int tab)> showTab;
        std::function<void(bool shown)> showOneStep;
        std::function<bool()> oneStepShown;
        std::function<void()> showHelp;
        std::function<void()> showAbout;
    };

    // The menu bar of `window`, with the tabs' captions in their order.
    MainMenu(QWidget* window, const QStringList& tabCaptions, Commands commands);

    QMenuBar* Bar() const { return bar; }
    // During a run the entries that touch the network or the table are greyed out.
    void SetRunning(bool on);
    // The tab shown, checked in View.
    void ShowTabChecked(int tab);
    // Recent files, most recent first; the submenu is greyed out while empty.
    void SetRecentFiles(const QStringList& paths);

private:
    QAction* AddButtonEntry(QMenu* menu, const QString& caption, QPushButton* button,
                            const QKeySequence& key = {});
    QAction* AddEntry(QMenu* menu, const QString& caption, const std::function<void()>& command,
                      const char* name, const QKeySequence& key = {});

    const Commands commands;
    QMenuBar* bar;
    QMenu* recent;
    QActionGroup* tabs;
    QAction* oneStep;
    QStringList recentPaths;
    bool running = false;
};
