#pragma once
// The tab "Chyba podle horizontu": the mean error h steps ahead when the network runs on its
// own outputs from every unseen row (TFormBase::HorizonErrors), h = 1 .. H, in the units of
// "Y out" and of "Y norm out". H is the box's value, or the default (the unseen part's
// length, at most 100) while the box says so. It takes seconds on a large table, so it is
// computed on a HorizonRunner's thread (workbench/horizon/horizon_job.h) from a copy taken here, and
// only while the tab is shown and when something it reads has changed (the network, the
// table, the slider, H); the chart says "Počítám…" meanwhile with the start rows done of all,
// "Zrušit" beside the box ends it, and the window stays responsive. A newer request, hiding
// the tab or closing the window cancels the running computation too. The baselines' curves
// (AR, persistence) come with the network's from the same job, and under the chart a small
// table (evaluation_error_table.h) gives the last evaluation's errors by part.
#include <cstdint>
#include <mutex>
#include <optional>
#include <utility>

#include <QtCharts/QChartView>

#include "chart/horizon_chart.h"
#include "ui/view_gate.h"
#include "workbench/horizon/horizon_job.h"
#include "workbench/workbench.h"

class EvaluationErrorTable;
class QLineSeries;
class QPushButton;
class QSpinBox;
class QTimer;

class HorizonView : public QChartView {
    Q_OBJECT
public:
    // The menu's commands begin through `gate`.
    HorizonView(TFormBase& workbench, ViewGate gate, QWidget* parent);

    // Asks for the error by horizon anew when shown and something it reads has changed
    // (cheap otherwise; nothing while a run owns the network: asked again after it).
    void Refresh();
    // True from a request until its result is drawn.
    bool Computing() const { return computing; }
    HorizonChart& Builder() { return chart; }
    QLineSeries* Errors() const { return chart.Errors(); }
    QSpinBox* StepsBox() const { return steps; }
    EvaluationErrorTable* ErrorTable() const { return errorTable; }
    // "Zrušit" while computing: the computation ends and the curves of older results go; the
    // same inputs are not asked again until something they read changes.
    void CancelComputing();
    const HorizonResult& Last() const { return last; }
    const BaselineHorizons& LastBaselines() const { return lastBaselines; }
    // Asks for a file and saves the error by horizon there as CSV.
    void SaveCsvAs();

signals:
    // A result has been drawn.
    void Computed();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private slots:
    // The runner's result, queued onto the window's thread.
    void TakeDelivered();

private:
    void Draw(uint64_t revision, HorizonResult result, BaselineHorizons baselines);
    void ShowComputing(bool on);
    // The table at the bottom, centred, at the size its texts need now.
    void PlaceErrorTable();
    void ShowProgress();
    void ShowMenu(const QPoint& at);

    TFormBase& workbench;
    const ViewGate gate;
    HorizonChart chart;
    QSpinBox* steps;
    QPushButton* cancel;
    EvaluationErrorTable* errorTable;
    QTimer* progressTimer;
    HorizonResult last;
    BaselineHorizons lastBaselines;
    // The latest request: its revision and what it read; a result of an older one is dropped.
    uint64_t revision = 0;
    std::optional<HorizonInput> requested;
    bool computing = false;
    // The runner's latest result, until the window's thread takes it (a later one replaces it).
    std::mutex deliveredMutex;
    struct Delivered {
        uint64_t revision;
        HorizonResult result;
        BaselineHorizons baselines;
    };
    std::optional<Delivered> delivered;
    HorizonRunner runner; // last: its thread ends before the members above go away
};
