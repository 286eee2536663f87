/*
 * Counts the commands in progress in `depth`: Run starts one only when Open allows it, RunEnd
 * starts without asking, and both go through Hold.
 */
#include "workbench/command_gate.h"

#include "workbench/workbench.h"

bool CommandGate::Open(Needs needs) const {
    return depth == 0 && (needs == Needs::Nothing || !workbench.TrainingOn());
}

std::optional<bool> CommandGate::Run(ZarnForm& form, const std::function<void()>& command,
                                     Needs needs) {
    if (!Open(needs)) return std::nullopt;
    return Hold(form, command);
}

bool CommandGate::RunEnd(ZarnForm& form, const std::function<void()>& end) {
    return Hold(form, end);
}

bool CommandGate::Hold(ZarnForm& form, const std::function<void()>& command) {
    // The destructor lowers the count also when an exception leaves RunCommand.
    struct Held {
        int& depth;
        explicit Held(int& depth) : depth(depth) { ++depth; }
        ~Held() { --depth; }
    } held(depth);
    return RunCommand(form, command);
}
