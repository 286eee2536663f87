// How well the network does on the rows it never learned: the automatic save's choice of error
// and automatic training's patience, which ends it at its best run.
#include "workbench/workbench.h"

#include <string>

#include "text/text.h"

void TFormBase::SetPatience(int runs) {
    patience.SetPatience(runs < 0 ? 0 : runs);
}

double TFormBase::AutoSaveError(const EvaluationErrors& errors) const {
    return autoSaveBy == AutoSaveBy::Unseen ? SelectionError(errors)
                                            : errors.closedLoop.whole.error;
}

void TFormBase::WatchPatience(Sender sender, bool automatic, int64_t run) {
    // Only an unbroken row of automatic runs counts: a manual run, a cleared history (build,
    // load, fresh start) or a pause of automatic training begins the row anew.
    const bool continues = automatic && lastWatchedRun > 0 && run == lastWatchedRun + 1;
    if (!automatic || patience.Patience() <= 0) {
        lastWatchedRun = 0;
        bestNetwork = {};
        return;
    }
    if (!continues) {
        patience.Reset();
        bestNetwork = {};
        state.results.bestRun = 0;
    }
    lastWatchedRun = run;
    if (!state.results.errors.Has()) return;
    if (patience.Add(run, SelectionError(state.results.errors))) bestNetwork = TakeSnapshot(state.network);
    if (!patience.ShouldStop()) return;

    // Enough runs without a better unseen error: automatic training ends, and the network
    // of the best run comes back and is evaluated, so that the table, labels and chart show it.
    form.CheckBoxAuto().SetChecked(false);
    lastWatchedRun = 0;
    state.results.bestRun = patience.BestRun();
    const bool restored = RestoreSnapshot(state.network, bestNetwork);
    bestNetwork = {};
    if (!restored) return;
    ShowTrainingCount(true, state.network.trainingSteps);
    ButtonVypocetClick(sender);
}

HorizonResult TFormBase::HorizonErrors(int steps, const std::atomic<bool>* stop) {
    if (trainingOn) return {};
    const int percent = form.TrackBarProc().Position();
    if (steps <= 0) steps = DefaultHorizonSteps(table, percent);
    return ErrorByHorizon(state.network, InputWidth(), table, percent, steps, stop);
}

std::optional<HorizonInput> TFormBase::HorizonInputNow(int steps) const {
    if (trainingOn) return std::nullopt;
    return ReadHorizonInput(state.network, InputWidth(), table, form.TrackBarProc().Position(),
                            steps);
}

std::unique_ptr<ZARN_NETWORK> TFormBase::HorizonNetworkCopy() const {
    if (trainingOn) return nullptr;
    return CopyNetwork(state.network);
}

TrainingRecord TFormBase::Record(const EvaluationErrors& errors) const {
    TrainingRecord record;
    if (state.seed) record.seed = std::to_string(*state.seed);
    record.cycles = std::to_string(state.history.CycleCount());
    record.runs = std::to_string(state.history.Runs().size());
    record.SetErrors(errors);
    return record;
}
