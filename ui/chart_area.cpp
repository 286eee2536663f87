/*
 * Lays four views, the chart, the learning curve, the errors by horizon and the network's picture,
 * over one another and lets a tab bar decide which one is visible. The tab bar and the list of
 * views run in parallel, so a tab's index is also its view's index. Mouse, keys and ShowView
 * change the bar's current index, and its change signal leads to ShowTab, which alone sets
 * visibility. The chart's menu carries its choices out through the Commands callbacks, and those
 * that alter only the chart go through the view gate.
 */
#include "ui/chart_area.h"

#include <QCoreApplication>
#include <QKeySequence>
#include <QMenu>
#include <QShortcut>
#include <QTabBar>
#include <QtCharts/QLineSeries>

#include "chart/workbench_chart_view.h"
#include "ui/chart_export.h"
#include "ui/horizon_view.h"
#include "ui/learning_curve_view.h"
#include "ui/network_view.h"

// The window's texts keep the window's translation context.

ChartArea::ChartArea(WorkbenchChart& chart, TFormBase& workbench, const LearningHistory& history,
                     QWidget* window, Commands commands)
    : QObject(window), chart(chart), window(window), commands(std::move(commands)) {
    chartView = new WorkbenchChartView(chart, window);
    chartView->setObjectName(QStringLiteral("Chart"));
    chartView->setFrameShape(QFrame::NoFrame);
    chartView->setContextMenuPolicy(Qt::CustomContextMenu);
    // Shows values only: like the progress bar, it keeps its place in the tab order but takes
    // no focus.
    chartView->setFocusPolicy(Qt::NoFocus);
    connect(chartView, &QWidget::customContextMenuRequested, this, &ChartArea::ShowMenu);

    // The parameter `commands` has been moved from and hides the member of the same name, so the
    // member is reached through `this->`; the bare name would hand the views moved-from callbacks.
    learningView = new LearningCurveView(history, this->commands.viewGate, window);
    tabs = new QTabBar(window);
    tabs->setObjectName(QStringLiteral("ChartTabs"));
    tabs->setDocumentMode(true);
    tabs->setExpanding(false);
    tabs->setDrawBase(false);
    // The keyboard's Tab keeps to the workbench's own controls in their order; the tabs switch
    // by the mouse or, as tabs usually do, by Ctrl+PgDown and Ctrl+PgUp.
    tabs->setFocusPolicy(Qt::NoFocus);
    for (const auto& [key, name] : {std::pair{Qt::CTRL | Qt::Key_PageDown, "NextChartTab"},
                                    std::pair{Qt::CTRL | Qt::Key_PageUp, "PreviousChartTab"}}) {
        auto* shortcut = new QShortcut(QKeySequence(key), window);
        shortcut->setObjectName(QLatin1String(name));
        const bool next = key == (Qt::CTRL | Qt::Key_PageDown);
        connect(shortcut, &QShortcut::activated, this, [this, next] {
            const int count = tabs->count();
            // Stepping back adds count - 1 instead of subtracting 1, which keeps the sum from
            // going negative. With 4 tabs, back from tab 0 gives (0 + 3) % 4 = 3, and forward from
            // tab 3 gives (3 + 1) % 4 = 0.
            tabs->setCurrentIndex((tabs->currentIndex() + (next ? 1 : count - 1)) % count);
        });
    }
    AddTab(chartView, QCoreApplication::translate("BaseWindow", "Graf"));
    AddTab(learningView, QCoreApplication::translate("BaseWindow", "Průběh učení"),
           QCoreApplication::translate("BaseWindow", "Chyba učení v každém cyklu a průměrné chyby každého učení od posledního "
              "vytvoření či načtení sítě nebo učení se zaškrtnutým Start"));
    horizonView = new HorizonView(workbench, this->commands.viewGate, window);
    AddTab(horizonView, QCoreApplication::translate("BaseWindow", "Chyba podle horizontu"),
           QCoreApplication::translate("BaseWindow", "Průměrná chyba h kroků dopředu, když síť běží na vlastních "
              "výstupech z každého řádku neučené části"));
    networkView = new NetworkView(workbench, this->commands.saveNetworkImage, window);
    AddTab(networkView, QCoreApplication::translate("BaseWindow", "Síť"),
           QCoreApplication::translate("BaseWindow", "Síť jako obrázek: váhy jako čáry (barva je znaménko, "
              "tloušťka velikost), neurony vybarvené výstupem pro zvolený vzor"));
    // The views share the chart's place; the tab shows one of them.
    connect(tabs, &QTabBar::currentChanged, this, &ChartArea::ShowTab);
    // The bar made its first tab current as soon as it was added, before the connection above
    // existed, so no signal comes for it. Without this call the other views would not be hidden at
    // the start.
    ShowTab(0);
}

// Appending to the bar and to `views` together is what keeps their indexes equal; a tab added to
// only one of them would pair captions with the wrong views.
void ChartArea::AddTab(QWidget* view, const QString& caption, const QString& hint) {
    const int index = tabs->addTab(caption);
    if (!hint.isEmpty()) tabs->setTabToolTip(index, hint);
    views.push_back(view);
}

// An index that matches no view hides them all. The signal goes out after the loop, so a listener
// finds the visibility already switched.
void ChartArea::ShowTab(int index) {
    for (size_t i = 0; i < views.size(); ++i) views[i]->setVisible(static_cast<int>(i) == index);
    emit TabShown(index);
}

QStringList ChartArea::TabCaptions() const {
    QStringList captions;
    for (int i = 0; i < tabs->count(); ++i) captions << tabs->tabText(i);
    return captions;
}

int ChartArea::CurrentTab() const {
    return tabs->currentIndex();
}

// An index outside the bar is ignored. Choosing the tab already shown emits nothing, because the
// bar signals only a real change.
void ChartArea::SelectTab(int index) {
    if (index >= 0 && index < tabs->count()) tabs->setCurrentIndex(index);
}

QString ChartArea::ShownView() const {
    const int index = CurrentTab();
    return index >= 0 && index < static_cast<int>(views.size())
               ? views[static_cast<size_t>(index)]->objectName()
               : QString();
}

// An empty name is refused because a view without an object name would otherwise match it.
bool ChartArea::ShowView(const QString& name) {
    for (size_t i = 0; i < views.size(); ++i)
        if (!name.isEmpty() && views[i]->objectName() == name) {
            SelectTab(static_cast<int>(i));
            return true;
        }
    return false;
}

// Hidden views are placed too, so switching tabs needs no new layout. With width 1000, top 400 and
// a tab bar of 300 by 24, the bar lands at x = 350, y = 376.
void ChartArea::Place(int top, int width, int height) {
    for (QWidget* view : views) view->setGeometry(0, top, width, height);
    // Centred just above the chart, between the two error labels.
    const QSize size = tabs->sizeHint();
    tabs->setGeometry((width - size.width()) / 2, top - size.height(), size.width(),
                      size.height());
    // The bar and the views are siblings in the window; raising the bar keeps it visible and
    // clickable where another widget overlaps it.
    tabs->raise();
}

void ChartArea::Refresh() {
    learningView->Refresh();
    horizonView->Refresh();
    networkView->Refresh();
}

void ChartArea::SaveImage() {
    SaveChartImageAs(chartView);
}

void ChartArea::ShowMenu(const QPoint& at) {
    QMenu menu(window);
    const QAction* save = menu.addAction(QCoreApplication::translate("BaseWindow", "Uložit graf..."));
    menu.addSeparator();
    QAction* whole = menu.addAction(QCoreApplication::translate("BaseWindow", "Celý rozsah X"));
    // The series on demand, by its title.
    QAction* oneStep = menu.addAction(chart.Series(SeriesOneStep)->name());
    oneStep->setCheckable(true);
    oneStep->setChecked(chart.OneStepShown());
    // The series runs the network, which a training run owns until it ends.
    oneStep->setEnabled(!commands.trainingOn());
    QAction* parts = menu.addAction(QCoreApplication::translate("BaseWindow", "Vystínovat části"));
    parts->setCheckable(true);
    parts->setChecked(chart.PartsShaded());
    parts->setToolTip(QCoreApplication::translate(
        "BaseWindow", "Učená, validační a testovací část jako světlé pruhy za čarami"));
    menu.addSeparator();
    // The last evaluation's predictions, which it keeps: no network is read.
    const QAction* predictions = menu.addAction(
        QCoreApplication::translate("BaseWindow", "Uložit předpovědi (CSV)..."));
    menu.addSeparator();
    QAction* help = menu.addAction(QCoreApplication::translate("BaseWindow", "Nápověda"));
    help->setShortcut(QKeySequence::HelpContents);
    // exec waits in its own event loop until the menu closes. It returns null when the user
    // dismisses the menu, and then none of the comparisons below holds.
    const QAction* chosen = menu.exec(chartView->mapToGlobal(at));
    if (chosen == save) commands.saveImage();
    if (chosen == predictions) commands.savePredictions();
    if (chosen == whole) commands.viewGate([this] { chart.ResetView(); });
    // A checkable action has already flipped when exec returns, so isChecked is the state the user
    // wants, not the one the menu opened with.
    if (chosen == oneStep) commands.showOneStep(oneStep->isChecked());
    if (chosen == parts) {
        // The state is copied so that the command holds no reference to the action, which goes
        // when this local menu does.
        const bool shaded = parts->isChecked();
        commands.viewGate([this, shaded] { chart.SetPartsShaded(shaded); });
    }
    if (chosen == help) commands.showHelp();
}
