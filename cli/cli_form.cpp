#include "cli/cli_form.h"

#include <string>

#include "text/cp1250.h"

namespace {

constexpr int BarWidth = 40;

} // namespace

CliForm::CliForm() {
    auto toStderr = [this](const std::string& text) {
        progress.EndLine();
        std::string line = Cp1250ToUtf8(text);
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fflush(stderr);
        shown = true;
    };
    onMessage = toStderr;
    onException = toStderr;
}

void CliForm::Report(const std::string& text1250) { MessageBox(text1250); }

void CliForm::StderrProgressBar::SetPosition(int value) {
    HeadlessProgressBar::SetPosition(value);
    if (value == 0) {
        EndLine();
        drawnPercent = -1;
    }
}

void CliForm::StderrProgressBar::Repaint() {
    HeadlessProgressBar::Repaint();
    if (!visible || maximum <= 0) return;
    // Drawn only when the whole percentage moves: a run of many short cycles stays cheap.
    const int percent = static_cast<int>(int64_t(position) * 100 / maximum);
    if (percent == drawnPercent) return;
    drawnPercent = percent;
    const int filled = percent * BarWidth / 100;
    std::string bar = "\r[" + std::string(filled, '#') + std::string(BarWidth - filled, '.') +
                      "] " + std::to_string(percent) + "% " + std::to_string(position) + "/" +
                      std::to_string(maximum);
    std::fwrite(bar.data(), 1, bar.size(), stderr);
    lineOpen = true;
    if (position >= maximum) EndLine();
    std::fflush(stderr);
}

void CliForm::StderrProgressBar::EndLine() {
    if (!lineOpen) return;
    std::fputc('\n', stderr);
    lineOpen = false;
}
