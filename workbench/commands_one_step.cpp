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
    form.Series(SeriesOneStep).SetPoints(OneStepSeries(state.network, InputWidth(), table));
}
