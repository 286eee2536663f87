/*
 * Lays out two groups of captioned boxes side by side. NewSpinBox and NewCaption prepare a box and
 * its label, and AddTraining or AddSelection puts them into a group as a row. Both groups start
 * hidden and the first row shows its group, so Place, which takes the panel's size from sizeHint,
 * belongs after the rows are in. Boxes reads the fields back from the layouts, so no separate list
 * has to be kept.
 */
#include "ui/settings_panel.h"

#include <algorithm>

#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>

namespace {

QFormLayout* Rows(QGroupBox* group) {
    auto* rows = new QFormLayout(group);
    rows->setContentsMargins(6, 2, 6, 4);
    rows->setHorizontalSpacing(6);
    rows->setVerticalSpacing(2);
    rows->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    rows->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    rows->setRowWrapPolicy(QFormLayout::DontWrapRows);
    return rows;
}

} // namespace

QSpinBox* NewSpinBox(QWidget* parent, const char* name, int minimum, int maximum,
                     const QString& off) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setRange(minimum, maximum);
    // `off` is shown in place of the number when the box stands at `minimum`; an empty text leaves
    // the number visible.
    box->setSpecialValueText(off);
    return box;
}

QLabel* NewCaption(QWidget* box, const char* name, const QString& text, const QString& hint) {
    auto* caption = new QLabel(text, box->parentWidget());
    caption->setObjectName(QLatin1String(name));
    caption->setToolTip(hint);
    caption->setBuddy(box);
    box->setToolTip(hint);
    box->setAccessibleName(text);
    box->setAccessibleDescription(hint);
    return caption;
}

SettingsPanel::SettingsPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PanelSettings"));
    training = new QGroupBox(QCoreApplication::translate("BaseWindow", "Učení"), this);
    training->setObjectName(QStringLiteral("GroupTraining"));
    selection =
        new QGroupBox(QCoreApplication::translate("BaseWindow", "Výběr a předpověď"), this);
    selection->setObjectName(QStringLiteral("GroupSelection"));
    trainingRows = Rows(training);
    selectionRows = Rows(selection);
    auto* columns = new QHBoxLayout(this);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(6);
    columns->addWidget(training, 0, Qt::AlignTop);
    columns->addWidget(selection, 0, Qt::AlignTop);
    // Empty until a box comes: a group without rows is not shown.
    training->hide();
    selection->hide();
}

void SettingsPanel::Add(QFormLayout* group, QLabel* caption, QWidget* box) {
    // Without a caption the box spans the whole row, a case that Boxes has to look for as well.
    if (caption != nullptr)
        group->addRow(caption, box);
    else
        group->addRow(box);
    // The layout's parent widget is the group box, hidden since the constructor.
    group->parentWidget()->show();
}

void SettingsPanel::AddTraining(QLabel* caption, QWidget* box) {
    Add(trainingRows, caption, box);
}

void SettingsPanel::AddSelection(QLabel* caption, QWidget* box) {
    Add(selectionRows, caption, box);
}

void SettingsPanel::Place(int formRight, int bottom) {
    constexpr int Gap = 6, Top = 2;
    const QSize size = sizeHint();
    // The height is cut so that the panel ends at `bottom` at the latest: with bottom 300, a hint
    // of 350 becomes 298, while one of 200 is kept.
    setGeometry(formRight + Gap, Top, size.width(), std::min(size.height(), bottom - Top));
}

// Gives the training boxes from top to bottom, then the selection boxes, so the order follows that
// of the Add calls within each group.
QList<QWidget*> SettingsPanel::Boxes() const {
    QList<QWidget*> boxes;
    for (const QFormLayout* rows : {trainingRows, selectionRows})
        for (int row = 0; row < rows->rowCount(); ++row) {
            const QLayoutItem* field = rows->itemAt(row, QFormLayout::FieldRole);
            if (field == nullptr) field = rows->itemAt(row, QFormLayout::SpanningRole);
            if (field != nullptr && field->widget() != nullptr) boxes << field->widget();
        }
    return boxes;
}
