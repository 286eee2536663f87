/*
 * Maps each TrainingSetting to its field, its allowed range and its text, in both directions. Text
 * comes in through ReadSetting, which parses first and then checks the range. The record functions
 * build on it and on a default-constructed TrainingSettings, so no default value is repeated here.
 */
#include "workbench/training/training_settings.h"

#include <cmath>

#include "text/text.h"

namespace {

// One switch serves both SettingOf overloads: Settings deduces as const or not, and auto& carries
// that through to the returned reference.
template <class Settings>
auto& Field(Settings& settings, TrainingSetting which) {
    switch (which) {
    case TrainingSetting::LearningRate: return settings.learningRate;
    case TrainingSetting::Momentum: return settings.momentum;
    case TrainingSetting::WeightDecay: break;
    }
    return settings.weightDecay;
}

} // namespace

double& SettingOf(TrainingSettings& settings, TrainingSetting which) {
    return Field(settings, which);
}

double SettingOf(const TrainingSettings& settings, TrainingSetting which) {
    return Field(settings, which);
}

bool SettingInRange(TrainingSetting which, double value) {
    // Checked first, since infinity would otherwise pass as a learning rate or a weight decay.
    if (!std::isfinite(value)) return false;
    switch (which) {
    case TrainingSetting::LearningRate: return value > 0;
    case TrainingSetting::Momentum: return value >= 0 && value < 1;
    case TrainingSetting::WeightDecay: break;
    }
    return value >= 0;
}

const char* SettingRangeText(TrainingSetting which) {
    switch (which) {
    case TrainingSetting::LearningRate: return "above 0";
    case TrainingSetting::Momentum: return "from 0 to below 1";
    case TrainingSetting::WeightDecay: break;
    }
    return "0 or above";
}

bool ReadSetting(TrainingSetting which, std::string_view text, double& value) {
    double read = 0;
    if (!ReadWholeDecimal(text, read) || !SettingInRange(which, read)) return false;
    value = read == 0 ? 0.0 : read; // "-0" is 0, and its text says so

    return true;
}

std::string SettingText(double value) {
    return ShortestNumber(value);
}

std::string RecordedSettingText(const TrainingSettings& settings, TrainingSetting which) {
    const double value = SettingOf(settings, which);
    return value == SettingOf(TrainingSettings{}, which) ? std::string() : SettingText(value);
}

double RecordedSetting(TrainingSetting which, std::string_view text) {
    double value = SettingOf(TrainingSettings{}, which);
    // The return value can be ignored: a failed read leaves the default in place, so "1" for
    // Momentum, just outside its range, gives the default.
    ReadSetting(which, text, value);
    return value;
}
