/*
 * Collects run records and turns them into ranked statistics per configuration. Add only stores
 * records; Groups works everything out anew from the stored list on each call, so more records may
 * be added in between. VaryingKeys then takes those groups and picks the configuration keys that
 * tell them apart, and ConfigText gives the text of a single value.
 */
#include "sweep/sweep_report.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "text/text.h"

using nlohmann::json;

bool SweepReport::Add(const json& record) {
    if (!record.is_object() || !record.contains("config") || !record["config"].is_object() ||
        !record.contains("exit") || !record["exit"].is_object())
        return false;
    const auto id = record.find("id");
    if (id != record.end() && id->is_string()) {
        // The map holds positions in records, which stay valid because records are appended or
        // overwritten in place, never erased. A record without a string id skips this and is
        // always appended.
        const auto [it, fresh] = idToRecord.emplace(id->get<std::string>(), records.size());
        if (!fresh) {
            records[it->second] = record;
            return true;
        }
    }
    records.push_back(record);
    return true;
}

std::vector<SweepGroup> SweepReport::Groups() const {
    std::map<std::string, SweepGroup> byConfig;
    std::vector<std::string> order;
    for (const json& record : records) {
        // Skipped before a group is made, so a configuration with only stopped runs yields no
        // group at all.
        if (record["exit"].value("reason", std::string()) == "stopped") continue;
        json config = record["config"];
        std::optional<uint64_t> seed;
        if (config.contains("seed") && config["seed"].is_number_integer() && config["seed"] >= 0)
            seed = config["seed"].get<uint64_t>();
        config.erase("seed");
        // JSON objects keep their keys sorted, so two records listing the same options in another
        // order give the same text and share a group.
        const std::string key = config.dump();
        auto [it, fresh] = byConfig.try_emplace(key);
        if (fresh) {
            it->second.config = config;
            order.push_back(key);
        }
        SweepGroup& group = it->second;
        const json results = record.value("results", json::object());
        const auto error = results.find(errorKey);
        // A finished run whose error is missing or not a number, null for instance, counts as
        // failed too.
        if (record["exit"].value("reason", std::string()) != "finished" ||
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
            // Plain sums in the order read: the report gives the same figures every time.
            double sum = 0;
            for (const SweepPoint& p : group.points) sum += p.error;
            group.mean = sum / double(group.points.size());
            // Errors 1, 2 and 3 give mean 2, squares 2 and spread sqrt(2 / 2) = 1; a single point
            // would divide by 0, hence the test below.
            double squares = 0;
            for (const SweepPoint& p : group.points)
                squares += (p.error - group.mean) * (p.error - group.mean);
            group.spread = group.points.size() > 1
                               ? std::sqrt(squares / double(group.points.size() - 1))
                               : 0;
            group.best = *std::min_element(
                group.points.begin(), group.points.end(),
                [](const SweepPoint& a, const SweepPoint& b) { return a.error < b.error; });
        }
        groups.push_back(std::move(group));
    }
    std::stable_sort(groups.begin(), groups.end(), [](const SweepGroup& a, const SweepGroup& b) {
        // Settles pairs where just one group has points. Two groups without points compare equal
        // on the next line, and the stable sort leaves them in the order read.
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
