#include "cli/run_capture.h"

#include <algorithm>
#include <cstring>

#include "engine/network_storage.h"
#include "text/cp1250.h"
#include "text/path.h"
#include "text/sha256.h"

namespace {

// CPU time of the calling thread: a run has a thread to itself, in a sweep as alone.
timespec ThreadCpuNow() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now;
}

// The nanosecond part may be negative: from 1.9 s to 3.1 s gives 2 - 0.8 = 1.2.
double Seconds(const timespec& from, const timespec& to) {
    return double(to.tv_sec - from.tv_sec) + double(to.tv_nsec - from.tv_nsec) * 1e-9;
}

} // namespace

RunCapture::RunCapture(bool standalone, std::string id)
    : standalone(standalone), wallStart(std::chrono::steady_clock::now()), cpuStart(ThreadCpuNow()) {
    record.id = std::move(id);
    record.version = ZARN_VERSION;
}

void RunCapture::End(const WorkbenchOptions& o, const ProgramState& state, const CliForm& form,
                     int status, const TrainingSettings& training) {
    record.instructionSet = zarn_engine::KernelSetName(zarn_engine::CurrentKernelSet());
    RunConfig& c = record.config;
    c.net = form.editNet.text;
    c.function = form.editFce.text;
    c.from = form.editOd.text;
    c.to = form.editDo.text;
    c.step = form.editPo.text;
    c.cycles = form.editPocet.text;
    c.percent = form.trackBarProc.position;
    c.runs = o.runs;
    c.seed = o.seed;
    c.continueTraining = o.continueTraining;
    c.load = o.load.value_or("");
    c.normalisation = o.normalisation;
    c.training = training;
    // The file the table was read from, as the fill found it, with the digest of what it read:
    // a later load or save that moved the workbench's folder does not change which file it was.
    c.dataFile = state.tableSource.dataFile;
    c.dataSha256 = state.tableSource.dataSha256;
    record.results = state.results;
    c.forecasting = o.validation.has_value() || o.forecast > 0;
    c.validation = o.validation.value_or(0);
    c.selectBy = o.selectBy;
    c.forecast = o.forecast;
    if (c.forecasting) {
        record.forecast = state.predictions.forecast;
        record.autoregressionRank = state.predictions.autoregressionModel.rank;
    }
    record.status = status;
    record.signal = status > 128 ? status - 128 : 0;
    record.exit = ExitOf(record.status, record.signal);
    // Each message shown once, in the order first shown: the window shows some twice (the
    // start-up fills the table twice), which says nothing more.
    record.messages.clear();
    for (const auto* shown : {&form.messages, &form.exceptions})
        for (const std::string& message : *shown)
            if (std::find(record.messages.begin(), record.messages.end(), message) ==
                record.messages.end())
                record.messages.push_back(message);
    record.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    record.cpuSeconds = Seconds(cpuStart, ThreadCpuNow());
}

void RunCapture::EndEnsemble(const std::vector<uint64_t>& memberSeeds,
                             const PredictionErrorsSpread& spread,
                             const std::optional<std::string>& load) {
    record.config.ensemble = int(memberSeeds.size());
    record.config.memberSeeds = memberSeeds;
    record.spread = spread;
    if (load) record.config.load = *load;
}
