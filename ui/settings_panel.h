#pragma once
// The settings beside the form's controls, right of them and above the table: how a run learns
// ("Učení") and what picks and forecasts a network ("Výběr a předpověď"), each a column of
// captions and compact boxes that Qt lays out, so that the captions fit in every language.
#include <QList>
#include <QWidget>

class QFormLayout;
class QGroupBox;
class QLabel;

class SettingsPanel : public QWidget {
    Q_OBJECT
public:
    explicit SettingsPanel(QWidget* parent);

    // A box and its caption (or a box that carries its own, when `caption` is null) at the end
    // of a group; the panel takes them as its children.
    void AddTraining(QLabel* caption, QWidget* box);
    void AddSelection(QLabel* caption, QWidget* box);

    // The boxes in the order the keyboard walks them: each group from the top, the left
    // group first.
    QList<QWidget*> Boxes() const;

    // Where the panel sits: right of the form's controls, which end at `formRight`, from the
    // client area's top, never lower than `bottom` (the table's title).
    void Place(int formRight, int bottom);

private:
    void Add(QFormLayout* group, QLabel* caption, QWidget* box);

    QGroupBox* training;
    QGroupBox* selection;
    QFormLayout* trainingRows;
    QFormLayout* selectionRows;
};
