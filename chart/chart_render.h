#pragma once
// The workbench's chart drawn without a window, for front ends that have none. Plain C++: no
// Qt type appears here, although Qt does the drawing underneath.
#include <limits>
#include <string>

#include "chart/window_size.h"
#include "workbench/form/chart_series.h"
#include "workbench/picture/network_picture.h"

// Draws the series by index (workbench/form/chart_series.h, each in ascending order of x; those on
// demand are drawn when they have points) with their Czech titles as the window's chart does, width x height pixels,
// into the file `path` (a file-system path): SVG when the name ends in ".svg" (any letter case),
// PNG otherwise. Starts an offscreen Qt application when the process has none. Returns false when
// the file cannot be written, with the reason for the user in `error` (Windows-1250); a failed save
// leaves no half-written file. Width or height below 1 is taken as the window's size.
bool RenderChart(const ChartSeriesSet& series, const std::string& path,
                 std::string& error, int width = ChartImageWidth, int height = ChartImageHeight);
// The same with the axes' titles that a data file's header gave (empty: the chart's own).
bool RenderChart(const ChartSeriesSet& series, const ChartAxisTitles& titles,
                 const std::string& path, std::string& error, int width = ChartImageWidth,
                 int height = ChartImageHeight);

// What a figure for a report adds to the chart: the parts of the table shaded, with the marks
// where the learned and the validation parts end (NaN: no such part), the one-step series
// (drawn whenever it has points), and its texts' size. The default adds nothing: the chart as
// the window shows it at start.
struct ChartFigure {
    bool shadeParts = false;
    double learnedEndX = std::numeric_limits<double>::quiet_NaN();
    double validationEndX = std::numeric_limits<double>::quiet_NaN();
    int textPixels = 0; // 0: the window's
};
bool RenderChart(const ChartSeriesSet& series, const ChartAxisTitles& titles,
                 const ChartFigure& figure, const std::string& path, std::string& error,
                 int width = ChartImageWidth, int height = ChartImageHeight);

// Draws the network's picture (chart/network_picture_view.h) the same way, into `path`.
bool RenderNetworkPicture(const NetworkPicture& picture, const std::string& path,
                          std::string& error, int width = ChartImageWidth,
                          int height = ChartImageHeight);

// The reason for the user (Windows-1250) that a picture was not saved into `path` (UTF-8):
// `pattern`, marked in "Messages" with the file at %1 and `reason` (UTF-8) at %2, in the
// interface's language (the Czech pattern itself without a translation installed).
std::string PictureNotSaved(const char* pattern, const std::string& path,
                            const std::string& reason);

// Makes sure the process has a QApplication to draw with: starts an offscreen one when it has
// none. False, with the reason in `error` (Windows-1250), when the process has an application
// without a graphical interface.
bool EnsureChartApplication(std::string& error);
