#pragma once
// A sweep report's chart drawn without a window: every run's error by configuration, ranked
// as the report ranks them, with each configuration's mean. Plain C++ in the header.
#include <string>
#include <vector>

struct SweepChartColumn {
    std::string label;          // the configuration, short (UTF-8)
    std::vector<double> errors; // every run's error
    double mean = 0;
};

// Draws the columns left to right into `path` (SVG for a name ending in ".svg", PNG
// otherwise), in the workbench chart's looks; `errorTitle` names the vertical axis (UTF-8).
// False with the reason in `error` (Windows-1250) when the file cannot be written.
bool RenderSweepChart(const std::vector<SweepChartColumn>& columns, const std::string& errorTitle,
                      const std::string& path, std::string& error);
