#pragma once
// The form interface on the window's widgets: the controls that the workbench's commands read
// and write (their accessors from FormControls), the chart's series, the message boxes in the
// interface's language, the window's size and the program's path.
#include <array>
#include <string>

#include "chart/workbench_chart.h"
#include "ui/qt_controls.h"
#include "ui/window_layout.h"
#include "workbench/form/form_controls.h"

class QWidget;

class WindowForm : public FormControls<WindowForm> {
public:
    // Over the widgets `w` of `window`; the series are `chart`'s.
    WindowForm(QWidget* window, const WindowWidgets& w, WorkbenchChart& chart);

    ChartSeriesControl& Series(int index) override { return series.at(index); }
    bool OneStepShown() const override { return chart.OneStepShown(); }
    void SetLearnMark(double x) override { chart.SetLearnMark(x); }
    void SetSpreadBand(std::vector<ChartBandPoint> band) override {
        chart.SetSpreadBand(std::move(band));
    }
    void SetValidationMark(double x) override { chart.SetValidationMark(x); }
    void SetAxisTitles(const ChartAxisTitles& titles) override { chart.SetAxisTitles(titles); }
    void MessageBox(const std::string& text) override;
    void ShowException(const std::string& text) override;
    void ShowMessageBox(const Message& message) override;
    void ShowError(const Message& message) override;
    void GridChanged() override;
    // The size of the client area: the frame around it belongs to the window manager, so the
    // smallest size is held on the client area, which is what Qt sizes.
    int Width() const override;
    int Height() const override;
    // The running executable unless exeName was set.
    std::string ExeName() const override;

    QtEdit editNet, editFce, editOd, editDo, editPo, editPocet, editProcent;
    QtLabel labelSynapse, labelCelkem, labelChyba, labelChybaNW;
    QtCheckBox checkBoxStart, checkBoxAuto, checkBoxSaveErr;
    QtTrackBar trackBarProc;
    QtProgressBar progressBar;
    QtFileDialog openDialog, saveDialog, openDialogData;
    std::array<QtChartSeries, ChartSeriesCount> series; // one a series of the list
    std::string exeName; // empty: the running executable

private:
    QWidget* const window;
    DataGridView* const grid;
    WorkbenchChart& chart;
};
