#pragma once
// The record of one workbench run: one JSON object on one line (JSON Lines), the same whether
// `zarnlab-cli --json` printed it or a sweep appended it to its results file. Texts are UTF-8;
// a number that is not finite is written as null beside a "<name>_nonfinite" key that says
// which ("nan", "inf" or "-inf").
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "workbench/ensemble/ensemble.h"
#include "workbench/workbench.h"

// The configuration the run used, as its controls held it after start-up and --load. Texts are
// Windows-1250 here, as in the controls; the line has them in UTF-8.
struct RunConfig {
    std::string net, function, from, to, step, cycles;
    int percent = 0;
    int runs = 0;
    std::optional<uint64_t> seed;
    bool continueTraining = false;
    std::string load;        // the network file loaded (file-system path), "" for none
    std::string dataFile;    // for a "file=" function: the file read (file-system path)
    std::string dataSha256;  // its digest, "" when it could not be read
    NormalisationRule normalisation; // in the line only when not the default
    // The training's rate, momentum and weight decay; each in the line only when not its
    // default.
    TrainingSettings training;
    // The forecasting options; the line has them, and the results their errors, only when
    // `forecasting` (--validation or --forecast given), so that other lines stay as they were.
    bool forecasting = false;
    int validation = 0;
    SelectBy selectBy = SelectBy::OneStep;
    int forecast = 0;
    // An ensemble's members (1: a single network) and their seeds, member 1's first; in the
    // line only for more than one member.
    int ensemble = 1;
    std::vector<uint64_t> memberSeeds;
};

// How the run ended, as its exit status tells.
enum class RunExit { Finished, Stopped, Failed };

struct RunRecord {
    std::string id;             // the sweep's run id; "" outside a sweep (null in the line)
    std::string version;        // the program's version
    std::string instructionSet; // the kernels the engine chose
    RunConfig config;
    WorkbenchResults results;
    // With config.forecasting: the forecast past the last row, and the autoregression's fit.
    ForecastSteps forecast;
    int autoregressionRank = 0;
    // An ensemble's: the members' spread of their own errors beside each mean error of the
    // mean prediction ("error_sd", "error_min", "error_max", ... in the results).
    PredictionErrorsSpread spread;
    double wallSeconds = 0, cpuSeconds = 0;
    RunExit exit = RunExit::Finished;
    int status = 0;                    // the exit status the run alone gives
    int signal = 0;                    // the signal that stopped it, 0 for none
    std::vector<std::string> messages; // what the window would have shown, Windows-1250
};

// The exit reason for a run's exit status and stopping signal: "stopped" with a signal,
// "finished" for status 0, "failed" otherwise.
RunExit ExitOf(int status, int signal);
const char* ExitName(RunExit exit);

// The record as one line of JSON, with its line end.
std::string RecordLine(const RunRecord& record);

// The keys of the line's "results" object that hold mean errors, in the order a report offers
// them; the first is its default (ForecastErrorKeys' first when the records have it).
const std::vector<std::string>& ErrorKeys();
// The keys that forecasting lines add: error_validation, error_test and their _norm forms (the
// closed loop's mean absolute errors, as the summary prints them), then for each prediction
// (one_step, closed_loop, persistence, ar), part (validation, test, unseen, learned) and kind
// (mae, rmse, nmse) "<prediction>_<part>_<kind>"; the first, one_step_validation_mae, is the
// report's default when the records have it.
const std::vector<std::string>& ForecastErrorKeys();

// A line of a results file read back: the JSON object, or nothing for a line that is not one
// (a torn last line, other output mixed in).
std::optional<nlohmann::json> ParseRecordLine(const std::string& line);
