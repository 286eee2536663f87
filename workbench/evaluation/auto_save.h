#pragma once
// The automatic save: after an evaluation, the network is saved into Autosave.ini whenever
// the mean Y error improved on the best one saved so far. Where the file goes is
// AutosavePath's (workbench/files/autosave_folder.h).
#include <cmath>

// The file name of the automatic save.
constexpr const char* AutosaveName = "Autosave.ini";
// The best error after a fresh start of training: any evaluation improves on it.
constexpr double FreshBestError = 1e8;

// True when the automatic save is on and `meanError` is finite and not worse than `bestError`.
inline bool ShouldAutoSave(bool autoSaveOn, double meanError, double bestError) {
    // A mean error that is not finite (a network broken by overflow) is never an improvement:
    // "not >= bestError" alone holds for NaN, and would save the broken network over the best
    // one, and every later run after it.
    return autoSaveOn && std::isfinite(meanError) && !(meanError >= bestError);
}

// Which error the automatic save follows: the whole table's (the labels' "Chyba Y out") or the
// unseen part's, whose best is the network that generalises best.
enum class AutoSaveBy { Whole, Unseen };

