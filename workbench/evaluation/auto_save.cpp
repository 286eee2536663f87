/*
 * Joins the fixed file name to AutosaveFolder's choice, passing `folderError` on to it.
 */
#include "workbench/evaluation/auto_save.h"

#include "text/path.h"
#include "workbench/files/autosave_folder.h"

std::string AutosavePath(const std::string& programDir, int* folderError) {
    return JoinPath(AutosaveFolder(programDir, folderError), AutosaveName);
}
