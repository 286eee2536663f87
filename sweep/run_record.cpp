/*
 * Turns one run's configuration, results and way of ending into a line of JSON, and reads such a
 * line back. RecordLine puts it together: ConfigJson and ResultsJson build the two large inner
 * objects, and a forecasting run then adds its own keys to both. Measured values go through
 * PutNumber, and texts from the controls through Utf8, because JSON can hold neither NaN nor
 * Windows-1250 bytes. The forecasting keys are named in one place, ForEachForecastError, which
 * serves both the writer and the list that a report offers.
 */
#include "sweep/run_record.h"

#include "workbench/table/normalization.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include <nlohmann/json.hpp>

#include "text/cp1250.h"

using nlohmann::json;

namespace {

// A number, or null and a flag that says which value could not be written.
void PutNumber(json& object, const std::string& key, double value) {
    // The second key keeps what null alone would lose: minus infinity under "error" gives "error":
    // null and "error_nonfinite": "-inf".
    if (std::isfinite(value)) {
        object[key] = value;
        return;
    }
    object[key] = nullptr;
    // NaN must be tested first: it also fails value > 0 and would otherwise be written as "-inf".
    object[key + "_nonfinite"] = std::isnan(value) ? "nan" : value > 0 ? "inf" : "-inf";
}

// A text of the controls (Windows-1250) as UTF-8.
std::string Utf8(const std::string& text1250) { return Cp1250ToUtf8(text1250); }

// A count as the box holds it: a number when it is one, the text otherwise.
json CountValue(const std::string& text) {
    // At most 18 digits pass, so the value stays below 10^18 and std::stoll cannot throw; the test
    // for an empty text keeps it from throwing there too. "0050" becomes the number 50, while
    // "-5", "1 000" or a text of 19 digits stays a text.
    if (!text.empty() && text.size() < 19 &&
        text.find_first_not_of("0123456789") == std::string::npos)
        return std::stoll(text);
    return Utf8(text);
}

// Some keys are there in every line, with null for "no value" (seed, load); others appear only
// when they differ from the default. A reader therefore has to take a missing key as the default,
// not as unknown. The paths in `load` and `dataFile` do not go through Utf8, as they are
// file-system bytes and not control texts.
json ConfigJson(const RunConfig& c) {
    json config = {
        {"net", Utf8(c.net)},
        {"function", Utf8(c.function)},
        {"from", Utf8(c.from)},
        {"to", Utf8(c.to)},
        {"step", Utf8(c.step)},
        {"percent", c.percent},
        {"cycles", CountValue(c.cycles)},
        {"runs", c.runs},
        {"seed", c.seed ? json(*c.seed) : json(nullptr)},
        {"continue", c.continueTraining},
        {"load", c.load.empty() ? json(nullptr) : json(c.load)},
    };
    if (!c.normalisation.IsDefault()) {
        config["normalise_on"] = NormaliseOnText(c.normalisation);
        config["normalise_range"] = NormaliseRangeText(c.normalisation);
    }
    // The defaults come from a fresh TrainingSettings, not from constants here. Changing one there
    // also changes what a missing key means in lines that were written earlier.
    const TrainingSettings defaults;
    if (c.training.learningRate != defaults.learningRate)
        config["learning_rate"] = c.training.learningRate;
    if (c.training.momentum != defaults.momentum) config["momentum"] = c.training.momentum;
    if (c.training.weightDecay != defaults.weightDecay)
        config["weight_decay"] = c.training.weightDecay;
    if (c.ensemble > 1) {
        config["ensemble"] = c.ensemble;
        config["member_seeds"] = c.memberSeeds;
    }
    if (!c.dataFile.empty()) {
        config["data_file"] = c.dataFile;
        config["data_sha256"] = c.dataSha256.empty() ? json(nullptr) : json(c.dataSha256);
    }
    return config;
}

// Gives each forecasting key of the results with its value to `put` (key, has, value): the one
// list of those keys, which the line writes and ForecastErrorKeys offers the report.
void ForEachForecastError(const EvaluationErrors& errors,
                          const std::function<void(const std::string&, bool, double)>& put) {
    // These four short keys repeat closed-loop values: error_validation holds the same number as
    // closed_loop_validation_mae further down. Only they carry the _norm forms.
    const PredictionErrors& c = errors.closedLoop;
    put("error_validation", c.validation.has, c.validation.error);
    put("error_test", c.test.has, c.test.error);
    put("error_validation_norm", c.validation.has, c.validation.errorNorm);
    put("error_test_norm", c.test.has, c.test.errorNorm);
    // The order of this table and of the next one is the order of the keys. ForecastErrorKeys
    // counts on exactly four keys coming before one_step_validation_mae, so a key added above, or
    // another first row, shifts its default.
    const std::pair<const char*, const PredictionErrors*> predictions[] = {
        {"one_step", &errors.oneStep},
        {"closed_loop", &errors.closedLoop},
        {"persistence", &errors.persistence},
        {"ar", &errors.autoregression},
    };
    const std::pair<const char*, MeanErrors PredictionErrors::*> parts[] = {
        {"validation", &PredictionErrors::validation},
        {"test", &PredictionErrors::test},
        {"unseen", &PredictionErrors::unseen},
        {"learned", &PredictionErrors::learned},
    };
    for (const auto& [name, prediction] : predictions)
        for (const auto& [partName, part] : parts) {
            // `part` is a pointer to a member, so one loop body serves all four parts of each
            // prediction. The nmse has a flag of its own and can be null where mae and rmse have
            // values.
            const MeanErrors& m = prediction->*part;
            const std::string key = std::string(name) + "_" + partName + "_";
            put(key + "mae", m.has, m.error);
            put(key + "rmse", m.has, m.rmse);
            put(key + "nmse", m.has && m.hasNmse, m.nmse);
        }
}

// A missing value and a non-finite one both become null, but only the non-finite one gets a
// "_nonfinite" key beside it, which is how a reader tells them apart.
void PutForecastErrors(json& results, const EvaluationErrors& errors) {
    ForEachForecastError(errors, [&](const std::string& key, bool has, double value) {
        if (has) PutNumber(results, key, value);
        else results[key] = nullptr;
    });
}

// The labels' values, the means of the learned and of the unseen rows apart, and the run that
// a patience kept.
json ResultsJson(const WorkbenchResults& r, const RunConfig& c, const PredictionErrorsSpread& s) {
    // All the plain error keys describe the closed loop; the other predictions reach the line only
    // through PutForecastErrors.
    const PredictionErrors& e = r.errors.closedLoop;
    json results = {
        {"synapses", r.synapses},
        {"trained_known", r.trainingCountKnown},
        {"has_errors", e.whole.has},
    };
    if (r.trainingCountKnown) PutNumber(results, "trained", r.trainingCount);
    else results["trained"] = nullptr;
    // A part's two means; null without evaluated rows.
    auto putPart = [&](const char* key, const char* keyNorm, const MeanErrors& part) {
        if (part.has) {
            PutNumber(results, key, part.error);
            PutNumber(results, keyNorm, part.errorNorm);
        } else {
            results[key] = nullptr;
            results[keyNorm] = nullptr;
        }
    };
    putPart("error", "error_norm", e.whole);
    putPart("error_learned", "error_learned_norm", e.learned);
    putPart("error_unseen", "error_unseen_norm", e.unseen);
    // Without a best run the key is left out, not set to null.
    if (r.hasBestRun) results["best_run"] = r.bestRun;
    // An ensemble's members' spread beside each mean; null where a member has no such mean.
    if (c.ensemble > 1) {
        // Each call writes three keys, the suffix coming last: "error_norm" gives error_norm_sd,
        // error_norm_min and error_norm_max. All three are null together when the part has no
        // spread.
        auto putSpread = [&](const char* key, const MeanErrorsSpread& part, bool norm) {
            const Spread& spread = norm ? part.errorNorm : part.error;
            const std::string name = key;
            for (const auto& [suffix, value] : {std::pair{"_sd", spread.sd},
                                                std::pair{"_min", spread.min},
                                                std::pair{"_max", spread.max}}) {
                if (part.has) PutNumber(results, name + suffix, value);
                else results[name + suffix] = nullptr;
            }
        };
        putSpread("error", s.whole, false);
        putSpread("error_norm", s.whole, true);
        putSpread("error_learned", s.learned, false);
        putSpread("error_learned_norm", s.learned, true);
        putSpread("error_unseen", s.unseen, false);
        putSpread("error_unseen_norm", s.unseen, true);
    }
    return results;
}

} // namespace

// The signal is looked at before the status, so a run that was interrupted and still exited with 0
// counts as stopped and not as finished.
RunExit ExitOf(int status, int signal) {
    if (signal != 0) return RunExit::Stopped;
    return status == 0 ? RunExit::Finished : RunExit::Failed;
}

// These words are stored in results files, and "stopped" is the one that makes a sweep run the
// same id again, so they have to stay as they are.
const char* ExitName(RunExit exit) {
    switch (exit) {
    case RunExit::Finished: return "finished";
    case RunExit::Stopped: return "stopped";
    case RunExit::Failed: return "failed";
    }
    return "failed";
}

const std::vector<std::string>& ForecastErrorKeys() {
    // Built once, on the first call. The errors passed in are empty, since only the key names
    // matter here. The rotation takes the fifth key, one_step_validation_mae, to the front and
    // moves the four before it back by one place; the rest keep their order.
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> k;
        ForEachForecastError({}, [&](const std::string& key, bool, double) { k.push_back(key); });
        // The report's default first.
        std::rotate(k.begin(), k.begin() + 4, k.begin() + 5);
        return k;
    }();
    return keys;
}


// The names are the ones that ResultsJson passes to putPart, written out a second time here; a key
// renamed in one place has to be renamed in the other.
const std::vector<std::string>& ErrorKeys() {
    static const std::vector<std::string> keys = {"error",          "error_norm",
                                                   "error_learned",  "error_learned_norm",
                                                   "error_unseen",   "error_unseen_norm"};
    return keys;
}

// The result is a single line whatever the texts hold: dump is called without indentation, and
// JSON escapes a line break inside a string. Keys come out in alphabetical order, as
// nlohmann::json sorts them, and not in the order of insertion below.
std::string RecordLine(const RunRecord& r) {
    json messages = json::array();
    for (const std::string& m : r.messages) messages.push_back(Utf8(m));
    json exit = {
        {"reason", ExitName(r.exit)},
        {"status", r.status},
        {"signal", r.signal == 0 ? json(nullptr) : json(r.signal)},
        {"messages", messages},
    };
    json line = {
        {"id", r.id.empty() ? json(nullptr) : json(r.id)},
        {"version", r.version},
        {"instruction_set", r.instructionSet},
        {"config", ConfigJson(r.config)},
        {"results", ResultsJson(r.results, r.config, r.spread)},
        {"exit", exit},
    };
    // `config` and `results` refer to the objects already inside `line`, so what is added here
    // lands in the record without copying it back.
    if (r.config.forecasting) {
        json& config = line["config"];
        config["validation"] = r.config.validation;
        config["select_by"] = SelectByName(r.config.selectBy);
        config["forecast"] = r.config.forecast;
        json& results = line["results"];
        PutForecastErrors(results, r.results.errors);
        // NaN stands for "no selection error" here and becomes a plain null. An infinite one still
        // goes through PutNumber and gets its flag key.
        if (!std::isnan(r.results.errors.selection))
            PutNumber(results, "selection_error", r.results.errors.selection);
        else
            results["selection_error"] = nullptr;
        results["ar_rank"] = r.autoregressionRank;
        json steps = json::array();
        // The length of x decides the number of steps; network, persistence and autoregression are
        // read at the same index and must be at least as long.
        for (size_t k = 0; k < r.forecast.x.size(); ++k) {
            json step = json::object();
            PutNumber(step, "x", r.forecast.x[k]);
            PutNumber(step, "network", r.forecast.network[k]);
            PutNumber(step, "persistence", r.forecast.persistence[k]);
            // As with the selection error, NaN means that there is no autoregression value, so no
            // "ar_nonfinite" key is written.
            if (std::isnan(r.forecast.autoregression[k])) step["ar"] = nullptr;
            else PutNumber(step, "ar", r.forecast.autoregression[k]);
            steps.push_back(step);
        }
        results["forecast"] = steps;
    }
    PutNumber(line, "wall_seconds", r.wallSeconds);
    PutNumber(line, "cpu_seconds", r.cpuSeconds);
    // File names are file-system bytes; one that is not UTF-8 keeps its readable part.
    return line.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
}

std::optional<json> ParseRecordLine(const std::string& line) {
    // The last argument turns exceptions off, so a torn line gives a discarded value instead of
    // throwing. Valid JSON that is no object, such as a bare number or an array, is refused as
    // well.
    json value = json::parse(line, nullptr, false);
    if (value.is_discarded() || !value.is_object()) return std::nullopt;
    return value;
}
