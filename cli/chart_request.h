#pragma once
// The charts of --chart and of report --chart are drawn by zarnlab-chart (cli/chart_helper/),
// the one program of the command line that links the chart layer and so Qt: zarnlab-cli
// itself starts without loading Qt's libraries, which cost every process some fifteen
// milliseconds of loading and relocation, as much as two runs of a small network. zarnlab-cli
// hands the chart over as a request on the helper's standard input and reads the reason of a
// failure from the helper's descriptor ChartAnswerFd; the helper's standard output and error
// are zarnlab-cli's own, so that a picture for "-" or /dev/stdout reaches zarnlab-cli's.
#include <string>
#include <vector>

#include "chart/chart_render.h"
#include "chart/sweep_chart.h"
#include "workbench/files/network_snapshot.h"
#include "workbench/form/chart_series.h"

// The helper's descriptor for the reason of a failure.
constexpr int ChartAnswerFd = 3;

struct ChartRequest {
    enum class Kind { Workbench, Sweep, Network };
    Kind kind = Kind::Workbench;
    std::string path;                      // the picture's file, as the user gave it
    ChartSeriesSet series;                 // Workbench: every series by index
    ChartAxisTitles axisTitles;            // Workbench: a data file header's titles
    ChartFigure figure;                    // Workbench: the parts, marks and text size
    int width = 0, height = 0;             // Workbench: pixels (0: the window's size)
    std::vector<SweepChartColumn> columns; // Sweep: the report's columns
    std::string errorTitle;                // Sweep: the vertical axis' title
    NetworkSnapshot network;               // Network: the network to draw
    std::vector<double> pattern;           // Network: the inputs that shade its neurons
};

// Draws the chart through the helper, which is looked for beside the running program and then
// where the installation puts it. False, with the reason for the user in `error`
// (Windows-1250), when the chart was not drawn: the chart's own reason, or why the helper did
// not run.
bool DrawChart(const ChartRequest& request, std::string& error);

// The helper's side: the request read from the file descriptor; false when it is not one.
bool ReadChartRequest(int fd, ChartRequest& request);
