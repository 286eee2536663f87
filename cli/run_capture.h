#pragma once
// The record of one workbench run (sweep/run_record.h), taken as the run goes: the clocks from
// the start, then at the end the controls as the run left them, the results, the messages and
// the exit. Also says how the run meets the process: alone (`zarnlab-cli --json`) it prints
// its summary and messages and owns the handling of SIGINT and SIGTERM; on a sweep's thread it
// prints nothing and the sweep owns them.
#include <chrono>
#include <ctime>
#include <string>

#include "cli/cli_form.h"
#include "cli/options.h"
#include "sweep/run_record.h"

class RunCapture {
public:
    RunCapture(bool standalone, std::string id);

    bool Standalone() const { return standalone; }
    // The session's end: `status` is the exit status it gives, `training` the settings its
    // runs trained with.
    void End(const WorkbenchOptions& options, const ProgramState& state, const CliForm& form,
             int status, const TrainingSettings& training);
    // After End, for an ensemble: its members' seeds, the spread of their own errors, and the
    // index loaded (the record's load then names it rather than member 1's file).
    void EndEnsemble(const std::vector<uint64_t>& memberSeeds, const PredictionErrorsSpread& spread,
                     const std::optional<std::string>& load);
    const RunRecord& Record() const { return record; }

private:
    bool standalone;
    RunRecord record;
    std::chrono::steady_clock::time_point wallStart;
    timespec cpuStart{};
};
