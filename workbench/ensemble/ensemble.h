#pragma once
// Seed ensembles: K networks, the members, of one shape and one set of options, each started
// from a seed of its own, trained side by side and judged by the mean of their predictions.
//
// - The seeds: member m (1-based) of an ensemble whose seed is S starts from MemberSeed(S, m)
//   = S + (m - 1) * 2^32 (modulo 2^64), so that the ensembles of nearby seeds (a sweep's
//   1..10) share no member. Member 1 is the single run with the seed S, so an ensemble of
//   one is that run; member m is the single run with its own seed, bit for bit.
// - Side by side: RunSideBySide (side_by_side_runner.h) gives each member's work to one of `jobs` threads. Each
//   member's work owns all it computes (its network, its table, its patterns and its thread's
//   random generator); the threads share only what they read. Which thread runs a member and
//   in what order changes nothing: the members' results are combined in member order after
//   every thread has ended.
// - The evaluation: row by row, the ensemble's normalised output is the mean of its members'
//   outputs (as their networks gave them, summed in member order, then divided by K); the
//   output columns, the series and the mean errors are then the closed loop's arithmetic on
//   that output (EvaluateGivenOutputs). Beside each of the mean's errors stands the members'
//   spread: the standard deviation (divided by K - 1), the least and the largest of the
//   members' own errors.
#include <cstdint>
#include <vector>

#include "workbench/evaluation/evaluation.h"
#include "workbench/evaluation/predictions.h"
#include "workbench/table/data_table.h"

// The largest ensemble the options take.
constexpr int MaxEnsembleMembers = 1000;

// The distance between two members' seeds.
constexpr uint64_t MemberSeedStride = uint64_t(1) << 32;

// The seed of member `member` (1-based) of an ensemble seeded with `seed`.
uint64_t MemberSeed(uint64_t seed, int member);

// The standard deviation (divided by count - 1; 0 for fewer than two), the least and the largest
// of `count` values, summed in their order.
Spread SpreadOf(const std::vector<double>& values);

// The members' spread of one part's mean errors (MeanErrors::error and ::errorNorm).
struct MeanErrorsSpread {
    bool has = false; // every member has the part
    Spread error, errorNorm;
};
struct PredictionErrorsSpread {
    MeanErrorsSpread whole, learned, unseen;
};

// What the ensemble takes from a member after its run: its closed loop's outputs, row by row
// (index t, as EvaluateTable gives them), and its own errors.
struct EnsembleMember {
    std::vector<double> outputs;
    EvaluationErrors errors;
    RowPredictions predictions; // its one-step predictions, closed loop and forecast, in Y units
};

// Makes `mean` (the predictions of the mean's table, first member's network) the ensemble's:
// each row's one-step prediction and each forecast step the members' mean (summed in member
// order, divided by K), the one-step errors those of that mean (the normalised ones through
// the table's map), and the members' spreads beside them.
void MeanOfMembersPredictions(const std::vector<const EnsembleMember*>& members,
                              const DataTable& table, RowPredictions& mean);

struct EnsembleEvaluation {
    EvaluationResult mean;                   // the mean prediction's columns, series and errors
    PredictionErrorsSpread closedLoopSpread; // the members' own closed-loop errors' spread
    // Row t's spread of the members' normalised outputs (index t, 0 .. rows - 1; rows without
    // outputs hold zeros).
    std::vector<Spread> rowSpread;
};

// The spread of the members' own closed-loop errors.
PredictionErrorsSpread ClosedLoopSpread(const std::vector<EvaluationErrors>& members);

// Writes the mean prediction of `members` (each evaluated on the same rows as `table`) into
// `table`'s output columns and gives it with the members' spreads. A mean of one member is that
// member's prediction, bit for bit.
EnsembleEvaluation EvaluateEnsemble(const std::vector<const EnsembleMember*>& members,
                                    int inputWidth, DataTable& table, int learnedPercent,
                                    int validationPercent, NumberColumns& scratch);
