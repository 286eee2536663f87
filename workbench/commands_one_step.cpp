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
        state.results.errors.oneStep = {};
        form.Series(SeriesOneStep).SetPoints({});
    }
}

// Costs nothing while the series is off. A form without the series never shows it.
void TFormBase::ShowOneStep() {
    state.results.errors.oneStep = {};
    if (!form.OneStepShown()) return;
    OneStepResult oneStep =
        OneStepPrediction(state.network, InputWidth(), table, form.TrackBarProc().Position());
    if (state.results.errors.Has()) state.results.errors.oneStep = oneStep.errors;
    form.Series(SeriesOneStep).SetPoints(std::move(oneStep.points));
}
