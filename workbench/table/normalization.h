#pragma once
// Normalisation: "X norm" and "Y norm" from "X" and "Y", each mapped linearly from the range
// of its column onto 0..1 (DataTable::Normalize).
#include <vector>

#include "workbench/table/data_table.h"

// Room for the "X" and "Y" columns as numbers. A workbench keeps one between commands, so that
// the memory of a large table is not claimed anew for every normalisation and evaluation.
struct NumberColumns {
    std::vector<double> xs, ys;
};

// Writes "X norm" and "Y norm" for every data row, each cell of "X" and "Y" parsed once (into
// `scratch`); gives the ranges used, as DataTable::DataRanges finds them.
DataTable::Ranges NormalizeTable(DataTable& table, NumberColumns& scratch);
