#pragma once
// The settings beside the form's controls, right of them and above the table: how a run learns
// ("Učení") and what picks and forecasts a network ("Výběr a předpověď"), each a column of
// captions and compact boxes that Qt lays out, so that the captions fit in every language.
#include <QList>
#include <QWidget>

class QFormLayout;
class QGroupBox;
class QLabel;
class QSpinBox;

// A spin box named `name` on `parent`, from `minimum` to `maximum`, whose lowest value reads
// `off` ("vyp."): the panel's boxes that a setting of their lowest value switches off.
QSpinBox* NewSpinBox(QWidget* parent, const char* name, int minimum, int maximum,
                     const QString& off);
// The caption of `box`, named `name`, made on the box's parent: the caption is the box's
// buddy, both show `hint` as their tooltip, and a screen reader names the box by the caption
// and describes it by the hint.
QLabel* NewCaption(QWidget* box, const char* name, const QString& text, const QString& hint);

class SettingsPanel : public QWidget {
    Q_OBJECT
public:
    explicit SettingsPanel(QWidget* parent);

    // A box and its caption (NewCaption's, or null for a box that carries its own) at the end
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
