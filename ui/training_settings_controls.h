#pragma once
// The window's boxes of the training rule: "Rychlost učení", "Moment" and "Útlum vah", compact
// line edits with their captions. They are read when a run starts, inside its command at the
// gate (Apply): a text that is not a number of the setting's range refuses the run with a
// message naming the box; otherwise the workbench takes the three (SetTrainingSettings). They
// are greyed while a run is on and show the workbench's settings whenever those changed (a
// load sets them to the file's). The window puts the widgets into the settings panel.
#include <QList>
#include <QObject>

#include "workbench/workbench.h"

class QLabel;
class QLineEdit;
class QWidget;
class SettingsPanel;

class TrainingSettingsControls : public QObject {
    Q_OBJECT
public:
    // Made as children of `parent`, showing the workbench's settings.
    TrainingSettingsControls(QWidget* parent, TFormBase& workbench);

    // The captions and the boxes in their order: rate, momentum, decay, each caption before
    // its box (for a row of the window's strip).
    QList<QWidget*> Widgets() const;
    // Puts the three rows into the settings panel's training group.
    void AddTo(SettingsPanel& panel);
    QLineEdit* Box(TrainingSetting which) const;
    // The three boxes, in the order the keyboard walks them.
    QList<QWidget*> Boxes() const;

    // Reads the boxes into the workbench, before a run. False when a box does not hold a
    // number of its range: a message box says which and what it takes, and nothing changes.
    bool Apply();
    // Greyed while a run is on; the workbench's settings shown when they differ from what the
    // boxes last showed or gave (after a load), so that a text typed and not yet used stays.
    void Refresh(bool running);

    // What a setting is, its tooltip; its caption; the range in words for the message.
    static QString Hint(TrainingSetting which);
    static QString Caption(TrainingSetting which);
    static QString RangeText(TrainingSetting which);

private:
    void Show(const TrainingSettings& settings);

    TFormBase& workbench;
    QLabel* captions[3];
    QLineEdit* boxes[3];
    TrainingSettings shown; // what the boxes show (or last gave)
};
