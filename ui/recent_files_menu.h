#pragma once
// The File menu's recent files as WindowSettings keeps them: shown at once, after every
// change (a file opened or saved, the list cleared, the settings forgotten) and each time the
// submenu opens, when a file that no longer exists is left out.
class MainMenu;

void FollowRecentFiles(MainMenu& menu);
