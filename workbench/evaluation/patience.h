#pragma once
// Stopping automatic training at its best run: after every run the unseen part's error is
// handed in; the run with the smallest so far is the best, and once `patience` runs in a row
// have not beaten it, training has gone past the point where the network generalises best.
// An equal error does not count as better, and an error that is not a number never does. The
// network that automatic training starts from is handed in first, as the run it came from (0
// when it came from none), so that the best is never worse than where training began.
#include <cstdint>
#include <limits>

class PatienceRule {
public:
    // patience 0: the rule never stops training (it still tracks the best run).
    explicit PatienceRule(int patience = 0) : patience(patience) {}

    // Forgets every run: a new automatic training begins.
    void Reset() { *this = PatienceRule(patience); }
    void SetPatience(int runs) { patience = runs; }
    int Patience() const { return patience; }

    // The error of run `run` (counted by the caller). True when this run is the best so far.
    bool Add(int64_t run, double error);
    // Training is to stop now: patience is on and that many runs since the best did not beat it.
    bool ShouldStop() const { return patience > 0 && hasBest && runsSinceBest >= patience; }

    bool HasBest() const { return hasBest; } // false before the first usable error
    int64_t BestRun() const { return bestRun; }
    double BestError() const { return bestError; }
    int64_t RunsSinceBest() const { return runsSinceBest; }

private:
    int patience = 0;
    bool hasBest = false;
    int64_t bestRun = 0;
    double bestError = std::numeric_limits<double>::infinity();
    int64_t runsSinceBest = 0;
};
