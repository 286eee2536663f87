#pragma once
// Splitting and joining file-system paths ('/' separated). Plain string work: nothing here
// looks at the file system, and no input is an error.
#include <string>

// The file name of a path, without its folder.
std::string ExtractFileName(const std::string& path);
// The folder of a path, without a trailing separator; "." for a bare name, "/" for a name
// in the root.
std::string ExtractFileDir(const std::string& path);
// The extension of the path's file name replaced by `ext` (".ini"), or added when it has none.
std::string ChangeFileExt(const std::string& path, const std::string& ext);
// `name` inside `dir`, with one separator between them.
std::string JoinPath(const std::string& dir, const std::string& name);
// A relative `path` taken inside `dir`; an absolute or empty path, or an empty `dir` (the
// process's own current folder), leaves it as it is.
std::string ResolvePath(const std::string& dir, const std::string& path);
