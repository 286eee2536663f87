#pragma once
// The form interface's nineteen control accessors, written once for every form. A form
// derives from FormControls<itself> and declares each control as a member named after its
// accessor in lower camel case (EditNet: editNet, OpenDialogData: openDialogData), of its own
// control types: widgets in the window, plain values in HeadlessForm. What differs between
// the forms (the series, the message boxes, the size, the program's path) each form says
// itself.
#include "workbench/form/form.h"

template <class Form>
class FormControls : public ZarnForm {
public:
    EditControl& EditNet() override { return Self().editNet; }
    EditControl& EditFce() override { return Self().editFce; }
    EditControl& EditOd() override { return Self().editOd; }
    EditControl& EditDo() override { return Self().editDo; }
    EditControl& EditPo() override { return Self().editPo; }
    EditControl& EditPocet() override { return Self().editPocet; }
    EditControl& EditProcent() override { return Self().editProcent; }
    LabelControl& LabelSynapse() override { return Self().labelSynapse; }
    LabelControl& LabelCelkem() override { return Self().labelCelkem; }
    LabelControl& LabelChyba() override { return Self().labelChyba; }
    LabelControl& LabelChybaNW() override { return Self().labelChybaNW; }
    CheckBoxControl& CheckBoxStart() override { return Self().checkBoxStart; }
    CheckBoxControl& CheckBoxAuto() override { return Self().checkBoxAuto; }
    CheckBoxControl& CheckBoxSaveErr() override { return Self().checkBoxSaveErr; }
    TrackBarControl& TrackBarProc() override { return Self().trackBarProc; }
    ProgressBarControl& ProgressBar() override { return Self().progressBar; }
    FileDialogControl& OpenDialog() override { return Self().openDialog; }
    FileDialogControl& SaveDialog() override { return Self().saveDialog; }
    FileDialogControl& OpenDialogData() override { return Self().openDialogData; }

private:
    Form& Self() { return static_cast<Form&>(*this); }
};
