// The chart's one-step-ahead series: its switch and its refresh after every evaluation.
#include <utility>

#include "workbench/evaluation/one_step.h"
#include "workbench/workbench.h"

void TFormBase::MenuOneStepClick(Sender) {
    if (form.OneStepShown())
        ShowOneStep();
    else
        form.Series(SeriesOneStep).SetPoints({});
}

// Costs nothing while the series is off. A form without the series never shows it. Its
// errors come with every evaluation (the rules follow them).
void TFormBase::ShowOneStep() {
    if (!form.OneStepShown()) return;
    // An ensemble's one-step prediction is its members' mean, which its predictions hold.
    if (!state.predictions.oneStepSpread.empty()) {
        std::vector<ChartPoint> points;
        for (size_t t = size_t(std::max<int64_t>(0, state.predictions.firstRow));
             t < state.predictions.oneStep.size(); ++t)
            points.push_back({state.predictions.x[t], state.predictions.oneStep[t]});
        SortByX(points);
        form.Series(SeriesOneStep).SetPoints(std::move(points));
        return;
    }
    form.Series(SeriesOneStep).SetPoints(OneStepSeries(state.network, InputWidth(), table));
}
