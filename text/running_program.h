#pragma once
// The running program's own file, for what lies beside it (Autosave.ini, zarnlab-cli's chart
// helper).
#include <string>

// The absolute path of the running executable (file-system path), asked of the system once a
// process; empty when the system does not tell it.
const std::string& RunningProgramPath();
