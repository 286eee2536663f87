#pragma once
// The workbench's chart, built with Qt Charts: the line series of ChartSeriesList
// (workbench/form/chart_series.h) with their titles in the interface's language and their looks (the
// evaluation feeds "Y učená", "Y neučená", "Y out" on the left axis and "Chyba" on the right one;
// "Y out (1 krok)", on demand, is hidden until switched on), their axes and legend, the dashed
// marks where the learned rows and the validation rows end, and, on demand, the parts of the
// table shaded as light bands behind the lines (the figure of a forecasting report). The window shows it and lets the user question it (the values
// near an x, a zoomed and panned x axis, series hidden from the legend); the command line renders
// the same chart into an image file.
#include <array>
#include <vector>

#include <QObject>
#include <QString>
#include <QtGlobal>

#include "workbench/form/chart_series.h"

class QAreaSeries;
class QChart;
class QGraphicsRectItem;
class QGraphicsSimpleTextItem;
class QLineSeries;
class QValueAxis;
class QWidget;

class WorkbenchChart {
public:
    static constexpr int SeriesCount = ChartSeriesCount;

    // A new chart with its series and axes, all empty. The chart is handed to a QChartView,
    // which owns it from then on; this object only keeps pointers into it.
    WorkbenchChart();
    WorkbenchChart(const WorkbenchChart&) = delete;
    WorkbenchChart& operator=(const WorkbenchChart&) = delete;

    QChart* Chart() const { return chart_; }
    QLineSeries* Series(int index) const { return series_.at(index); }
    QValueAxis* AxisX() const { return axisX_; }
    QValueAxis* AxisLeft() const { return axisLeft_; }
    QValueAxis* AxisRight() const { return axisRight_; }

    // Replaces every point of series `index` (ascending x as SortByX leaves them) in one
    // call, and keeps them. Points with a non-finite coordinate cannot be drawn and are left out
    // of the line. The axes are fitted to the data once the event loop next runs (or at
    // FitAxes), so that the series of one evaluation lay the chart out once, not each time.
    void SetPoints(int index, std::vector<ChartPoint> points);
    const std::vector<ChartPoint>& Points(int index) const { return data_.at(index); }
    // Fits the axes to the data now, when a SetPoints has not yet been followed by it.
    void FitAxes();

    // The X axis' and the left axis' titles: a data file's header's texts, or the chart's own
    // (translated) where a title is empty.
    void SetAxisTitles(const ChartAxisTitles& titles);

    // The one-step-ahead series (SeriesOneStep) in the chart and its legend, or not.
    void SetOneStepShown(bool shown);
    bool OneStepShown() const { return shown_[SeriesOneStep]; }

    // A legend entry was clicked: its series is hidden or shown again; the entry stays, paler
    // while its series is hidden.
    void ToggleSeries(int index);

    // The dashed vertical line at x where the learned rows end; NaN takes it away.
    void SetLearnMark(double x);
    double LearnMark() const { return learnMark_; }
    QLineSeries* LearnMarkLine() const { return learnLine_; }
    // The same mark where the validation rows end, in the same look; NaN (no validation part)
    // takes it away.
    void SetValidationMark(double x);
    double ValidationMark() const { return validationMark_; }
    QLineSeries* ValidationMarkLine() const { return validationLine_; }

    // The parts of the table as light bands behind the lines, each named at its top: the
    // learned rows (from the first row to the learned mark), the validation rows (to the
    // validation mark) and the test rows (to the last row); the forecast past the last row
    // stays unshaded. Off by default. A band of a part the table lacks is hidden.
    enum Band { BandLearned, BandValidation, BandTest };
    static constexpr int BandCount = 3;
    void SetPartsShaded(bool shaded);
    bool PartsShaded() const { return partsShaded_; }
    QGraphicsRectItem* PartBand(int band) const { return bands_.at(band); }
    QGraphicsSimpleTextItem* PartBandTitle(int band) const { return bandTitles_.at(band); }

    // The texts of the axes, the legend and the bands in `pixels` high letters (the window's:
    // ChartTextFont), for a picture printed larger or smaller.
    void SetTextPixels(int pixels);

    // An ensemble's spread: a shaded band from each x's least to its largest member prediction
    // around "Y out", with its legend entry, drawn under the lines and inside the left axis'
    // range; no points take it away (and its entry). A long band is drawn from at most
    // BandDrawnPoints of its points, evenly chosen, each column keeping its widest extent.
    static constexpr size_t BandDrawnPoints = 2048;
    void SetSpreadBand(std::vector<ChartBandPoint> band);
    const std::vector<ChartBandPoint>& SpreadBand() const { return band_; }
    QAreaSeries* SpreadBandArea() const { return bandArea_; }

    // The x axis shows lo..hi of the data's full x range: zooms by `factor` (below 1 in, above
    // 1 out) keeping x = `centre` where it is, pans by `dx`, or goes back to the whole range.
    // The lines are drawn anew for the part shown, so that a zoomed long line keeps its detail.
    void ZoomX(double factor, double centre);
    void PanX(double dx);
    void ResetView();
    bool Zoomed() const { return zoomed_; }

    // What the chart says about the row nearest to `x` (by x): its X, Y, Y out and Chyba (and
    // Y out (1 krok) while shown), one "title: value" line each as the table writes the number;
    // a value the row lacks reads "-". Empty without rows.
    QString DescribeNearest(double x) const;

private:
    struct Extent {
        double minX, maxX, minY, maxY;
        bool empty = true;
        // Widens the extent to take in x with the values lo..hi.
        void Take(double x, double lo, double hi);
    };

    void Rescale();
    // Fits the axes once the event loop next runs (one fit for the changes made until then).
    void ScheduleFit();
    void Redraw(int index);
    void ShowView(double lo, double hi);
    void PlaceLearnMark();
    void PlaceBands();
    bool Visible(int index) const;

    QChart* chart_;
    std::array<QLineSeries*, SeriesCount> series_{};
    std::array<std::vector<ChartPoint>, SeriesCount> data_{};
    std::array<size_t, SeriesCount> drawable_{};
    std::array<Extent, SeriesCount> extents_{};
    std::array<bool, SeriesCount> hidden_{}; // by the user, from the legend
    std::array<bool, SeriesCount> shown_{};  // in the chart: all but those on demand not asked for
    QLineSeries* learnLine_;
    double learnMark_;
    // The ensemble's band: its points, its area (made with the chart, hidden while empty) and
    // its extent, which the axes take in.
    std::vector<ChartBandPoint> band_;
    QAreaSeries* bandArea_ = nullptr;
    Extent bandExtent_;
    QLineSeries* validationLine_;
    double validationMark_;
    bool partsShaded_ = false;
    std::array<QGraphicsRectItem*, BandCount> bands_{};
    std::array<QGraphicsSimpleTextItem*, BandCount> bandTitles_{};
    bool zoomed_ = false;
    double viewLo_ = 0, viewHi_ = 1; // the x range shown while zoomed
    double fullLo_ = 0, fullHi_ = 1; // the whole x range of the data
    bool fitPending_ = false;
    QObject fitContext_; // the queued fit's context: dropped with this object
    QValueAxis* axisX_;
    QValueAxis* axisLeft_;
    QValueAxis* axisRight_;
};

// Writes what `view` shows into `path`: SVG when the name ends in ".svg" (any letter case),
// PNG otherwise. The file is written through a temporary file, so a failed save leaves no half
// file behind. Returns false with Qt's reason in `error` when the file cannot be written.
bool SaveWidgetImage(QWidget* view, const QString& path, QString& error);

class QFont;
// The charts' font (Arial 8 points in pixels, or the closest sans serif installed), bold for
// axis titles: the learning curve looks like the workbench's chart. `pixels` above 0 sets
// another height of its letters.
QFont ChartTextFont(bool bold, int pixels = 0);

class QAbstractAxis;
class QChart;
class QValueAxis;
// A chart's title (a series', an axis') in the interface's language: the Czech text marked
// with QT_TRANSLATE_NOOP("Chart", ...), translated where the chart is made. Without an
// installed translation (zarnlab-cli's images) it is the Czech text itself.
QString ChartTitle(const char* czech);
// A chart in the workbench's looks: no title, frame or shadow, tight margins, the legend below.
void StyleChart(QChart* chart);
// An axis in the charts' looks: its title in bold, its labels in the chart font, black.
void StyleChartAxis(QAbstractAxis* axis, const QString& title);
