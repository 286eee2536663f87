#pragma once
// The command line of zarnlab-cli: the workbench mode's options and the calculator mode's
// variables and programs. Arguments arrive as UTF-8; texts that go into the workbench or the
// evaluator leave here as Windows-1250, file names stay file-system paths (UTF-8) and are made
// absolute against the folder the program was started in.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "workbench/table/data_table.h"
#include "workbench/evaluation/evaluation_errors.h"
#include "workbench/horizon/horizon.h"
#include "workbench/training/training_settings.h"

// A command line that cannot be run: an unknown option, a missing or bad value, a character
// that Windows-1250 cannot hold. The text (UTF-8) says which; the exit status is 2.
class UsageError : public std::runtime_error {
public:
    explicit UsageError(const std::string& text) : std::runtime_error(text) {}
};

// What a command line asks for: a run of its mode, the mode's help, or the version.
enum class CliRequest { Run, Help, Version };

// The file name that stands for standard output (standard input where a file is read).
inline const std::string StandardStream = "-";

struct WorkbenchOptions {
    CliRequest request = CliRequest::Run;
    // Control texts (Windows-1250); unset: the form's start value (workbench/form/start_values.h).
    std::optional<std::string> net, function, from, to, step, cycles;
    std::optional<int> percent;  // already clamped into 0..100
    bool continueTraining = false;
    bool autoSave = false;
    int runs = 1;
    int patience = 0;             // 0: off; else automatic training's patience, in runs
    bool autoSaveByUnseen = false; // --auto-save-by unseen
    NormalisationRule normalisation; // --normalise-on, --normalise-range
    // Absolute file-system paths; the files written (table, chart, network picture, history,
    // horizon) may be StandardStream.
    std::optional<std::string> load, save, table, chart, networkPicture, history, horizon;
    // What --chart draws besides today's series: --chart-parts (the parts shaded, their ends
    // marked), --chart-one-step (the one-step predictions), --chart-size WxH (pixels; 0: the
    // window's), --chart-text PX (the letters' height; 0: the window's).
    bool chartParts = false, chartOneStep = false;
    int chartWidth = 0, chartHeight = 0, chartTextPixels = 0;
    int horizonSteps = 0;          // 0: the default (the unseen part's length, at most 100)
    HorizonPart horizonPart = HorizonPart::Unseen; // --horizon-part
    // --validation V: the share of the unseen rows that validates; unset: none (and no
    // error_validation= lines in the summary).
    std::optional<int> validation;
    SelectBy selectBy = SelectBy::OneStep; // --select-by
    bool selectByGiven = false;
    // --learning-rate, --momentum, --weight-decay; unset: the defaults, or a loaded file's.
    std::optional<double> learningRate, momentum, weightDecay;
    std::optional<std::string> predictions; // --predictions FILE (absolute, or "-")
    int forecast = 0;                      // --forecast N: steps past the last row
    std::optional<uint64_t> seed;
    // --ensemble K: K members trained side by side (unset: 1, or as many as a loaded
    // ensemble's index names); --jobs: the threads they train on (0: one per core).
    std::optional<int> ensemble;
    unsigned jobs = 0;
    bool progress = false;
    // --json: the run's record as one JSON line after the summary; --run-id names it.
    bool json = false;
    std::string runId;
};

struct CalcOptions {
    CliRequest request = CliRequest::Run;
    std::vector<std::pair<std::string, std::string>> sets;  // name, value (Windows-1250)
    std::vector<std::string> programs;                      // Windows-1250
};

// True when the arguments (without the program name) ask for the calculator mode.
bool IsCalcMode(const std::vector<std::string>& args);

// args: every argument after the program name. startDir: the folder relative paths are taken
// from. Throws UsageError.
WorkbenchOptions ParseWorkbenchOptions(const std::vector<std::string>& args,
                                       const std::string& startDir);
// args: every argument after "calc". Throws UsageError.
CalcOptions ParseCalcOptions(const std::vector<std::string>& args);

// The modes of the command line.
enum class CliMode { Workbench, Calc, Sweep, Report };

// The text of --help (UTF-8): the whole for the workbench mode, a mode's part for the others.
std::string UsageText(CliMode mode = CliMode::Workbench);
// The text of --version: the program and its version, the instruction set the engine chose on
// this processor, and the compiler of the build.
std::string VersionText();
