#pragma once
// Network files with the workbench's parameters: the engine's SaveToFile and LoadFromFile, and
// the parameter text that the file keeps as its "Name" value.
#include <optional>
#include <string>

#include "engine/network.h"
#include "workbench/evaluation/evaluation_errors.h"

// The parameters a network file keeps, as the controls show them (Windows-1250).
struct NetworkParameters {
    std::string function, from, to, step, percent;
};

// Field 0 of the parameter text.
constexpr const char* ParameterTitle = "ZarnKit - test environment";

// "ZarnKit - test environment;<function>;<from>;<to>;<step>;<percent>": fields quoted where
// they hold ';' or '"', empty fields at the end left out.
std::string ParameterText(const NetworkParameters& parameters);
// The fields 1 to 5 of a parameter text; missing ones are empty.
NetworkParameters ParseParameterText(const std::string& text);

// The slider's position that a stored percentage asks for: its leading integer.
int SharePosition(const std::string& percent);
// The position that a file without a usable share puts the slider at.
constexpr int DefaultSharePosition = 50;
// True when the stored percentage is a usable share: above 0 and at most 100.
bool ShareIsValid(const std::string& percent);

// How the network of a file was made, kept in a section of its own ("TRAINING RECORD") that
// the network's reader passes over: the random seed (when one was given), the cycles and the
// runs trained since the network was built, loaded or started afresh, and the mean errors of
// the last evaluation (the whole table's as the labels show them, the learned and the unseen
// rows' apart; in Y units and normalised). Texts as written; empty when unknown.
// Then the training's settings (learning rate, momentum, weight decay) and the choices that
// selected the network (the validation share, the selection error), each only when it is not
// the default: a file saved with the defaults has none of these keys, as files had before
// them, and a file without one loads the default.
struct TrainingRecord {
    std::string seed, cycles, runs;
    std::string error, errorLearned, errorUnseen;
    std::string errorNorm, errorLearnedNorm, errorUnseenNorm;
    // The training's settings as RecordedSettingText gives them (training/training_settings.h).
    std::string learningRate, momentum, weightDecay;
    std::string validation; // the validation share in %; empty: 0
    std::string selectBy;   // SelectByName; empty: one-step
    // No value at all: a file saved before the section existed.
    bool Empty() const;
    // The error fields from the closed loop's means (those of a part without rows, and all
    // of them without means, stay empty).
    void SetErrors(const EvaluationErrors& errors);
    // The validation share and the selection error the fields give, when they give one.
    std::optional<int> ValidationPercent() const;
    std::optional<SelectBy> SelectsBy() const;
};
constexpr const char* TrainingRecordSection = "TRAINING RECORD";

// Writes the network with its parameters (and the record, when given) into `path` (a
// file-system path). Throws ZarnError naming the file when it cannot be written; a failed save
// leaves the old file whole.
void SaveNetwork(ZARN_NETWORK& network, const std::string& path,
                 const NetworkParameters& parameters, const TrainingRecord* record = nullptr);

struct LoadedNetwork {
    NetworkParameters parameters;
    std::string shape; // the "Network" value, as the network was built from it
    TrainingRecord record; // empty for a file without the section
};
// Replaces the network by the one in the file at `path`; as ZARN_NETWORK::LoadFromFile for
// files that are missing or malformed.
LoadedNetwork LoadNetwork(ZARN_NETWORK& network, const std::string& path);
