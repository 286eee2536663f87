#pragma once
// The settings of every training step (the engine's TrainingSettings: learning rate, momentum,
// weight decay) as a user gives them: each one's range, its reading from a text and its text,
// the same for the command line, the window and the network file's record.
#include <string>
#include <string_view>

#include "engine/network.h"

enum class TrainingSetting { LearningRate, Momentum, WeightDecay };
constexpr TrainingSetting TrainingSettingList[] = {
    TrainingSetting::LearningRate, TrainingSetting::Momentum, TrainingSetting::WeightDecay};

// The setting's value in `settings`.
double& SettingOf(TrainingSettings& settings, TrainingSetting which);
double SettingOf(const TrainingSettings& settings, TrainingSetting which);

// Whether a value lies in the setting's range: the learning rate above 0, the momentum from 0
// to below 1, the weight decay 0 or above; always finite.
bool SettingInRange(TrainingSetting which, double value);
// The range in words for the command line's messages: "above 0", "from 0 to below 1",
// "0 or above".
const char* SettingRangeText(TrainingSetting which);

// Reads the whole text as the setting's value: a finite decimal number (a point or a comma, an
// exponent allowed: ReadWholeDecimal) within its range. False, `value` unchanged, otherwise.
bool ReadSetting(TrainingSetting which, std::string_view text, double& value);

// The value's text: the shortest that reads back as the same double, so that a network file
// keeps the setting exactly.
std::string SettingText(double value);

// A setting as the network file's record keeps it: its SettingText, empty for the default
// (the record then has no key for it). And back: an empty text, or one that is not a number in
// the setting's range, gives the default.
std::string RecordedSettingText(const TrainingSettings& settings, TrainingSetting which);
double RecordedSetting(TrainingSetting which, std::string_view text);
