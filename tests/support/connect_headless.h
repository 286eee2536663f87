#pragma once
// The one event a headless form's controls raise by themselves, wired as the window wires it:
// a change of the slider's position runs TrackBarProcChange. For the tests, benchmarks and fuzz
// targets that drive the workbench on a HeadlessForm (zarnlab-cli wires its own form).
#include "workbench/form/headless_form.h"
#include "workbench/workbench.h"

inline void ConnectHeadless(HeadlessForm& form, TFormBase& workbench) {
    form.trackBarProc.onChange = [&form, &workbench] {
        workbench.TrackBarProcChange(&form.trackBarProc);
    };
}
