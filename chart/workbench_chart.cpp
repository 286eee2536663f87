#include "chart/workbench_chart.h"

#include <cstring>

#include "text/file_write.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

#include <QCoreApplication>
#include <QFileInfo>
#include <QFont>
#include <QGraphicsLayout>
#include <QGraphicsRectItem>
#include <QGraphicsSimpleTextItem>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QPen>
#include <QPointF>
#include <QBuffer>
#include <QFile>
#include <QSvgGenerator>
#include <QTimer>
#include <QWidget>
#include <QtCharts/QAreaSeries>
#include <QtCharts/QChart>
#include <QtCharts/QLegend>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

#include "chart/axis_range.h"
#include "text/cp1250.h"
#include "text/text.h"


namespace {

const QColor learnMarkColour(64, 64, 64);

// The parts' bands: light enough that every line keeps its contrast over them.
const QColor partBandColours[WorkbenchChart::BandCount] = {
    QColor(238, 238, 238), QColor(255, 240, 214), QColor(226, 238, 255)};
const char* const partBandTitles[WorkbenchChart::BandCount] = {
    QT_TRANSLATE_NOOP("Chart", "učená část"), QT_TRANSLATE_NOOP("Chart", "validační část"),
    QT_TRANSLATE_NOOP("Chart", "testovací část")};
// Above the plot's background, below its grid (Qt Charts draws the grid at 2, the lines above).
constexpr qreal partBandZ = 0.5;
// The bands' titles above the lines, which would cross them.
constexpr qreal partBandTitleZ = 10;

const QColor rightGridColour(255, 128, 128);

// The ensemble's band: "Y out"'s blue, translucent, so that the lines show through it.
const QColor bandFillColour(0, 128, 255, 60);
const QColor bandEdgeColour(0, 128, 255, 120);

// Arial 8 points (11 pixels at 96 dots per inch), or the closest sans serif installed; in
// pixels, so that the chart looks the same on a screen and in an image file.
QFont ChartFont(bool bold, int pixels = 0) {
    QFont font;
    font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("DejaVu Sans Condensed")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixels > 0 ? pixels : 11);
    font.setBold(bold);
    return font;
}

// The chart's own axis titles, Czech as marked; ChartTitle translates them.
const char* const AxisTitleX = QT_TRANSLATE_NOOP("Chart", "X");
const char* const AxisTitleLeft = QT_TRANSLATE_NOOP("Chart", "Y a Y out");

QValueAxis* NewAxis(const char* title) {
    auto* axis = new QValueAxis;
    StyleChartAxis(axis, ChartTitle(title));
    axis->setRange(0, 1);
    return axis;
}

} // namespace

WorkbenchChart::WorkbenchChart()
    : chart_(new QChart), learnMark_(std::numeric_limits<double>::quiet_NaN()),
      validationMark_(std::numeric_limits<double>::quiet_NaN()) {
    StyleChart(chart_);

    axisX_ = NewAxis(AxisTitleX);
    axisLeft_ = NewAxis(AxisTitleLeft);
    axisRight_ = NewAxis(QT_TRANSLATE_NOOP("Chart", "Chyba"));
    axisRight_->setGridLinePen(QPen(rightGridColour, 1, Qt::DashDotDotLine));
    axisRight_->setMinorGridLinePen(QPen(rightGridColour, 1, Qt::DotLine));
    chart_->addAxis(axisX_, Qt::AlignBottom);
    chart_->addAxis(axisLeft_, Qt::AlignLeft);
    chart_->addAxis(axisRight_, Qt::AlignRight);

    for (const ChartSeriesInfo& look : ChartSeriesList) {
        const int i = look.index;
        auto* series = new QLineSeries;
        series->setName(ChartTitle(look.title));
        series->setPen(QPen(QBrush(QColor::fromRgb(look.colour)), look.width, Qt::SolidLine,
                            Qt::FlatCap, Qt::BevelJoin));
        series->setPointsVisible(false);
        chart_->addSeries(series);
        series->attachAxis(axisX_);
        series->attachAxis(look.rightAxis ? axisRight_ : axisLeft_);
        series_[i] = series;
        QLegendMarker* marker = chart_->legend()->markers(series).value(0);
        if (marker != nullptr)
            QObject::connect(marker, &QLegendMarker::clicked, &fitContext_,
                             [this, i] { ToggleSeries(i); });
        // A series on demand is off until the user asks for it: hidden, and so out of the
        // legend too.
        shown_[i] = !look.onDemand;
        series->setVisible(shown_[i]);
    }

    learnLine_ = new QLineSeries;
    learnLine_->setPen(QPen(QBrush(learnMarkColour), 1, Qt::DashLine));
    chart_->addSeries(learnLine_);
    learnLine_->attachAxis(axisX_);
    learnLine_->attachAxis(axisLeft_);
    for (QLegendMarker* marker : chart_->legend()->markers(learnLine_)) marker->setVisible(false);
    validationLine_ = new QLineSeries;
    validationLine_->setPen(learnLine_->pen());
    chart_->addSeries(validationLine_);
    validationLine_->attachAxis(axisX_);
    validationLine_->attachAxis(axisLeft_);
    validationLine_->setVisible(false); // until there is a validation part
    for (QLegendMarker* marker : chart_->legend()->markers(validationLine_))
        marker->setVisible(false);
    for (int b = 0; b < BandCount; ++b) {
        auto* band = new QGraphicsRectItem(chart_);
        band->setPen(Qt::NoPen);
        band->setBrush(partBandColours[b]);
        band->setZValue(partBandZ);
        band->setVisible(false);
        bands_[b] = band;
        auto* title = new QGraphicsSimpleTextItem(ChartTitle(partBandTitles[b]), chart_);
        title->setFont(ChartFont(false));
        title->setBrush(QColor(90, 90, 90));
        title->setZValue(partBandTitleZ);
        title->setVisible(false);
        bandTitles_[b] = title;
    }
    QObject::connect(axisLeft_, &QValueAxis::rangeChanged, &fitContext_, [this] { PlaceLearnMark(); });
    QObject::connect(axisX_, &QValueAxis::rangeChanged, &fitContext_, [this] { PlaceBands(); });
    QObject::connect(chart_, &QChart::plotAreaChanged, &fitContext_, [this] { PlaceBands(); });

    // The ensemble's band, after the lines so that its legend entry comes last; hidden, and out
    // of the legend, until an ensemble gives it points.
    bandArea_ = new QAreaSeries(new QLineSeries, new QLineSeries);
    bandArea_->setName(ChartTitle(SpreadBandTitle));
    bandArea_->setBrush(bandFillColour);
    bandArea_->setPen(QPen(bandEdgeColour, 1));
    chart_->addSeries(bandArea_);
    bandArea_->attachAxis(axisX_);
    bandArea_->attachAxis(axisLeft_);
    bandArea_->setVisible(false);
}

namespace {

// Qt Charts spends time on every point of a line whenever the chart is laid out or drawn,
// while a plot shows only so many columns of pixels. A longer line is drawn from this many
// columns of x, each keeping its first, lowest, highest and last point in their order: the
// same picture wherever a column is no wider than a couple of pixels, which the chart's lines
// (up to 6 pixels wide) cover anyway.
constexpr qsizetype DrawnColumns = 1024;

// Only finite points can be drawn.
bool Drawable(const ChartPoint& p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// The drawable points of `points` (`drawable` of them at most, ascending x) as the line to
// draw over minX..maxX, reduced as above when there are too many. Points outside that range
// (one each side, so that a zoomed line runs to the plot's edges) keep columns of their own.
QList<QPointF> DrawnLine(std::span<const ChartPoint> points, size_t drawable, double minX,
                         double maxX) {
    QList<QPointF> drawn;
    if (drawable <= 4 * DrawnColumns || !(maxX > minX)) {
        drawn.reserve(static_cast<qsizetype>(drawable));
        for (const ChartPoint& p : points)
            if (Drawable(p)) drawn.append(QPointF(p.x, p.y));
        return drawn;
    }
    drawn.reserve(4 * DrawnColumns);
    const double columnsPerX = static_cast<double>(DrawnColumns) / (maxX - minX);
    auto columnOf = [&](const ChartPoint& p) -> qsizetype {
        if (p.x < minX) return -1;
        if (p.x > maxX) return DrawnColumns;
        return std::min(static_cast<qsizetype>((p.x - minX) * columnsPerX), DrawnColumns - 1);
    };
    auto append = [&](size_t i) { drawn.append(QPointF(points[i].x, points[i].y)); };
    size_t first = 0;
    while (first < points.size()) {
        if (!Drawable(points[first])) {
            ++first;
            continue;
        }
        const qsizetype column = columnOf(points[first]);
        size_t lowest = first, highest = first, last = first;
        for (size_t i = first + 1; i < points.size(); ++i) {
            if (!Drawable(points[i])) continue;
            if (columnOf(points[i]) != column) break;
            last = i;
            if (points[i].y < points[lowest].y) lowest = i;
            if (points[i].y > points[highest].y) highest = i;
        }
        append(first);
        const size_t a = std::min(lowest, highest), b = std::max(lowest, highest);
        if (a != first) append(a);
        if (b != a && b != first) append(b);
        if (last != b && last != first) append(last);
        first = last + 1;
    }
    return drawn;
}

} // namespace

void WorkbenchChart::Extent::Take(double x, double lo, double hi) {
    if (empty) {
        *this = {x, x, lo, hi, false};
        return;
    }
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
    minY = std::min(minY, lo);
    maxY = std::max(maxY, hi);
}

void WorkbenchChart::SetPoints(int index, std::vector<ChartPoint> points) {
    Extent extent;
    size_t drawable = 0;
    for (const ChartPoint& p : points) {
        if (!Drawable(p)) continue;
        ++drawable;
        extent.Take(p.x, p.y, p.y);
    }
    extents_.at(index) = extent;
    drawable_.at(index) = drawable;
    data_.at(index) = std::move(points);
    // The forecast is in the chart and its legend while there is one.
    if (index == SeriesForecast && shown_[index] != (drawable > 0)) {
        shown_[index] = drawable > 0;
        hidden_[index] = false;
        series_[index]->setVisible(shown_[index]);
    }
    Redraw(index);
    ScheduleFit();
}

void WorkbenchChart::ScheduleFit() {
    if (fitPending_) return;
    fitPending_ = true;
    // The call needs this object: its context lives exactly as long, so a fit still queued
    // when this object is gone is dropped rather than made on freed memory.
    QTimer::singleShot(0, &fitContext_, [this] { FitAxes(); });
}

// Replaces the drawn line of a series: the whole of it, or while zoomed the part shown and one
// point each side.
void WorkbenchChart::Redraw(int index) {
    const std::vector<ChartPoint>& points = data_[index];
    const Extent& extent = extents_[index];
    std::span<const ChartPoint> part(points);
    double lo = extent.minX, hi = extent.maxX;
    size_t drawable = drawable_[index];
    if (zoomed_ && !extent.empty) {
        auto first = std::partition_point(points.begin(), points.end(),
                                          [&](const ChartPoint& p) { return p.x < viewLo_; });
        auto last = std::partition_point(first, points.end(),
                                         [&](const ChartPoint& p) { return p.x <= viewHi_; });
        if (first != points.begin()) --first;
        if (last != points.end()) ++last;
        part = std::span<const ChartPoint>(&*points.begin() + (first - points.begin()),
                                           static_cast<size_t>(last - first));
        drawable = part.size();
        lo = viewLo_;
        hi = viewHi_;
    }
    // One replace: appending point by point redraws the chart each time.
    series_[index]->replace(DrawnLine(part, drawable, lo, hi));
}

void WorkbenchChart::FitAxes() {
    if (!fitPending_) return;
    fitPending_ = false;
    Rescale();
}

bool WorkbenchChart::Visible(int index) const {
    return shown_[index];
}

void WorkbenchChart::Rescale() {
    double xLo = 1, xHi = 0, leftLo = 1, leftHi = 0, rightLo = 1, rightHi = 0;
    auto widen = [](double& lo, double& hi, double a, double b) {
        if (lo > hi) {
            lo = a;
            hi = b;
        } else {
            lo = std::min(lo, a);
            hi = std::max(hi, b);
        }
    };
    for (int i = 0; i < SeriesCount; ++i) {
        const Extent& e = extents_[i];
        if (e.empty || !Visible(i)) continue;
        widen(xLo, xHi, e.minX, e.maxX);
        if (ChartSeriesList[i].rightAxis)
            widen(rightLo, rightHi, e.minY, e.maxY);
        else
            widen(leftLo, leftHi, e.minY, e.maxY);
    }
    // The ensemble's band lies around "Y out": inside the left axis too.
    if (!bandExtent_.empty && bandArea_->isVisible()) {
        widen(xLo, xHi, bandExtent_.minX, bandExtent_.maxX);
        widen(leftLo, leftHi, bandExtent_.minY, bandExtent_.maxY);
    }
    fullLo_ = xLo;
    fullHi_ = xHi;
    // A zoomed view stays while new values come in (automatic training keeps replacing them),
    // as long as the data still reach into it.
    if (zoomed_ && (xLo > xHi || viewHi_ <= xLo || viewLo_ >= xHi)) {
        zoomed_ = false;
        for (int i = 0; i < SeriesCount; ++i) Redraw(i);
    }
    if (!zoomed_) {
        axisX_->setTickType(QValueAxis::TicksFixed);
        SetRoundAxisRange(axisX_, xLo, xHi);
    }
    SetRoundAxisRange(axisLeft_, leftLo, leftHi);
    SetRoundAxisRange(axisRight_, rightLo, rightHi);
    PlaceLearnMark();
}

void WorkbenchChart::SetAxisTitles(const ChartAxisTitles& titles) {
    auto title = [](const std::string& text, const char* own) {
        return text.empty() ? ChartTitle(own) : QString::fromStdString(Cp1250ToUtf8(text));
    };
    axisX_->setTitleText(title(titles.x, AxisTitleX));
    axisLeft_->setTitleText(title(titles.y, AxisTitleLeft));
}

void WorkbenchChart::SetOneStepShown(bool shown) {
    if (shown_[SeriesOneStep] == shown) return;
    shown_[SeriesOneStep] = shown;
    hidden_[SeriesOneStep] = false;
    series_[SeriesOneStep]->setVisible(shown);
    if (!shown) SetPoints(SeriesOneStep, {});
}

void WorkbenchChart::ToggleSeries(int index) {
    if (!Visible(index)) return;
    const bool hide = !hidden_.at(index);
    hidden_[index] = hide;
    series_[index]->setVisible(!hide);
    // Hiding a series hides its legend entry as well: the entry stays, greyed, to be clicked
    // again.
    for (QLegendMarker* marker : chart_->legend()->markers(series_[index])) {
        marker->setVisible(true);
        QColor label = Qt::black;
        if (hide) label.setAlpha(90);
        marker->setLabelBrush(QBrush(label));
    }
}

void WorkbenchChart::SetSpreadBand(std::vector<ChartBandPoint> band) {
    band_ = std::move(band);
    bandExtent_ = {};
    QList<QPointF> upper, lower;
    std::vector<const ChartBandPoint*> drawable;
    for (const ChartBandPoint& p : band_)
        if (std::isfinite(p.x) && std::isfinite(p.lower) && std::isfinite(p.upper))
            drawable.push_back(&p);
    // Column c of a long band spans drawable points [c * n / columns, (c + 1) * n / columns):
    // its first x, its least lower and its largest upper value.
    const size_t n = drawable.size();
    const size_t columns = std::min(n, BandDrawnPoints);
    upper.reserve(qsizetype(columns));
    lower.reserve(qsizetype(columns));
    for (size_t c = 0; c < columns; ++c) {
        const size_t from = c * n / columns, to = (c + 1) * n / columns;
        double lo = drawable[from]->lower, hi = drawable[from]->upper;
        for (size_t i = from; i < to; ++i) {
            lo = std::min({lo, drawable[i]->lower, drawable[i]->upper});
            hi = std::max({hi, drawable[i]->upper, drawable[i]->lower});
        }
        const double x = drawable[from]->x;
        upper.append(QPointF(x, hi));
        lower.append(QPointF(x, lo));
        bandExtent_.Take(x, lo, hi);
    }
    bandArea_->upperSeries()->replace(upper);
    bandArea_->lowerSeries()->replace(lower);
    bandArea_->setVisible(columns > 0);
    ScheduleFit();
}

void WorkbenchChart::SetLearnMark(double x) {
    learnMark_ = std::isfinite(x) ? x : std::numeric_limits<double>::quiet_NaN();
    PlaceLearnMark();
}

void WorkbenchChart::SetValidationMark(double x) {
    validationMark_ = std::isfinite(x) ? x : std::numeric_limits<double>::quiet_NaN();
    PlaceLearnMark();
}

void WorkbenchChart::PlaceLearnMark() {
    for (const auto& [series, x] : {std::pair{learnLine_, learnMark_},
                                    std::pair{validationLine_, validationMark_}}) {
        QList<QPointF> line;
        if (std::isfinite(x)) line = {QPointF(x, axisLeft_->min()), QPointF(x, axisLeft_->max())};
        if (series->points() != line) series->replace(line);
    }
    // Hidden without a validation part, so that a chart without one is drawn as it was before
    // the mark existed (an image file byte for byte).
    // Showing a series shows its legend entry too: the mark has none.
    if (validationLine_->isVisible() != std::isfinite(validationMark_)) {
        validationLine_->setVisible(std::isfinite(validationMark_));
        for (QLegendMarker* marker : chart_->legend()->markers(validationLine_))
            marker->setVisible(false);
    }
    PlaceBands();
}

void WorkbenchChart::SetPartsShaded(bool shaded) {
    partsShaded_ = shaded;
    PlaceBands();
}

void WorkbenchChart::PlaceBands() {
    // The rows' x range: the points of Y, learned and not.
    double first = std::numeric_limits<double>::infinity(), last = -first;
    for (int i : {SeriesLearned, SeriesUnlearned}) {
        if (extents_[i].empty) continue;
        first = std::min(first, extents_[i].minX);
        last = std::max(last, extents_[i].maxX);
    }
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const bool learned = std::isfinite(learnMark_), validation = std::isfinite(validationMark_);
    const double starts[BandCount] = {learned ? first : nan, learned ? learnMark_ : first,
                                      validation ? validationMark_ : learned ? learnMark_ : first};
    const double ends[BandCount] = {learned ? learnMark_ : nan, validation ? validationMark_ : nan,
                                    last};
    const QRectF plot = chart_->plotArea();
    for (int b = 0; b < BandCount; ++b) {
        // On screen, within the plot: a zoomed view shows the part of a band that it shows.
        double lo = nan, hi = nan;
        if (partsShaded_ && first <= last && ends[b] > starts[b] && plot.width() > 0) {
            lo = std::max(chart_->mapToPosition(QPointF(starts[b], 0), learnLine_).x(), plot.left());
            hi = std::min(chart_->mapToPosition(QPointF(ends[b], 0), learnLine_).x(), plot.right());
        }
        const bool shown = hi > lo;
        bands_[b]->setVisible(shown);
        bandTitles_[b]->setVisible(shown);
        if (!shown) continue;
        bands_[b]->setRect(QRectF(lo, plot.top(), hi - lo, plot.height()));
        // The title at the band's top left, while the band is wide enough to hold it.
        const QRectF title = bandTitles_[b]->boundingRect();
        bandTitles_[b]->setPos(lo + 3, plot.top() + 1);
        bandTitles_[b]->setVisible(title.width() + 6 <= hi - lo);
    }
}

void WorkbenchChart::SetTextPixels(int pixels) {
    for (QAbstractAxis* axis : chart_->axes()) {
        axis->setTitleFont(ChartFont(true, pixels));
        axis->setLabelsFont(ChartFont(false, pixels));
    }
    chart_->legend()->setFont(ChartFont(false, pixels));
    for (QGraphicsSimpleTextItem* title : bandTitles_) title->setFont(ChartFont(false, pixels));
    PlaceBands();
}

void WorkbenchChart::ShowView(double lo, double hi) {
    const double full = fullHi_ - fullLo_;
    if (!(full > 0) || !(hi - lo < full)) {
        ResetView();
        return;
    }
    // Within the data: a view pushed past an end keeps its width against that end.
    if (lo < fullLo_) {
        hi += fullLo_ - lo;
        lo = fullLo_;
    }
    if (hi > fullHi_) {
        lo -= hi - fullHi_;
        hi = fullHi_;
    }
    zoomed_ = true;
    viewLo_ = lo;
    viewHi_ = hi;
    // Labels at the round steps that the whole axis would have over this range.
    axisX_->setTickType(QValueAxis::TicksDynamic);
    const AxisRange round = RoundAxisRange(lo, hi);
    axisX_->setTickAnchor(round.lo);
    axisX_->setTickInterval(round.step);
    axisX_->setRange(lo, hi);
    for (int i = 0; i < SeriesCount; ++i) Redraw(i);
}

void WorkbenchChart::ZoomX(double factor, double centre) {
    FitAxes();
    if (!(factor > 0) || !std::isfinite(centre)) return;
    const double lo = zoomed_ ? viewLo_ : axisX_->min(), hi = zoomed_ ? viewHi_ : axisX_->max();
    const double full = fullHi_ - fullLo_;
    // No closer than a millionth of the whole range: beyond it the axis labels cannot differ.
    if (factor < 1 && (hi - lo) * factor < full * 1e-6) return;
    ShowView(centre - (centre - lo) * factor, centre + (hi - centre) * factor);
}

void WorkbenchChart::PanX(double dx) {
    if (!zoomed_ || !std::isfinite(dx)) return;
    ShowView(viewLo_ + dx, viewHi_ + dx);
}

void WorkbenchChart::ResetView() {
    const bool wasZoomed = zoomed_;
    zoomed_ = false;
    if (wasZoomed)
        for (int i = 0; i < SeriesCount; ++i) Redraw(i);
    fitPending_ = false;
    Rescale();
}

namespace {

// The number as the table writes it.
QString NumberText(double v) {
    return QString::fromUtf8(Cp1250ToUtf8(FormatNumber(v)));
}

// The point with exactly this x in points sorted by x, or none.
const ChartPoint* PointAt(const std::vector<ChartPoint>& points, double x) {
    auto at = std::partition_point(points.begin(), points.end(),
                                   [&](const ChartPoint& p) { return p.x < x; });
    return at != points.end() && at->x == x ? &*at : nullptr;
}

// The point nearest to x in points sorted by x, or none.
const ChartPoint* Nearest(const std::vector<ChartPoint>& points, double x) {
    if (points.empty()) return nullptr;
    auto at = std::partition_point(points.begin(), points.end(),
                                   [&](const ChartPoint& p) { return p.x < x; });
    if (at == points.end()) return &points.back();
    if (at != points.begin() && x - std::prev(at)->x <= at->x - x) --at;
    return &*at;
}

} // namespace

QString WorkbenchChart::DescribeNearest(double x) const {
    // The rows are the points of Y: the learned ones and the rest.
    const ChartPoint* row = nullptr;
    for (int i : {SeriesLearned, SeriesUnlearned}) {
        const ChartPoint* p = Nearest(data_[i], x);
        if (p != nullptr && (row == nullptr || std::fabs(p->x - x) < std::fabs(row->x - x))) row = p;
    }
    if (row == nullptr) return QString();
    QStringList lines;
    lines << axisX_->titleText() + QStringLiteral(": ") + NumberText(row->x);
    lines << QStringLiteral("Y: ") + NumberText(row->y);
    // Every other series gives its value at the row's x.
    for (int i = 0; i < SeriesCount; ++i) {
        if (i == SeriesLearned || i == SeriesUnlearned || !Visible(i)) continue;
        const ChartPoint* p = PointAt(data_[i], row->x);
        lines << series_[i]->name() + QStringLiteral(": ") +
                     (p != nullptr ? NumberText(p->y) : QStringLiteral("-"));
    }
    return lines.join(QLatin1Char('\n'));
}

bool SaveWidgetImage(QWidget* view, const QString& path, QString& error) {
    // Drawn into memory, then written as a whole-file replacement: its temporary file is one
    // of ours, which a signal removes and a later save's clean-up knows, on every file system
    // (QSaveFile's fallback name where unnamed files are not supported is neither).
    QBuffer file;
    file.open(QIODevice::WriteOnly);
    const QSize size = view->size();
    bool drawn;
    if (QFileInfo(path).suffix().compare(QLatin1String("svg"), Qt::CaseInsensitive) == 0) {
        QSvgGenerator svg;
        svg.setOutputDevice(&file);
        svg.setSize(size);
        svg.setViewBox(QRect(QPoint(0, 0), size));
        svg.setResolution(96);  // the pixels of the screen the chart was laid out for
        svg.setTitle(QStringLiteral("ZarnLab"));
        QPainter painter;
        drawn = painter.begin(&svg);
        if (drawn) {
            view->render(&painter);
            drawn = painter.end();
        }
    } else {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        view->render(&painter);
        painter.end();
        drawn = image.save(&file, "PNG");
    }
    if (!drawn) {
        error = QStringLiteral("image not written");
        return false;
    }
    const QByteArray& bytes = file.data();
    const int err = ReplaceFileContent(QFile::encodeName(path).toStdString(),
                                       std::string_view(bytes.constData(), size_t(bytes.size())));
    if (err != 0) {
        error = QString::fromLocal8Bit(std::strerror(err));
        return false;
    }
    return true;
}

QString ChartTitle(const char* czech) {
    return QCoreApplication::translate("Chart", czech);
}

QFont ChartTextFont(bool bold, int pixels) {
    return ChartFont(bold, pixels);
}

void StyleChart(QChart* chart) {
    chart->setTitle(QString());
    chart->setBackgroundRoundness(0);
    chart->setDropShadowEnabled(false);
    chart->setPlotAreaBackgroundVisible(false);
    chart->setMargins(QMargins(1, 2, 1, 1));
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->legend()->setVisible(true);
    chart->legend()->setFont(ChartFont(false));
}

void StyleChartAxis(QAbstractAxis* axis, const QString& title) {
    axis->setTitleText(title);
    axis->setTitleFont(ChartFont(true));
    axis->setLabelsFont(ChartFont(false));
    axis->setTitleBrush(QBrush(Qt::black));
}
