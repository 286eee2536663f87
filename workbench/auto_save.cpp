#include "workbench/auto_save.h"

#include "text/path.h"

std::string AutosavePath(const std::string& programDir) {
    return JoinPath(programDir, AutosaveName);
}
