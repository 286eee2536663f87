// The chart's one-step-ahead series: its switch and its refresh after every evaluation.
#include <utility>

#include "workbench/evaluation/one_step.h"
#include "workbench/workbench.h"

void TFormBase::MenuOneStepClick(Sender) {
    // The run owns the network (the window greys the switch meanwhile).
    if (trainingOn) return;
    if (form.OneStepShown()) {
        ShowOneStep();
    } else {
        state.results.hasOneStepErrors = false;
        form.Series(SeriesOneStep).SetPoints({});
    }
}

// Costs nothing while the series is off. A form without the series never shows it.
void TFormBase::ShowOneStep() {
    if (!form.OneStepShown()) {
        state.results.hasOneStepErrors = false;
        return;
    }
    OneStepResult oneStep =
        OneStepPrediction(state.network, InputWidth(), table, form.TrackBarProc().Position());
    state.results.hasOneStepErrors = state.results.hasSplitErrors;
    state.results.oneStepErrors = oneStep.split;
    form.Series(SeriesOneStep).SetPoints(std::move(oneStep.points));
}
