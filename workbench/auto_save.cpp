/*
 * Joins the autosave folder, created when needed, with the file name.
 */
#include "workbench/auto_save.h"

#include "text/path.h"
#include "workbench/autosave_folder.h"

std::string AutosavePath(const std::string& programDir, int* folderError) {
    return JoinPath(AutosaveFolder(programDir, folderError), AutosaveName);
}
