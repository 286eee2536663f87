#include "ui/window_settings.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>

#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QPointer>
#include <QScreen>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>

#include "ui/base_window.h"
#include "ui/chart_area.h"
#include "ui/window_layout.h"

namespace {

const QString FormatKey = QStringLiteral("format");
const QString DialogsGroup = QStringLiteral("dialogs/");
const QString RecentFilesArray = QStringLiteral("recentFiles");
const QString GeometryKey = QStringLiteral("window/geometry");
const QString ChartTabKey = QStringLiteral("window/chartTab");
const QString UnreadableSuffix = QStringLiteral(".unreadable");

enum class FileState { Ours, Newer, Unreadable };

// Ours: no file yet, an empty one, or one whose format this version knows. Anything else
// without a format (or with one that is not a number) was not written by any version.
FileState Judge(const QFileInfo& file, const QSettings& settings) {
    if (settings.status() != QSettings::NoError) return FileState::Unreadable;
    const QVariant format = settings.value(FormatKey);
    if (!format.isValid()) return file.size() == 0 ? FileState::Ours : FileState::Unreadable;
    bool number = false;
    const int version = format.toString().toInt(&number);
    if (!number || version < 1) return FileState::Unreadable;
    return version > WindowSettings::FormatVersion ? FileState::Newer : FileState::Ours;
}

// The file as it is now. Qt keeps a file it has read for the whole process and reports a
// fault only to the first QSettings that read it: the verdict on a file is kept as long as
// the file is unchanged (the same size and time), as Qt keeps what it read.
FileState StateOf(const QString& path, const QSettings& settings) {
    const QFileInfo file(path);
    if (!file.exists()) return FileState::Ours;
    struct Verdict {
        qint64 size;
        QDateTime modified;
        FileState state;
    };
    static QHash<QString, Verdict> verdicts;
    const auto known = verdicts.constFind(path);
    if (known != verdicts.constEnd() && known->size == file.size() &&
        known->modified == file.lastModified())
        return known->state;
    const FileState state = Judge(file, settings);
    verdicts.insert(path, {file.size(), file.lastModified(), state});
    return state;
}

// Said once a session on standard error: nothing the user must act on, but the reason why
// nothing is remembered.
void TellIgnored(const QString& path, FileState state) {
    static QSet<QString> told;
    if (told.contains(path)) return;
    told.insert(path);
    const QByteArray name = QFile::encodeName(path);
    if (state == FileState::Newer)
        std::fprintf(stderr,
                     "zarnlab: %s was written by a newer version; it is left as it is and this "
                     "session remembers nothing\n",
                     name.constData());
    else
        std::fprintf(stderr,
                     "zarnlab: %s cannot be read; it is ignored, and moved to %s%s when the "
                     "window next remembers something\n",
                     name.constData(), name.constData(), UnreadableSuffix.toLatin1().constData());
}

std::unique_ptr<QSettings> Open(const QString& path) {
    return std::make_unique<QSettings>(path, QSettings::IniFormat);
}

// The settings as this version reads them; null when the file is not ours.
std::unique_ptr<QSettings> ForReading() {
    const QString path = WindowSettings::FilePath();
    if (path.isEmpty()) return nullptr;
    std::unique_ptr<QSettings> settings = Open(path);
    const FileState state = StateOf(path, *settings);
    if (state == FileState::Ours) return settings;
    TellIgnored(path, state);
    return nullptr;
}

// The settings as this version writes them, format set; an unreadable file is kept beside
// first. Null when the file is a newer version's (or cannot be moved aside).
std::unique_ptr<QSettings> ForWriting() {
    const QString path = WindowSettings::FilePath();
    if (path.isEmpty()) return nullptr;
    std::unique_ptr<QSettings> settings = Open(path);
    const FileState state = StateOf(path, *settings);
    if (state != FileState::Ours) {
        TellIgnored(path, state);
        if (state == FileState::Newer) return nullptr;
        settings.reset();
        const QString aside = path + UnreadableSuffix;
        QFile::remove(aside);
        if (!QFile::rename(path, aside)) return nullptr;
        settings = Open(path);
    }
    settings->setValue(FormatKey, WindowSettings::FormatVersion);
    return settings;
}

QString KindName(RecentFileKind kind) {
    return kind == RecentFileKind::Network ? QStringLiteral("network") : QStringLiteral("data");
}

std::optional<RecentFileKind> KindNamed(const QString& name) {
    if (name == QLatin1String("network")) return RecentFileKind::Network;
    if (name == QLatin1String("data")) return RecentFileKind::Data;
    return std::nullopt;
}

QString AbsoluteClean(const QString& path) {
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

bool Contains(const QList<RecentFile>& files, const QString& path) {
    return std::any_of(files.begin(), files.end(),
                       [&](const RecentFile& file) { return file.path == path; });
}

// The list as stored, entries that are not well-formed left out.
QList<RecentFile> ReadRecentFiles() {
    QList<RecentFile> files;
    const std::unique_ptr<QSettings> settings = ForReading();
    if (!settings) return files;
    const int size = settings->beginReadArray(RecentFilesArray);
    // More than the list ever holds is no list of ours: its first entries are enough.
    for (int i = 0; i < std::min(size, WindowSettings::RecentFileCount); ++i) {
        settings->setArrayIndex(i);
        const QString path = settings->value(QStringLiteral("path")).toString();
        const std::optional<RecentFileKind> kind =
            KindNamed(settings->value(QStringLiteral("kind")).toString());
        if (kind && QDir::isAbsolutePath(path) && !Contains(files, path)) files.append({path, *kind});
    }
    settings->endArray();
    return files;
}

// Shrinks the window onto the free area of the screen it is on (the primary one when it is
// on none) where it is larger, and moves it in where it reaches beyond.
void FitOntoScreen(QWidget& window) {
    QScreen* screen = QGuiApplication::screenAt(window.frameGeometry().center());
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    const QRect free = screen->availableGeometry();
    const QSize fitted = SmallestSize(window.size(), free.size(), FrameMargins(&window));
    if (fitted != window.size()) window.resize(fitted);
    const QRect outer = window.frameGeometry();
    const QPoint corner(
        std::clamp(outer.left(), free.left(), std::max(free.left(), free.right() + 1 - outer.width())),
        std::clamp(outer.top(), free.top(), std::max(free.top(), free.bottom() + 1 - outer.height())));
    if (corner != outer.topLeft()) window.move(corner);
}

// Remembers the window's place and chart tab as it closes, until the settings are forgotten.
class WindowPlaceKeeper : public QObject {
public:
    WindowPlaceKeeper(QWidget& window, ChartArea* charts)
        : QObject(&window), window(window), charts(charts) {
        window.installEventFilter(this);
        connect(&WindowSettings::Shared(), &WindowSettings::Forgotten, this,
                [this] { forgotten = true; });
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &window && event->type() == QEvent::Close && !forgotten)
            WindowSettings::Shared().SetWindowPlace(
                window.saveGeometry(), charts != nullptr ? charts->ShownView() : QString());
        return false;
    }

private:
    QWidget& window;
    QPointer<ChartArea> charts;
    bool forgotten = false;
};

} // namespace

WindowSettings& WindowSettings::Shared() {
    // Made with the application and gone with it; made again should a later one ask.
    static QPointer<WindowSettings> shared;
    if (shared.isNull()) {
        shared = new WindowSettings;
        shared->setParent(QCoreApplication::instance());
    }
    return *shared;
}

QString WindowSettings::FilePath() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // Never a path relative to wherever the program was started.
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder)) return {};
    return folder + QStringLiteral("/ZarnLab/zarnlab.conf");
}

QString WindowSettings::LastFolder(const QString& dialogName) const {
    const std::unique_ptr<QSettings> settings = ForReading();
    if (!settings) return {};
    const QString folder = settings->value(DialogsGroup + dialogName).toString();
    return QDir::isAbsolutePath(folder) && QFileInfo(folder).isDir() ? folder : QString();
}

void WindowSettings::SetLastFolder(const QString& dialogName, const QString& folder) {
    if (const std::unique_ptr<QSettings> settings = ForWriting())
        settings->setValue(DialogsGroup + dialogName, AbsoluteClean(folder));
}

QList<RecentFile> WindowSettings::RecentFiles() {
    const QList<RecentFile> stored = ReadRecentFiles();
    QList<RecentFile> existing;
    for (const RecentFile& file : stored)
        if (QFileInfo(file.path).isFile()) existing.append(file);
    if (existing.size() != stored.size()) WriteRecentFiles(existing);
    return existing;
}

void WindowSettings::AddRecentFile(const QString& path, RecentFileKind kind) {
    const RecentFile added{AbsoluteClean(path), kind};
    QList<RecentFile> files{added};
    for (const RecentFile& file : ReadRecentFiles())
        if (file.path != added.path && files.size() < RecentFileCount) files.append(file);
    WriteRecentFiles(files);
    emit RecentFilesChanged();
}

void WindowSettings::RemoveRecentFile(const QString& path) {
    const QString removed = AbsoluteClean(path);
    QList<RecentFile> files = ReadRecentFiles();
    if (files.removeIf([&](const RecentFile& file) { return file.path == removed; }) == 0) return;
    WriteRecentFiles(files);
    emit RecentFilesChanged();
}

void WindowSettings::ClearRecentFiles() {
    WriteRecentFiles({});
    emit RecentFilesChanged();
}

void WindowSettings::WriteRecentFiles(const QList<RecentFile>& files) {
    const std::unique_ptr<QSettings> settings = ForWriting();
    if (!settings) return;
    settings->remove(RecentFilesArray);
    settings->beginWriteArray(RecentFilesArray, static_cast<int>(files.size()));
    for (int i = 0; i < files.size(); ++i) {
        settings->setArrayIndex(i);
        settings->setValue(QStringLiteral("path"), files[i].path);
        settings->setValue(QStringLiteral("kind"), KindName(files[i].kind));
    }
    settings->endArray();
}

QByteArray WindowSettings::WindowGeometry() const {
    const std::unique_ptr<QSettings> settings = ForReading();
    return settings ? settings->value(GeometryKey).toByteArray() : QByteArray();
}

QString WindowSettings::ChartTab() const {
    const std::unique_ptr<QSettings> settings = ForReading();
    return settings ? settings->value(ChartTabKey).toString() : QString();
}

void WindowSettings::SetWindowPlace(const QByteArray& geometry, const QString& chartTab) {
    const std::unique_ptr<QSettings> settings = ForWriting();
    if (!settings) return;
    settings->setValue(GeometryKey, geometry);
    settings->setValue(ChartTabKey, chartTab);
}

bool WindowSettings::Forget(QString* error) {
    const QString path = FilePath();
    bool removed = true;
    if (!path.isEmpty()) {
        QFile::remove(path + UnreadableSuffix);
        QFile file(path);
        if (file.exists() && !file.remove()) {
            removed = false;
            if (error != nullptr) *error = file.errorString();
        }
    }
    emit Forgotten();
    emit RecentFilesChanged();
    return removed;
}

void ShowWindowAsLastClosed(BaseWindow& window) {
    WindowSettings& settings = WindowSettings::Shared();
    auto* charts = window.findChild<ChartArea*>();
    const QByteArray geometry = settings.WindowGeometry();
    if (!geometry.isEmpty() && window.restoreGeometry(geometry)) {
        FitOntoScreen(window);
        window.show();
        // Again once shown: a hidden window's frame is a guess, the shown one's is known where
        // the window system has told it.
        window.restoreGeometry(geometry);
        FitOntoScreen(window);
    } else {
        window.ShowCentred();
    }
    if (charts != nullptr) charts->ShowView(settings.ChartTab());
    new WindowPlaceKeeper(window, charts);
}
