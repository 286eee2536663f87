/*
 * Saves and loads a network together with the workbench's parameters and training record. The
 * parameters travel as one separated text, which ParameterText writes and ParseParameterText
 * reads. The record travels as a section whose keys come from RecordKeys, a table pairing each key
 * with a TrainingRecord member. SaveNetwork, LoadNetwork and TrainingRecord::Empty all walk that
 * table, so a member without an entry there is neither written, read nor counted as a value.
 */
#include "workbench/files/network_io.h"

#include "text/text.h"

namespace {

constexpr char FieldSeparator = ';';
constexpr char Quote = '"';
constexpr int ParameterFields = 6;

} // namespace

std::string ParameterText(const NetworkParameters& p) {
    const std::string fields[ParameterFields] = {
        ParameterTitle, p.function, p.from, p.to, p.step, p.percent,
    };
    // Only the empty fields at the end are dropped; an empty one before a filled one stays, so
    // that later fields keep their index. With function "sin", from empty and to "5", `used` is 4.
    // The title is never empty, so `used` stays at least 1.
    int used = ParameterFields;
    while (used > 0 && fields[used - 1].empty())
        --used;
    std::string text;
    for (int i = 0; i < used; ++i) {
        if (i > 0) text += FieldSeparator;
        text += QuoteField(fields[i], FieldSeparator, Quote);
    }
    return text;
}

NetworkParameters ParseParameterText(const std::string& text) {
    // Index 0 is the title, which is passed over without being compared.
    auto field = [&](int index) { return GetField(text, FieldSeparator, index, Quote); };
    return {field(1), field(2), field(3), field(4), field(5)};
}

int SharePosition(const std::string& percent) {
    return LeadingInt(percent);
}

bool ShareIsValid(const std::string& percent) {
    const double value = ParseNumber(percent);
    return value > 0 && value <= 100;
}

namespace {

// The record's keys and fields, in the file's order. A key `whenGiven` is written only with a
// value (and removed from an older save's section without one); the others always, empty too.
struct RecordKey {
    const char* key;
    std::string TrainingRecord::*field;
    bool whenGiven = false;
};
// LoadNetwork pairs its section's keys with these entries by position, so both must keep the same
// order.
constexpr RecordKey RecordKeys[] = {
    {"Seed", &TrainingRecord::seed},
    {"Cycles", &TrainingRecord::cycles},
    {"Runs", &TrainingRecord::runs},
    {"Error", &TrainingRecord::error},
    {"ErrorLearned", &TrainingRecord::errorLearned},
    {"ErrorUnseen", &TrainingRecord::errorUnseen},
    {"ErrorNorm", &TrainingRecord::errorNorm},
    {"ErrorLearnedNorm", &TrainingRecord::errorLearnedNorm},
    {"ErrorUnseenNorm", &TrainingRecord::errorUnseenNorm},
    {"LearningRate", &TrainingRecord::learningRate, true},
    {"Momentum", &TrainingRecord::momentum, true},
    {"WeightDecay", &TrainingRecord::weightDecay, true},
    {"Validation", &TrainingRecord::validation, true},
    {"SelectBy", &TrainingRecord::selectBy, true},
};


} // namespace

bool TrainingRecord::Empty() const {
    for (const RecordKey& k : RecordKeys)
        if (!(this->*k.field).empty()) return false;
    return true;
}

void TrainingRecord::SetErrors(const EvaluationErrors& errors) {
    const PredictionErrors& e = errors.closedLoop;
    auto put = [](const MeanErrors& part, std::string& error, std::string& errorNorm) {
        // A part without rows clears its texts, so that no value of an earlier evaluation stays in
        // the record.
        error = part.has ? FormatNumber(part.error) : std::string();
        errorNorm = part.has ? FormatNumber(part.errorNorm) : std::string();
    };
    put(e.whole, error, errorNorm);
    put(e.learned, errorLearned, errorLearnedNorm);
    put(e.unseen, errorUnseen, errorUnseenNorm);
}

std::optional<int> TrainingRecord::ValidationPercent() const {
    // With one to three digits and nothing else, std::stoi can neither throw nor overflow. "20"
    // gives 20 and "007" gives 7; "-5", "5.5" and "1000" stop here, while "101" fails the range
    // check below.
    if (validation.empty() || validation.size() > 3 ||
        validation.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const int percent = std::stoi(validation);
    if (percent > 100) return std::nullopt;
    return percent;
}

std::optional<SelectBy> TrainingRecord::SelectsBy() const {
    SelectBy by;
    // `by` starts uninitialised and is read only after the parse has succeeded.
    if (!ParseSelectBy(selectBy, by)) return std::nullopt;
    return by;
}

void SaveNetwork(ZARN_NETWORK& network, const std::string& path,
                 const NetworkParameters& parameters, const TrainingRecord* record) {
    if (record == nullptr) {
        network.SaveToFile(path, ParameterText(parameters), "");
        return;
    }
    ZARN_FILE_SECTION section{TrainingRecordSection, {}, {}};
    for (const RecordKey& k : RecordKeys) {
        if (k.whenGiven && (record->*k.field).empty()) section.absentKeys.emplace_back(k.key);
        else section.keys.emplace_back(k.key, record->*k.field);
    }
    network.SaveToFile(path, ParameterText(parameters), "", &section);
}

LoadedNetwork LoadNetwork(ZARN_NETWORK& network, const std::string& path) {
    ZARN_FILE_SECTION section{TrainingRecordSection, {}, {}};
    // Every key is asked for, those marked `whenGiven` too, each starting with an empty value.
    for (const RecordKey& k : RecordKeys) section.keys.emplace_back(k.key, std::string());
    const ZARN_FILE_TEXTS texts = network.LoadFromFile(path, &section);
    LoadedNetwork loaded{ParseParameterText(texts.name), texts.network, {}};
    for (size_t i = 0; i < section.keys.size(); ++i)
        loaded.record.*RecordKeys[i].field = section.keys[i].second;
    return loaded;
}
