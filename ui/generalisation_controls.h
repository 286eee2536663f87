#pragma once
// The window's controls for how well the network does on the rows it never learned: the line
// of the learned and the unseen part's errors beside "Chyba Y norm out", automatic training's
// patience, and the error that "Auto save" follows; the validation part's share, the error the
// rules choose by, and the forecast's steps past the table's end. They talk to the workbench through
// TFormBase's setters and read its results; the window places them and refreshes them after
// every command.
#include <QObject>

#include "workbench/workbench.h"

class QComboBox;
class QLabel;
class QSpinBox;
class QWidget;
class SettingsPanel;

class GeneralisationControls : public QObject {
    Q_OBJECT
public:
    // Made as children of `window`; the window places them (Place, AddTo).
    // `countLabel` ("Celkem vzorů") gets the loaded network file's record as its tooltip.
    GeneralisationControls(QWidget* window, TFormBase& workbench, QWidget* countLabel);

    // The split line: "učená 0.01234 / neučená 0.08712" in the units of "Y norm out" (four
    // significant digits), all digits in both units and the one-step-ahead predictions' in
    // its tooltip; empty without means. And
    // while the training count is unknown (after a load), the file's record in the count's
    // tooltip.
    void Refresh(const ProgramState& state);
    // The record as the tooltip says it; empty for an empty record.
    static QString RecordText(const TrainingRecord& record);
    // Lays the row above the table out for a window `width` wide: the split line after the
    // table's title (`tableLabel`) and the automatic save's choice at the right edge, on the
    // title's line.
    void Place(const QWidget* tableLabel, int width);
    // Patience, the validation part, the selection error and the forecast, side by side in
    // the settings panel's group of what picks and forecasts a network.
    void AddTo(SettingsPanel& panel);
    // During a run the validation part, the selection error and the forecast are greyed out:
    // the run's end and automatic training's next runs choose by what the run began with.
    // Patience stays, to end automatic training sooner or later.
    void SetRunning(bool on);
    // What the split line means, its tooltip's first line.
    static QString SplitHint();
    // The text of the split line for given results (also for tests): "učená … / neučená …",
    // or with a validation part "učená … / validační … / testovací …".
    static QString SplitText(const WorkbenchResults& results);
    // The tooltip's lines of the NMSE of the network's one-step prediction, the autoregression
    // and persistence per part ("NMSE validační (1 krok): síť … / AR … / persistence …").
    static QString BaselineText(const EvaluationErrors& errors);

    QLabel* SplitLabel() const { return split; }
    QSpinBox* PatienceBox() const { return patience; }
    QComboBox* AutoSaveBy() const { return autoSaveBy; }
    QSpinBox* ValidationBox() const { return validation; }
    QComboBox* SelectBy() const { return selectBy; }
    QSpinBox* ForecastBox() const { return forecast; }

private:
    TFormBase& workbench;
    QWidget* countLabel;
    QLabel* split;
    QLabel* patienceCaption;
    QSpinBox* patience;
    QComboBox* autoSaveBy;
    QLabel* validationCaption;
    QSpinBox* validation;
    QComboBox* selectBy;
    QLabel* forecastCaption;
    QSpinBox* forecast;
};
