#pragma once
// The automatic save: after an evaluation, the network is saved into Autosave.ini in the
// program's folder whenever the mean Y error improved on the best one saved so far.
#include <string>

// The file name of the automatic save.
constexpr const char* AutosaveName = "Autosave.ini";
// The best error after a fresh start of training: any evaluation improves on it.
constexpr double FreshBestError = 1e8;

// True when the automatic save is on and `meanError` is not worse than `bestError`. An error
// that is not a number saves too: it compares as no worse.
inline bool ShouldAutoSave(bool autoSaveOn, double meanError, double bestError) {
    return autoSaveOn && !(meanError >= bestError);
}

// The file the automatic save writes, in the program's folder.
std::string AutosavePath(const std::string& programDir);
