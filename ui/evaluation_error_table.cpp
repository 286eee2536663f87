/*
 * Builds a fixed grid of labels for an evaluation's errors, with the parts as rows and each
 * prediction's measures as columns, and afterwards changes only the texts. The labels sit in one
 * flat array; the constructor, Show and Cell all find a label's place through Index, so its order
 * of prediction, part and measure has to hold for all three. Show picks the prediction, then the
 * part, then the measure, and turns that one number into text.
 */
#include "ui/evaluation_error_table.h"

#include <QGridLayout>
#include <QLabel>

#include "chart/workbench_chart.h"

namespace {

constexpr int Index(int prediction, int part, int measure) {
    // The measure runs fastest, then the part. With 4 parts and 3 measures, prediction 2, part 1,
    // measure 0 lands at (2 * 4 + 1) * 3 + 0 = 27.
    return (prediction * EvaluationErrorTable::Parts + part) * EvaluationErrorTable::Measures +
           measure;
}

const PredictionErrors& PredictionOf(const EvaluationErrors& errors, int prediction) {
    // Persistence is the default so that every path returns a reference; a prediction added
    // without a case of its own would show persistence's numbers.
    switch (prediction) {
    case EvaluationErrorTable::NetworkOneStep: return errors.oneStep;
    case EvaluationErrorTable::NetworkClosedLoop: return errors.closedLoop;
    case EvaluationErrorTable::Autoregression: return errors.autoregression;
    default: return errors.persistence;
    }
}

const MeanErrors& PartOf(const PredictionErrors& errors, int part) {
    // The unseen part is the default in the same way, so a new part needs its own case here.
    switch (part) {
    case EvaluationErrorTable::Learned: return errors.learned;
    case EvaluationErrorTable::Validation: return errors.validation;
    case EvaluationErrorTable::Test: return errors.test;
    default: return errors.unseen;
    }
}

QString CellText(const MeanErrors& e, int measure) {
    // NMSE has a flag of its own and can be missing while the other two measures exist. The dash
    // keeps a missing value apart from an error of 0.
    const bool has = e.has && (measure != EvaluationErrorTable::Nmse || e.hasNmse);
    if (!has) return QStringLiteral("–");
    const double v = measure == EvaluationErrorTable::Mae    ? e.error
                   : measure == EvaluationErrorTable::Rmse ? e.rmse
                                                            : e.nmse;
    // Three significant digits keep the columns narrow: 0.012345 reads as 0.0123, and 12345 as
    // 1.23e+04.
    return QString::number(v, 'g', 3);
}

} // namespace

EvaluationErrorTable::EvaluationErrorTable(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("HorizonErrorTable"));
    // A plain child widget paints no background by itself; with this on, it is filled with the
    // palette's Window colour. The labels inherit the palette and the font, so the table stays
    // black on white in a dark theme too.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    setPalette(palette);
    setFont(ChartTextFont(false));
    setToolTip(tr("Chyby poslední evaluace v jednotkách Y: MAE průměrná absolutní chyba, RMSE "
                  "odmocnina průměrné čtvercové chyby, NMSE průměrná čtvercová chyba dělená "
                  "rozptylem Y celé tabulky (1 = ne lépe než průměr řady). Síť o krok dopředu "
                  "(ze skutečných hodnot před řádkem) a v uzavřené smyčce (Y out), vedle ní "
                  "lineární autoregrese (AR) a persistence (řádek = řádek před ním) o krok "
                  "dopředu; neučená část = validační + testovací"));
    setAccessibleName(tr("Chyby podle částí tabulky"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(4, 1, 4, 1);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(0);
    const QString predictions[Predictions] = {tr("Síť, 1 krok"), tr("Síť, smyčka"),
                                              tr("AR, 1 krok"), tr("Persistence, 1 krok")};
    const QString parts[Parts] = {tr("učená"), tr("validační"), tr("testovací"), tr("neučená")};
    const QString measures[Measures] = {QStringLiteral("MAE"), QStringLiteral("RMSE"),
                                        QStringLiteral("NMSE")};
    QFont bold = ChartTextFont(true);
    for (int p = 0; p < Predictions; ++p) {
        auto* title = new QLabel(predictions[p], this);
        title->setFont(bold);
        title->setAlignment(Qt::AlignCenter);
        // A group's title is wider than its numbers: a margin keeps two titles apart.
        title->setContentsMargins(8, 0, 8, 0);
        // Column 0 holds the parts' names, so prediction p starts at column 1 + p * Measures: 1,
        // 4, 7 and 10 with three measures. Its title spans its measures in row 0, and their names
        // stand in row 1.
        grid->addWidget(title, 0, 1 + p * Measures, 1, Measures);
        for (int m = 0; m < Measures; ++m) {
            auto* measure = new QLabel(measures[m], this);
            measure->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid->addWidget(measure, 1, 1 + p * Measures + m);
        }
    }
    for (int part = 0; part < Parts; ++part) {
        auto* title = new QLabel(parts[part], this);
        title->setFont(bold);
        grid->addWidget(title, 2 + part, 0);
        for (int p = 0; p < Predictions; ++p)
            for (int m = 0; m < Measures; ++m) {
                // The dash stands until the first Show, so the table never has blank cells.
                auto* cell = new QLabel(QStringLiteral("–"), this);
                cell->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
                // The name carries the three indexes in Index's order: prediction 2, part 1,
                // measure 0 is "HorizonError_2_1_0".
                cell->setObjectName(QStringLiteral("HorizonError_%1_%2_%3").arg(p).arg(part).arg(m));
                grid->addWidget(cell, 2 + part, 1 + p * Measures + m);
                cells[static_cast<size_t>(Index(p, part, m))] = cell;
            }
    }
    // The groups apart by a little more than the numbers within them.
    for (int p = 1; p < Predictions; ++p) grid->setColumnMinimumWidth(1 + p * Measures, 44);
}

void EvaluationErrorTable::Show(const EvaluationErrors& errors) {
    // Every cell is rewritten on each call, so errors without an evaluation turn the whole table
    // back to dashes and no older number stays behind.
    for (int p = 0; p < Predictions; ++p)
        for (int part = 0; part < Parts; ++part)
            for (int m = 0; m < Measures; ++m)
                cells[static_cast<size_t>(Index(p, part, m))]->setText(
                    errors.Has() ? CellText(PartOf(PredictionOf(errors, p), part), m)
                                 : QStringLiteral("–"));
}

QString EvaluationErrorTable::Cell(Prediction prediction, Part part, Measure measure) const {
    // This is the text on screen, already rounded, and a dash where there is no value.
    return cells[static_cast<size_t>(Index(prediction, part, measure))]->text();
}
