#pragma once
// What the window remembers from one session to the next, in the user's configuration folder
// (ZarnLab/zarnlab.conf under $XDG_CONFIG_HOME, ~/.config when that is unset; never beside
// the program): the last folder of each file dialog, the recent files, the window's place and
// size, and the chart tab shown. The form's start-up values are not among them: a fresh start
// looks as it always did.
//
// A settings file that cannot be read, or that a newer version wrote, is ignored: everything
// reads as never remembered, and nothing goes wrong. A newer version's file is never written
// over (this session remembers nothing); an unreadable one is kept beside, as
// zarnlab.conf.unreadable, once something is to be remembered, and a fresh file replaces it.
// Without a configuration folder (no home, or a relative $XDG_CONFIG_HOME) nothing is
// remembered.
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

class BaseWindow;

enum class RecentFileKind { Network, Data };

// A file opened or saved, as the recent files keep it: an absolute path and what it was
// opened as.
struct RecentFile {
    QString path;
    RecentFileKind kind = RecentFileKind::Network;
    bool operator==(const RecentFile&) const = default;
};

class WindowSettings : public QObject {
    Q_OBJECT
public:
    // The settings file's layout; a file of a higher version is a newer program's.
    static constexpr int FormatVersion = 1;
    static constexpr int RecentFileCount = 8;

    // The process's one instance: every window and dialog reads and writes the same file and
    // hears of each other's changes. It keeps nothing itself; every call reads the file.
    static WindowSettings& Shared();
    // The settings file; empty when there is no configuration folder.
    static QString FilePath();

    // The folder in which the dialog named `dialogName` (its object name) last confirmed a
    // file; empty when none is remembered or that folder is gone.
    QString LastFolder(const QString& dialogName) const;
    void SetLastFolder(const QString& dialogName, const QString& folder);

    // The recent files, the most recent first, at most RecentFileCount, each path once. A
    // file that no longer exists is left out and forgotten (without RecentFilesChanged: the
    // caller holds the list as it is now).
    QList<RecentFile> RecentFiles();
    // `path` (made absolute) first; an earlier entry of the same path goes, and the oldest
    // beyond RecentFileCount.
    void AddRecentFile(const QString& path, RecentFileKind kind);
    void RemoveRecentFile(const QString& path);
    void ClearRecentFiles();

    // The window's geometry (QWidget::saveGeometry) and the chart tab's view (its object
    // name) when it last closed; empty when not remembered.
    QByteArray WindowGeometry() const;
    QString ChartTab() const;
    void SetWindowPlace(const QByteArray& geometry, const QString& chartTab);

    // Forgets everything: the settings file goes (and a set-aside unreadable one). A window
    // shown through ShowWindowAsLastClosed then does not remember its place when it closes,
    // so that the next start looks as a first one. False, with the reason in `error`, when
    // the file exists and cannot be removed.
    bool Forget(QString* error = nullptr);

signals:
    void RecentFilesChanged();
    void Forgotten();

private:
    WindowSettings() = default;
    void WriteRecentFiles(const QList<RecentFile>& files);
};

// Shows `window` (made and Create()d) where and as large as it was when it last closed, with
// the chart tab it showed then; fitted onto the free area of its screen when it no longer
// fits there; centred as at a first start (BaseWindow::ShowCentred) when nothing is
// remembered. From then on the window remembers its place and tab when it closes.
void ShowWindowAsLastClosed(BaseWindow& window);
