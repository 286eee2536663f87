/*
 * Chooses the folders for the automatic save and the cache, and creates them where needed.
 * AutosaveFolder gathers facts from the file system and the environment, ChooseAutosaveFolder
 * decides from those facts, and MakeDataFolder runs only if the answer differs from the program's
 * folder. CacheFolder uses the same helpers but answers a failure with an empty string, while
 * AutosaveFolder returns the folder anyway and reports the errno value beside it.
 */
#include "workbench/files/autosave_folder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "text/path.h"
#include "workbench/evaluation/auto_save.h"

namespace {

constexpr const char* DataFolderName = "zarnlab";

std::string Join(const std::string& folder, const std::string& name) {
    // An empty folder would give "/name", a path at the root, so the callers rule out an empty
    // home first.
    if (!folder.empty() && folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

} // namespace

std::string UserHomeFolder() {
    const char* home = std::getenv("HOME");
    if (home && *home) return home;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // A user without an entry gives 0 with a null `found`, so both are tested. The strings of
    // `entry` lie in `buffer`; returning a std::string copies the folder before the buffer goes.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir)
        return found->pw_dir;
    return "";
}

std::string CacheFolder() {
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    std::string folder;
    if (xdg && *xdg == '/') {
        folder = Join(xdg, DataFolderName);
    } else {
        const std::string home = UserHomeFolder();
        if (home.empty()) return "";
        folder = Join(Join(home, ".cache"), DataFolderName);
    }
    return MakeDataFolder(folder) == 0 ? folder : "";
}

int MakeDataFolder(const std::string& path) {
    // The search starts at 1 to skip a leading slash: "/a/b" makes "/a", then "/a/b", where npos
    // makes substr take the whole path and ends the loop.
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return errno;
        if (slash == std::string::npos) break;
    }
    // An existing name that is not a folder makes mkdir say EEXIST.
    struct stat info{};
    if (stat(path.c_str(), &info) != 0) return errno;
    return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
}

std::string ChooseAutosaveFolder(const std::string& programDir, const AutosaveFolderFacts& facts) {
    if (!facts.programDirExists || facts.programDirWritable) return programDir;
    if (!facts.xdgDataHome.empty() && facts.xdgDataHome.front() == '/')
        return Join(facts.xdgDataHome, DataFolderName);
    if (facts.home.empty()) return programDir;
    return Join(Join(facts.home, ".local/share"), DataFolderName);
}

std::string AutosaveFolder(const std::string& programDir, int* folderError) {
    AutosaveFolderFacts facts;
    struct stat info{};
    facts.programDirExists = stat(programDir.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    facts.programDirWritable = facts.programDirExists && access(programDir.c_str(), W_OK) == 0;
    // The other facts matter only here; in the remaining cases the rule returns the program's
    // folder before reading them.
    if (facts.programDirExists && !facts.programDirWritable) {
        const char* xdg = std::getenv("XDG_DATA_HOME");
        facts.xdgDataHome = xdg ? xdg : "";
        facts.home = UserHomeFolder();
    }
    const std::string folder = ChooseAutosaveFolder(programDir, facts);
    const int err = folder != programDir ? MakeDataFolder(folder) : 0;
    if (folderError) *folderError = err;
    return folder;
}

std::string AutosavePath(const std::string& programDir, int* folderError) {
    return JoinPath(AutosaveFolder(programDir, folderError), AutosaveName);
}
