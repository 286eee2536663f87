#pragma once
// The window's ensemble box: how many networks "Naučit" trains side by side from seeds derived
// from one (1, the default: a single network, as ever). It talks to the workbench through its
// command EnsembleSizeChange, run through the window's gate, and greys the controls that rest
// while an ensemble is chosen ("Auto save" and its choice, patience). The window puts its
// widgets into the settings panel (AddTo) and refreshes it after every command.
#include <functional>

#include <QList>
#include <QObject>

#include "workbench/workbench.h"

class QLabel;
class QSpinBox;
class QWidget;
class SettingsPanel;

class EnsembleControls : public QObject {
    Q_OBJECT
public:
    // Runs a command through the window's gate; false when the gate refused it.
    using RunCommand = std::function<bool(const std::function<void()>& command)>;

    // Made as children of `parent`; `resting` are the controls that rest with an ensemble.
    EnsembleControls(QWidget* parent, TFormBase& workbench, RunCommand run,
                     QList<QWidget*> resting);

    // The caption and the box, in their order.
    QList<QWidget*> Widgets() const;
    // Puts the box with its caption into the settings panel.
    void AddTo(SettingsPanel& panel);
    QSpinBox* Box() const { return box; }
    // The box shows the workbench's count (a load of an ensemble sets it), greyed while a run
    // is on (`running`); the resting controls are greyed while the count is above 1.
    void Refresh(bool running);
    // What the box does, its tooltip.
    static QString Hint();
    // For the split line's tooltip: that the errors are an ensemble's mean, and the spread of
    // its members' own errors (Y out) by part; empty for a single network.
    static QString SpreadText(const WorkbenchResults& results);

private:
    void Changed(int members);

    TFormBase& workbench;
    RunCommand run;
    QList<QWidget*> resting;
    QLabel* caption;
    QSpinBox* box;
};
