#include "workbench/workbench.h"

EnsembleMember TFormBase::EnsembleMemberNow() {
    EnsembleMember member;
    EvaluateTable(state.network, InputWidth(), table, LearnedPercent(), spare, validationPercent,
                  &member.outputs);
    member.errors = state.results.errors;
    member.predictions = state.predictions;
    return member;
}

EnsembleEvaluation TFormBase::EvaluateEnsembleOf(const EnsembleMember& self,
                                                 const std::vector<EnsembleMember>& others) {
    std::vector<const EnsembleMember*> members{&self};
    for (const EnsembleMember& member : others) members.push_back(&member);
    EnsembleEvaluation result =
        EvaluateEnsemble(members, InputWidth(), table, LearnedPercent(), validationPercent, spare);
    // The predictions stay the first member's evaluation's (its rows, parts, baselines and
    // titles); the closed-loop column follows the mean's table, and the one-step predictions
    // and the forecast become the members' mean.
    ReadClosedLoop(table, state.predictions);
    MeanOfMembersPredictions(members, table, state.predictions);
    form.GridChanged();
    state.results.errors = ErrorsBeside(result.mean.errors);
    ShowErrors();
    for (const ChartSeriesInfo& series : ChartSeriesList)
        form.Series(series.index).SetPoints(std::move(result.mean.series[series.index]));
    ShowPartMarks(result.mean.learnedEndX);
    return result;
}

// ---- the window's ensemble: its members beside the workbench's network

#include <charconv>
#include <chrono>
#include <cstring>

#include "text/cp1250.h"
#include "text/error.h"
#include "text/message.h"
#include "text/path.h"
#include "text/text.h"
#include "workbench/ensemble/ensemble_index.h"

void TFormBase::EnsembleSizeChange(Sender sender, int members) {
    ensembleSize = std::clamp(members, 1, MaxEnsembleMembers);
    const size_t others = size_t(ensembleSize - 1);
    if (ensembleNetworks.size() <= others) return;
    ensembleNetworks.resize(others);
    memberSeeds.resize(others + 1);
    ButtonVypocetClick(sender);
}

const ZARN_NETWORK& TFormBase::EnsembleNetwork(int member) const {
    return member == 0 ? state.network : *ensembleNetworks.at(size_t(member - 1));
}

std::optional<uint64_t> TFormBase::EnsembleSeed(int member) const {
    return size_t(member) < memberSeeds.size() ? memberSeeds[size_t(member)] : std::nullopt;
}

EnsembleMember TFormBase::EnsembleMemberOf(ZARN_NETWORK& network) {
    EnsembleMember member;
    const EvaluationResult result = EvaluateTable(network, InputWidth(), table, LearnedPercent(),
                                                  spare, validationPercent, &member.outputs);
    member.predictions = PredictRows(network, InputWidth(), table, Parts(), forecastSteps,
                                     ForecastXStep());
    member.errors = EvaluationErrorsOf(result.errors, member.predictions);
    // The horizon's rule error is the workbench's network's only (RuleError).
    if (member.errors.Has() && selectBy != SelectBy::Horizon)
        member.errors.selection = SelectionError(member.errors, selectBy);
    // The mean takes a member's one-step, closed-loop and forecast predictions; the table's
    // X and Y and the baselines are the first member's: a member keeps no copy of them.
    for (std::vector<double>* kept : {&member.predictions.x, &member.predictions.y,
                                      &member.predictions.persistence, &member.predictions.autoregression})
        std::vector<double>().swap(*kept);
    return member;
}

void TFormBase::CutEnsembleRun(TrainingStart& start) {
    if (ensembleSize <= 1) {
        ensembleNetworks.clear();
        return;
    }
    const bool fresh = start.request.freshStart;
    if (fresh || !ensembleSeeded) {
        ensembleSeed = state.seed ? *state.seed
                                  : uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
        ensembleSeeded = true;
    }
    ensembleNetworks.resize(size_t(ensembleSize - 1));
    memberSeeds.resize(size_t(ensembleSize));
    start.shape = state.network.shape;
    for (int m = 0; m < ensembleSize; ++m) {
        ZARN_NETWORK* network = m == 0 ? &state.network : ensembleNetworks[size_t(m - 1)].get();
        if (network == nullptr) {
            ensembleNetworks[size_t(m - 1)] = std::make_unique<ZARN_NETWORK>();
            network = ensembleNetworks[size_t(m - 1)].get();
        }
        // Built anew from its seed at a fresh start, as the single run with that seed starts;
        // a member that joins a continued run is built from its seed too.
        const bool build = fresh || (m > 0 && network->layerCount == 0);
        if (build) memberSeeds[size_t(m)] = MemberSeed(ensembleSeed, m + 1);
        start.members.push_back({network, MemberSeed(ensembleSeed, m + 1), build});
    }
}

namespace {

// The chart's band of an ensemble's predictions: each predicted row's least and largest
// member prediction in the closed loop.
std::vector<ChartBandPoint> SpreadBandOf(const RowPredictions& predictions) {
    std::vector<ChartBandPoint> band;
    for (size_t t = size_t(std::max<int64_t>(0, predictions.firstRow));
         t < predictions.closedLoopSpread.size() && t < predictions.x.size(); ++t)
        band.push_back({predictions.x[t], predictions.closedLoopSpread[t].min,
                        predictions.closedLoopSpread[t].max});
    std::stable_sort(band.begin(), band.end(),
                     [](const ChartBandPoint& a, const ChartBandPoint& b) { return a.x < b.x; });
    return band;
}

} // namespace

bool TFormBase::EvaluateEnsembleNow(const EvaluationErrors& own, std::vector<double> ownOutputs) {
    state.results.ensembleMembers = 0;
    state.results.ensembleSpread = {};
    memberErrors.clear();
    if (ensembleNetworks.empty()) {
        if (std::exchange(bandDrawn, false)) form.SetSpreadBand({});
        return false;
    }
    memberErrors.push_back(own);
    std::vector<EnsembleMember> others;
    for (const auto& network : ensembleNetworks) {
        others.push_back(EnsembleMemberOf(*network));
        memberErrors.push_back(others.back().errors);
    }
    // The workbench's own member is the evaluation just made: its outputs, errors and
    // predictions, not evaluated again.
    const EnsembleMember self{std::move(ownOutputs), own, state.predictions};
    const EnsembleEvaluation result = EvaluateEnsembleOf(self, others);
    state.results.ensembleMembers = int(others.size()) + 1;
    state.results.ensembleSpread = result.closedLoopSpread;
    // The series on demand follow the mean too: its forecast, and its one-step prediction
    // while shown.
    if (forecastSteps > 0 || forecastDrawn)
        form.Series(SeriesForecast).SetPoints(ForecastPoints(state.predictions.forecast));
    ShowOneStep();
    form.SetSpreadBand(SpreadBandOf(state.predictions));
    bandDrawn = true;
    return true;
}

void TFormBase::SaveEnsemble(const std::string& index) {
    std::vector<std::string> files;
    for (int m = 0; m < EnsembleMembersNow(); ++m) {
        files.push_back(MemberFileName(index, m + 1));
        TrainingRecord record = Record(size_t(m) < memberErrors.size() ? memberErrors[size_t(m)]
                                                                       : EvaluationErrors{});
        if (const std::optional<uint64_t> seed = EnsembleSeed(m)) record.seed = std::to_string(*seed);
        ZARN_NETWORK& network = m == 0 ? state.network : *ensembleNetworks[size_t(m - 1)];
        SaveNetwork(network, files.back(), Parameters(), &record);
    }
    if (const int err = WriteEnsembleIndex(index, files); err != 0)
        throw ZarnError(Message{QT_TRANSLATE_NOOP("Messages", "Nelze zapsat soubor '%1'.%2"),
                                {Win1250(index), std::string(" (") + std::strerror(err) + ")"}});
}

void TFormBase::LoadEnsembleMembers(const std::vector<std::string>& files) {
    auto seedOf = [](const TrainingRecord& record) -> std::optional<uint64_t> {
        uint64_t seed = 0;
        const char* end = record.seed.data() + record.seed.size();
        const auto [at, error] = std::from_chars(record.seed.data(), end, seed);
        if (record.seed.empty() || error != std::errc() || at != end) return std::nullopt;
        return seed;
    };
    // All members or none: a member that fails leaves the first one alone, a single network.
    std::vector<std::unique_ptr<ZARN_NETWORK>> networks;
    std::vector<std::optional<uint64_t>> seeds{seedOf(state.loadedRecord)};
    for (size_t m = 1; m < files.size(); ++m) {
        auto network = std::make_unique<ZARN_NETWORK>();
        const LoadedNetwork loaded = LoadNetwork(*network, files[m]);
        // Every member answers the same inputs: a member of another shape is no member.
        if (network->shape != state.network.shape)
            throw ZarnError(Message{QT_TRANSLATE_NOOP("Messages", "Síť %1 v souboru '%2' nemá tvar prvního člena souboru sítí (%3)."),
                                    {network->shape, Win1250(files[m]), state.network.shape}});
        networks.push_back(std::move(network));
        seeds.push_back(seedOf(loaded.record));
    }
    ensembleNetworks = std::move(networks);
    memberSeeds = std::move(seeds);
    ensembleSize = int(files.size());
    ensembleSeeded = false;
}
