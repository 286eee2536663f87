#pragma once
// What the error by horizon depends on, read on the thread that owns the network, so that the
// window can tell whether anything changed since its last request before it takes a copy of the
// network for a job (horizon_job.h). The network is named by its revision (it changes with
// every build, load, run and restore, ProgramState::networkRevision), not by its weights:
// comparing a revision costs nothing, comparing every weight a copy of all of them.
#include <cstdint>

#include "workbench/horizon/horizon.h"
#include "workbench/table/data_table.h"

struct HorizonInput {
    uint64_t networkRevision = 0;
    int inputWidth = 0;
    int learnedPercent = 0;
    int steps = 1;
    HorizonColumns columns;
};
// Equal inputs give the same result: the same revision, width, share and steps, and the two
// columns bit for bit.
bool SameHorizonInput(const HorizonInput& a, const HorizonInput& b);

// `steps` below 1 means DefaultHorizonSteps.
HorizonInput ReadHorizonInput(uint64_t networkRevision, int inputWidth, const DataTable& table,
                              int learnedPercent, int steps);
