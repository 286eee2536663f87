/*
 * One lambda copies the stored paths into the menu; the last call fills it before any signal
 * comes.
 */
#include "ui/recent_files_menu.h"

#include <QMenu>
#include <QMenuBar>

#include "ui/main_menu.h"
#include "ui/window_settings.h"

void FollowRecentFiles(MainMenu& menu) {
    const auto show = [&menu] {
        QStringList paths;
        for (const RecentFile& file : WindowSettings::Shared().RecentFiles()) paths << file.path;
        menu.SetRecentFiles(paths);
    };
    // With `menu` as the context object the connection ends when it does, so the captured
    // reference stays valid.
    QObject::connect(&WindowSettings::Shared(), &WindowSettings::RecentFilesChanged, &menu, show);
    if (auto* recent = menu.Bar()->findChild<QMenu*>(QStringLiteral("MenuRecent")))
        QObject::connect(recent, &QMenu::aboutToShow, &menu, show);
    show();
}
