#pragma once
// A report of sweeps' records: the runs grouped by configuration (every option but the seed),
// each group's mean, spread and best of one error over its seeds, ranked by the mean.
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

// One run's share in a group.
struct SweepPoint {
    std::optional<uint64_t> seed;
    double error = 0;
};

struct SweepGroup {
    nlohmann::json config;           // the record's configuration without the seed
    std::vector<SweepPoint> points;  // the runs with a finite error, in the order read
    int failed = 0;                  // runs that failed or gave no error
    double mean = 0, spread = 0;     // spread: sample standard deviation, 0 for one run;
                                     // both finite for finite errors
    SweepPoint best;                 // the smallest error
};

class SweepReport {
public:
    // `errorKey`: the key of the records' "results" to rank by.
    explicit SweepReport(std::string errorKey) : errorKey(std::move(errorKey)) {}
    // Adds a record. Of the records with the same id one counts, by ReplacesRecord
    // (results_file.h): a record that is not stopped wins over a stopped one, else the later
    // (a run resumed after a stop); stopped runs are left out. Gives false for a line that is
    // no record.
    bool Add(const nlohmann::json& record);
    // The runs left out as stopped.
    uint64_t StoppedRuns() const;
    // Ranks by another key of the records' "results" from now on.
    void RankBy(std::string key) { errorKey = std::move(key); }
    // Some record's "results" holds `key`.
    bool AnyRecordHas(const std::string& key) const;
    // The groups with at least one run or failure; the ones with runs first, by ascending mean
    // (then best, then configuration text), then those with failures only.
    std::vector<SweepGroup> Groups() const;
    // The configuration keys whose values differ between groups (what tells them apart), in
    // the records' order; {"net"} when nothing differs.
    static std::vector<std::string> VaryingKeys(const std::vector<SweepGroup>& groups);

private:
    std::string errorKey;
    std::vector<nlohmann::json> records;                     // in the order first seen
    std::unordered_map<std::string, size_t> idToRecord;
};

// A configuration value as the report's table shows it.
std::string ConfigText(const nlohmann::json& value);

// A configuration's label in the report's chart: the values of `keys` (VaryingKeys) in their
// order, each but the network's shape and the function after its key ("4-7-1 cycles 300
// percent 60"), so that a column tells its configuration without the table.
std::string ConfigLabel(const nlohmann::json& config, const std::vector<std::string>& keys);
