#pragma once
// The chart's place at the bottom of the window: the workbench's chart, the learning curve,
// the tabs above them that show one view at a time, the chart's menu (its image, the whole X
// range, the one-step-ahead series, the parts shaded, help).
//
// A new tab: make its view in the constructor and add it with AddTab (caption, hint); the tab
// bar, the keys Ctrl+PgDown/PgUp and the placing follow by themselves.
#include <functional>
#include <vector>

#include <QObject>
#include <QString>
#include <QStringList>

#include "chart/workbench_chart.h"
#include "ui/view_gate.h"
#include "workbench/history/learning_history.h"

class QTabBar;
class QWidget;
class HorizonView;
class LearningCurveView;
class NetworkView;
class TFormBase;
class WorkbenchChartView;

class ChartArea : public QObject {
    Q_OBJECT
public:
    // What the chart's menu asks of the window.
    struct Commands {
        std::function<void(bool shown)> showOneStep; // "Y out (1 krok)" switched
        std::function<void()> saveImage;             // "Uložit graf..."
        std::function<void()> savePredictions;       // "Uložit předpovědi (CSV)..."
        std::function<void()> saveNetworkImage;      // "Uložit obrázek sítě..."
        std::function<void()> showHelp;              // "Nápověda"
        std::function<bool()> trainingOn;            // the network is the run's
        ViewGate viewGate; // the gate for the views' menus: commands that touch neither the
                           // network nor the table
    };

    // The horizon's tab reads the network and the table through `workbench`.
    ChartArea(WorkbenchChart& chart, TFormBase& workbench, const LearningHistory& history,
              QWidget* window, Commands commands);

    WorkbenchChartView* ChartView() const { return chartView; }
    LearningCurveView& LearningCurve() const { return *learningView; }
    HorizonView& Horizon() const { return *horizonView; }
    NetworkView& Network() const { return *networkView; }
    // Every view at the chart's place, `top` to the window's bottom, the tabs just above.
    void Place(int top, int width, int height);
    // After a command or a run's hand-over: the learning curve redraws what is new, the horizon
    // recomputes when what it reads has changed and its tab is shown.
    void Refresh();
    // Asks for a file and saves the chart's picture there.
    void SaveImage();
    // The tabs: their captions in order, and the one shown.
    QStringList TabCaptions() const;
    int CurrentTab() const;
    void SelectTab(int index);

    // The object name of the view whose tab is shown ("Chart", "LearningChart", ...), and
    // the tab of the view so named shown; false, nothing changed, when no view has that name.
    QString ShownView() const;
    bool ShowView(const QString& name);

signals:
    // Another view is shown (by its tab, a key or the menu).
    void TabShown(int index);

private:
    void AddTab(QWidget* view, const QString& caption, const QString& hint = {});
    void ShowTab(int index);
    void ShowMenu(const QPoint& at);

    WorkbenchChart& chart;
    QWidget* const window;
    const Commands commands;
    WorkbenchChartView* chartView = nullptr;
    LearningCurveView* learningView = nullptr;
    HorizonView* horizonView = nullptr;
    NetworkView* networkView = nullptr;
    QTabBar* tabs = nullptr;
    std::vector<QWidget*> views; // one per tab, in the tabs' order
};
