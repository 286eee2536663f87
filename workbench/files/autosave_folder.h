#pragma once
// Where "Auto save" writes Autosave.ini, and where the network file dialogs start; and the
// user's folders it may fall back on.
//
// Beside the program when the program's folder can be written (a build run from its own
// folder), otherwise in the user's data folder: $XDG_DATA_HOME/zarnlab, or ~/.local/share/zarnlab
// when XDG_DATA_HOME is unset, empty or relative (an installed program, whose /usr/bin is not
// the user's to write). A program folder that does not exist stays the answer, so that the save
// fails and says so instead of writing somewhere unexpected.

#include <string>

struct AutosaveFolderFacts {
    bool programDirExists = true;
    bool programDirWritable = true;
    std::string xdgDataHome; // the environment's XDG_DATA_HOME, "" when unset
    std::string home;        // the user's home folder, "" when unknown
};

// The rule alone, from the facts: no file system access.
std::string ChooseAutosaveFolder(const std::string& programDir, const AutosaveFolderFacts& facts);

// The rule applied to this process and file system. Creates the data folder (mode 0700, with
// its missing parents) when it is the answer; if that fails the folder is still returned, and
// `folderError` (when given) gets the errno value of the step that failed, so that the save
// can say why (a read-only home gives EACCES or EROFS, not the ENOENT of the save after it).
std::string AutosaveFolder(const std::string& programDir, int* folderError = nullptr);

// The file the automatic save writes (AutosaveName) in AutosaveFolder; `folderError` as there.
std::string AutosavePath(const std::string& programDir, int* folderError = nullptr);

// The user's home folder: $HOME, else the password database's; "" when unknown.
std::string UserHomeFolder();

// The program's folder in the user's cache: $XDG_CACHE_HOME/zarnlab, or ~/.cache/zarnlab when
// XDG_CACHE_HOME is unset, empty or relative; made (MakeDataFolder) when missing. "" when it
// cannot be made (no home, a read-only one).
std::string CacheFolder();

// mkdir -p with mode 0700 for the folders it makes. Gives 0 when `path` is a folder after it,
// else the errno value of the step that failed (ENOTDIR for a name that is not a folder).
int MakeDataFolder(const std::string& path);
