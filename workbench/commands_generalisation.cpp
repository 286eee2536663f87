// How well the network does on the rows it never learned: the automatic save's choice of error
// and automatic training's patience, which ends it at its best run.
#include "workbench/workbench.h"

#include <algorithm>
#include <limits>
#include <string>

void TFormBase::SetPatience(int runs) {
    patience.SetPatience(runs < 0 ? 0 : runs);
}

void TFormBase::SetValidationPercent(int percent) {
    validationPercent = std::clamp(percent, 0, 100);
}

TableParts TFormBase::Parts() const {
    return CutParts(table.RowCount(), form.TrackBarProc().Position(), validationPercent);
}

double TFormBase::RuleError(const EvaluationErrors& errors) {
    if (selectBy != SelectBy::Horizon) return SelectionError(errors, selectBy);
    // The horizon of the part the rules follow: the validation part, whose steps stay inside
    // it, else the unseen rows; everything learned, the whole table's one-step error instead.
    const TableParts parts = Parts();
    const bool validation = parts.ValidationRows() > 0;
    if (!validation && parts.UnseenRows() <= 0) return SelectionError(errors, SelectBy::OneStep);
    const HorizonSpan span = HorizonSpanOf(
        parts, validation ? HorizonPart::Validation : HorizonPart::Unseen, InputWidth());
    const int64_t length = validation ? parts.ValidationRows() : parts.UnseenRows();
    const int steps = static_cast<int>(std::clamp<int64_t>(length, 1, 100));
    const HorizonResult horizon =
        ErrorByHorizon(state.network, InputWidth(), ReadHorizonColumns(table), span, steps);
    double sum = 0;
    int reached = 0;
    for (size_t h = 0; h < horizon.counts.size(); ++h) {
        if (horizon.counts[h] == 0) continue;
        sum += horizon.meanError[h];
        ++reached;
    }
    return SelectionError(errors, SelectBy::Horizon,
                          reached > 0 ? sum / reached : std::numeric_limits<double>::quiet_NaN());
}

double TFormBase::AutoSaveError(const EvaluationErrors& errors) {
    return autoSaveBy == AutoSaveBy::Unseen ? errors.selection : errors.closedLoop.whole.error;
}

namespace {

int64_t LastRun(const LearningHistory& history) {
    return history.Runs().empty() ? 0 : history.Runs().back().index;
}

} // namespace

void TFormBase::KeepHistoryBest(int64_t run) {
    if (run == 1) historyBest = {}, historyBestRun = 0; // a new history
    if (state.history.BestUnseenRun() != run) return;
    historyBest = TakeSnapshot(state.network);
    historyBestRun = run;
}

void TFormBase::WatchPatienceStart() {
    // An ensemble has no one network to come back to: patience rests while it trains.
    if (patience.Patience() <= 0 || EnsembleOn() ||
        (patienceRow && lastWatchedRun == LastRun(state.history)))
        return;
    patience.Reset();
    bestNetwork = {};
    state.results.hasBestRun = false;
    state.results.bestRun = 0;
    patienceRow = true;
    lastWatchedRun = LastRun(state.history);
    rowStartHas = false;
    rowFirstRun = true;
    // The network training starts from competes, so that patience never ends on a worse
    // one: the history's best run, kept since that run ended (the run the learning curve
    // marks), or else the network as it is, the history's last run's (0: no run's).
    const int64_t best = state.history.BestUnseenRun();
    if (best > 0 && best == historyBestRun && !historyBest.Empty()) {
        for (const LearningRun& r : state.history.Runs())
            if (r.index == best) rowStartError = r.outcome.errors.selection;
        rowStartHas = true;
        patience.Add(best, rowStartError);
        bestNetwork = historyBest;
    } else if (state.results.errors.Has()) {
        rowStartError = state.results.errors.selection;
        rowStartHas = true;
        patience.Add(lastWatchedRun, rowStartError);
        bestNetwork = TakeSnapshot(state.network);
    }
}

void TFormBase::WatchPatience(Sender sender, bool automatic, int64_t run) {
    KeepHistoryBest(run);
    // Only an unbroken row of automatic runs counts: a manual run, a cleared history (build,
    // load, fresh start) or a pause of automatic training begins the row anew.
    if (!automatic || patience.Patience() <= 0 || !patienceRow || EnsembleOn()) {
        patienceRow = false;
        bestNetwork = {};
        return;
    }
    if (run != lastWatchedRun + 1) {
        // The row's first run started afresh and cleared the history: the network the row
        // started from is no run's any more, but still competes, as run 0.
        if (run != 1 || !rowFirstRun) {
            patienceRow = false;
            bestNetwork = {};
            return;
        }
        patience.Reset();
        if (rowStartHas) patience.Add(0, rowStartError);
    }
    lastWatchedRun = run;
    rowFirstRun = false;
    if (!state.results.errors.Has()) return;
    if (patience.Add(run, state.results.errors.selection)) bestNetwork = TakeSnapshot(state.network);
    if (!patience.ShouldStop()) return;

    // Enough runs without a better unseen error: automatic training ends, and the network
    // of the best run comes back and is evaluated, so that the table, labels and chart show it.
    form.CheckBoxAuto().SetChecked(false);
    patienceRow = false;
    state.results.hasBestRun = true;
    state.results.bestRun = patience.BestRun();
    const bool restored = RestoreSnapshot(state.network, bestNetwork);
    ++state.networkRevision;
    bestNetwork = {};
    if (!restored) return;
    ShowTrainingCount(true, state.network.trainingSteps);
    ButtonVypocetClick(sender);
}

namespace {

// The default steps of the error by horizon over a part: its length, at most 100, at least 1.
int PartHorizonSteps(const TableParts& parts, HorizonPart part) {
    const int64_t length = part == HorizonPart::Validation ? parts.ValidationRows()
                         : part == HorizonPart::Test       ? parts.TestRows()
                                                           : parts.UnseenRows();
    return static_cast<int>(std::clamp<int64_t>(length, 1, 100));
}

} // namespace

// The three below may be called from a view's refresh at any time (the gate does not guard a
// redraw): while a run is on, the worker owns the network, and reading it would race with it.
HorizonResult TFormBase::HorizonErrors(int steps) {
    if (trainingOn) return {};
    const int percent = form.TrackBarProc().Position();
    if (horizonPart == HorizonPart::Unseen) {
        if (steps <= 0) steps = DefaultHorizonSteps(table, percent);
        return ErrorByHorizon(state.network, InputWidth(), table, percent, steps);
    }
    const TableParts parts = Parts();
    if (steps <= 0) steps = PartHorizonSteps(parts, horizonPart);
    return ErrorByHorizon(state.network, InputWidth(), ReadHorizonColumns(table),
                          HorizonSpanOf(parts, horizonPart, InputWidth()), steps);
}

BaselineHorizons TFormBase::BaselineHorizonErrors(int steps) const {
    if (trainingOn) return {};
    const TableParts parts = Parts();
    if (steps <= 0) steps = PartHorizonSteps(parts, horizonPart);
    return BaselineErrorByHorizon(ReadHorizonColumns(table),
                                  state.predictions.autoregressionModel,
                                  HorizonSpanOf(parts, horizonPart, InputWidth()), steps);
}

std::optional<HorizonInput> TFormBase::HorizonInputNow(int steps) const {
    if (trainingOn) return std::nullopt;
    return ReadHorizonInput(state.networkRevision, InputWidth(), table, form.TrackBarProc().Position(),
                            steps);
}

std::unique_ptr<ZARN_NETWORK> TFormBase::HorizonNetworkCopy() const {
    if (trainingOn) return nullptr;
    return CopyNetwork(state.network);
}

std::string& RecordedSettingField(TrainingRecord& record, TrainingSetting which) {
    switch (which) {
    case TrainingSetting::LearningRate: return record.learningRate;
    case TrainingSetting::Momentum: return record.momentum;
    case TrainingSetting::WeightDecay: break;
    }
    return record.weightDecay;
}

TrainingSettings RecordedSettings(TrainingRecord record) {
    TrainingSettings settings;
    for (TrainingSetting which : TrainingSettingList)
        SettingOf(settings, which) = RecordedSetting(which, RecordedSettingField(record, which));
    return settings;
}

TrainingRecord TFormBase::Record(const EvaluationErrors& errors) const {
    TrainingRecord record;
    if (state.seed) record.seed = std::to_string(*state.seed);
    record.cycles = std::to_string(state.history.CycleCount());
    record.runs = std::to_string(state.history.Runs().size());
    record.SetErrors(errors);
    for (TrainingSetting which : TrainingSettingList)
        RecordedSettingField(record, which) = RecordedSettingText(trainingSettings, which);
    if (validationPercent != 0) record.validation = std::to_string(validationPercent);
    if (selectBy != SelectBy::OneStep) record.selectBy = SelectByName(selectBy);
    return record;
}
