#include "workbench/workbench.h"

EnsembleMember TFormBase::EnsembleMemberNow() {
    EnsembleMember member;
    EvaluateTable(state.network, InputWidth(), table, LearnedPercent(), spare, validationPercent,
                  &member.outputs);
    member.errors = state.results.errors;
    member.predictions = state.predictions;
    return member;
}

EnsembleEvaluation TFormBase::EvaluateEnsembleOf(const std::vector<EnsembleMember>& others) {
    const EnsembleMember self = EnsembleMemberNow();
    std::vector<const EnsembleMember*> members{&self};
    for (const EnsembleMember& member : others) members.push_back(&member);
    EnsembleEvaluation result =
        EvaluateEnsemble(members, InputWidth(), table, LearnedPercent(), validationPercent, spare);
    // The baselines and the closed-loop column follow the mean's table; the one-step
    // predictions and the forecast become the members' mean.
    state.predictions = PredictRows(state.network, InputWidth(), table, Parts(), forecastSteps,
                                    ForecastXStep());
    MeanOfMembersPredictions(members, table, state.predictions);
    form.GridChanged();
    state.results.errors = ErrorsBeside(result.mean.errors);
    ShowErrors();
    for (const ChartSeriesInfo& series : ChartSeriesList)
        form.Series(series.index).SetPoints(std::move(result.mean.series[series.index]));
    form.SetLearnMark(result.mean.learnedEndX);
    return result;
}
