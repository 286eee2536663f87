/*
 * Splits and joins paths by searching for the last '/' and, for extensions, the last '.'.
 */
#include "text/path.h"

std::string ExtractFileName(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ExtractFileDir(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string ChangeFileExt(const std::string& path, const std::string& ext) {
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    // A dot before the last slash belongs to a folder: "run.d/net" with ".ini" becomes
    // "run.d/net.ini", not "run.ini".
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        return path.substr(0, dot) + ext;
    return path + ext;
}

std::string JoinPath(const std::string& dir, const std::string& name) {
    if (!dir.empty() && dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

std::string ResolvePath(const std::string& dir, const std::string& path) {
    // An empty `dir` must stop here, since JoinPath would turn "a" into "/a", a name in the root.
    if (dir.empty() || path.empty() || path.front() == '/') return path;
    return JoinPath(dir, path);
}
