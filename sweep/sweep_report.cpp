#include "sweep/sweep_report.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "sweep/results_file.h"
#include "engine/network.h"
#include "text/text.h"

using nlohmann::json;

bool SweepReport::Add(const json& record) {
    if (!record.is_object() || !record.contains("config") || !record["config"].is_object() ||
        !record.contains("exit") || !record["exit"].is_object())
        return false;
    const auto id = record.find("id");
    if (id != record.end() && id->is_string()) {
        const auto [it, fresh] = idToRecord.emplace(id->get<std::string>(), records.size());
        if (!fresh) {
            if (ReplacesRecord(record, records[it->second])) records[it->second] = record;
            return true;
        }
    }
    records.push_back(record);
    return true;
}

uint64_t SweepReport::StoppedRuns() const {
    return uint64_t(std::count_if(records.begin(), records.end(), IsStoppedRecord));
}

namespace {

// The mean and the sample standard deviation of the errors: plain sums in the order read, so
// that the report gives the same figures every time; where such a sum overflows although
// every error is finite (errors near the largest double), the same sums over the errors
// scaled down by the largest of them.
void MeanAndSpread(SweepGroup& group) {
    const std::vector<SweepPoint>& points = group.points;
    const double n = double(points.size());
    auto compute = [&](double scale) {
        double sum = 0;
        for (const SweepPoint& p : points) sum += p.error / scale;
        const double mean = sum / n;
        double squares = 0;
        for (const SweepPoint& p : points)
            squares += (p.error / scale - mean) * (p.error / scale - mean);
        group.mean = mean * scale;
        group.spread = points.size() > 1 ? std::sqrt(squares / (n - 1)) * scale : 0;
    };
    compute(1);
    if (std::isfinite(group.mean) && std::isfinite(group.spread)) return;
    double largest = 0;
    for (const SweepPoint& p : points) {
        if (!std::isfinite(p.error)) return; // the plain figures say it
        largest = std::max(largest, std::fabs(p.error));
    }
    compute(largest);
}

} // namespace

std::vector<SweepGroup> SweepReport::Groups() const {
    std::map<std::string, SweepGroup> byConfig;
    std::vector<std::string> order;
    for (const json& record : records) {
        if (IsStoppedRecord(record)) continue;
        json config = record["config"];
        std::optional<uint64_t> seed;
        // A seed of 2^63 or more compares below 0 in the library's mixed comparison.
        if (const auto s = config.find("seed"); s != config.end() && s->is_number_integer() &&
                                                (s->is_number_unsigned() || *s >= 0))
            seed = s->get<uint64_t>();
        config.erase("seed");
        config.erase("member_seeds"); // an ensemble's, drawn from its seed
        // A record states a training setting only when it is not the default: the same
        // configuration either way, labelled by its value.
        const TrainingSettings defaults;
        for (const auto& [name, value] : {std::pair{"learning_rate", defaults.learningRate},
                                          std::pair{"momentum", defaults.momentum},
                                          std::pair{"weight_decay", defaults.weightDecay}})
            if (!config.contains(name)) config[name] = value;
        const std::string key = config.dump();
        auto [it, fresh] = byConfig.try_emplace(key);
        if (fresh) {
            it->second.config = config;
            order.push_back(key);
        }
        SweepGroup& group = it->second;
        const json results = record.value("results", json::object());
        const auto error = results.find(errorKey);
        if (ExitReasonOf(record) != "finished" ||
            error == results.end() || !error->is_number()) {
            ++group.failed;
            continue;
        }
        group.points.push_back({seed, error->get<double>()});
    }
    std::vector<SweepGroup> groups;
    for (const std::string& key : order) {
        SweepGroup group = byConfig[key];
        if (!group.points.empty()) {
            MeanAndSpread(group);
            group.best = *std::min_element(
                group.points.begin(), group.points.end(),
                [](const SweepPoint& a, const SweepPoint& b) { return a.error < b.error; });
        }
        groups.push_back(std::move(group));
    }
    std::stable_sort(groups.begin(), groups.end(), [](const SweepGroup& a, const SweepGroup& b) {
        if (a.points.empty() != b.points.empty()) return b.points.empty();
        if (a.points.empty()) return false;
        if (a.mean != b.mean) return a.mean < b.mean;
        if (a.best.error != b.best.error) return a.best.error < b.best.error;
        return a.config.dump() < b.config.dump();
    });
    return groups;
}

std::vector<std::string> SweepReport::VaryingKeys(const std::vector<SweepGroup>& groups) {
    std::vector<std::string> keys;
    if (groups.empty()) return {"net"};
    for (const auto& item : groups.front().config.items()) {
        // A key missing from a group counts as varying; contains must come first, since [] on a
        // const object needs the key to exist.
        const bool varies = std::any_of(groups.begin(), groups.end(), [&](const SweepGroup& g) {
            return !g.config.contains(item.key()) || g.config[item.key()] != item.value();
        });
        if (varies) keys.push_back(item.key());
    }
    // A key that only later groups have (a data file's, say) varies too.
    for (const SweepGroup& g : groups)
        for (const auto& item : g.config.items())
            if (std::find(keys.begin(), keys.end(), item.key()) == keys.end() &&
                !groups.front().config.contains(item.key()))
                keys.push_back(item.key());
    if (keys.empty()) keys.push_back("net");
    return keys;
}

std::string ConfigText(const json& value) {
    if (value.is_null()) return "-";
    if (value.is_string()) {
        const std::string text = value.get<std::string>();
        return text.empty() ? "\"\"" : text;
    }
    return value.dump();
}

std::string ConfigLabel(const json& config, const std::vector<std::string>& keys) {
    std::string label;
    for (const std::string& key : keys) {
        if (!label.empty()) label += ' ';
        // A shape ("4-7-1") and a function ("y=sin(x)") say what they are; a number does not.
        if (key != "net" && key != "function") label += key + ' ';
        label += ConfigText(config.value(key, json()));
    }
    return label;
}

bool SweepReport::AnyRecordHas(const std::string& key) const {
    for (const nlohmann::json& record : records) {
        const auto results = record.find("results");
        if (results != record.end() && results->is_object() && results->contains(key)) return true;
    }
    return false;
}
