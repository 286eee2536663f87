/*
 * Gives the headless controls their behaviour: changes, dialogs and messages are recorded in plain
 * members, and a callback runs when one is set.
 */
#include "workbench/form/headless_form.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "text/running_program.h"

void HeadlessTrackBar::SetPosition(int value) {
    value = std::clamp(value, Min, Max);
    // Compared after clamping, so a value past Max while already at Max runs no onChange.
    if (value == position) return;
    position = value;
    if (onChange) onChange();
}

bool HeadlessFileDialog::Execute() {
    ++executions;
    // Runs before the answer is picked, so the callback can still queue one.
    if (onExecute) onExecute();
    std::optional<std::string> answer = defaultAnswer;
    if (!answers.empty()) {
        // A queued nullopt cancels; it does not fall back to defaultAnswer.
        answer = answers.front();
        answers.pop_front();
    }
    if (!answer || answer->empty()) return false;
    // The platform's dialogs give full paths.
    std::error_code ec;
    std::filesystem::path path = std::filesystem::absolute(*answer, ec);
    if (ec) path = *answer;
    fileName = path.string();
    return true;
}

HeadlessForm::HeadlessForm() = default;

void HeadlessForm::MessageBox(const std::string& text) {
    messages.push_back(text);
    if (onMessage) onMessage(text);
}

void HeadlessForm::ShowException(const std::string& text) {
    exceptions.push_back(text);
    if (onException) onException(text);
}

std::string HeadlessForm::ExeName() const {
    return exeName.empty() ? RunningProgramPath() : exeName;
}
