#pragma once
// Saving a chart as the user asks: a file dialog offering PNG and SVG, then the picture that
// the chart's view shows written into the file chosen.
class QWidget;

// Asks for a file name and writes what `view` shows into it (SVG for the SVG filter or a name
// ending in ".svg", PNG otherwise); a failure is explained in a message box.
void SaveChartImageAs(QWidget* view);
