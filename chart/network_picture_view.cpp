/*
 * Paints a network picture and its legend with QPainter. SetPicture stores the picture and asks
 * for a repaint; paintEvent then measures the legend's texts, leaves the rest of the widget to the
 * network, and draws the weights, the neurons over them and the legend last. The painter depends
 * on the order of LegendTexts: the first two texts get a colour sample, and the fourth opens the
 * second row.
 */
#include "chart/network_picture_view.h"

#include <algorithm>
#include <cmath>

#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>

#include "chart/workbench_chart.h"

namespace {

const QColor PositiveColour(31, 119, 180);
const QColor NegativeColour(214, 39, 40);
const QColor NoPictureColour(110, 110, 110);

// A number of the legend in at most three significant digits.
QString Scale(double value) {
    return QString::number(value, 'g', 3);
}

// A neuron's fill: white for output 0, the darkest grey for 1 (clamped: the input layer holds
// the pattern itself, which may leave 0..1).
QColor OutputShade(double output) {
    // NaN and infinity count as 0, hence white. Output 0.5 gives level 155 and 1 gives 55, as does
    // 1.7 after the clamp, so the darkest fill is still not black.
    const double v = std::clamp(std::isfinite(output) ? output : 0.0, 0.0, 1.0);
    const int level = static_cast<int>(std::lround(255 - 200 * v));
    return QColor(level, level, level);
}

} // namespace

// A weight of exactly 0 takes the positive colour.
QColor WeightColour(double weight) {
    return weight < 0 ? NegativeColour : PositiveColour;
}

NetworkPictureView::NetworkPictureView(QWidget* parent) : QWidget(parent) {
    // Qt fills the widget with the palette's Window colour before paintEvent, which therefore
    // never clears the background itself.
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
}

void NetworkPictureView::SetPicture(NetworkPicture next) {
    picture = std::move(next);
    // Only queues a repaint: several pictures set before control returns to the event loop are
    // painted once, as the last one.
    update();
}

// paintEvent addresses these texts by index, so a text added or moved here needs the same change
// there.
QStringList NetworkPictureView::LegendTexts() const {
    QStringList texts;
    if (picture.Empty()) return texts;
    texts << ChartTitle(QT_TRANSLATE_NOOP("Chart", "Kladná váha"))
          << ChartTitle(QT_TRANSLATE_NOOP("Chart", "Záporná váha"))
          << ChartTitle(QT_TRANSLATE_NOOP("Chart", "Nejsilnější čára: |váha| %1"))
                 .arg(Scale(picture.largestWeight))
          << ChartTitle(QT_TRANSLATE_NOOP("Chart", "Výplň: výstup neuronu 0 (bílá) až 1; "
                                                   "kruh: práh, nejsilnější |práh| %1"))
                 .arg(Scale(picture.largestBias));
    if (picture.Thinned())
        texts << ChartTitle(QT_TRANSLATE_NOOP("Chart", "Zobrazeno %1 největších z %2 vah"))
                     .arg(picture.lines.size())
                     .arg(picture.weightCount);
    return texts;
}

void NetworkPictureView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(ChartTextFont(false));
    const QFontMetrics metrics(painter.font());
    if (picture.Empty()) {
        painter.setPen(NoPictureColour);
        painter.drawText(rect(), Qt::AlignCenter,
                         ChartTitle(QT_TRANSLATE_NOOP("Chart", "Žádná síť")));
        return;
    }
    // The legend's rows at the bottom (two where one is too narrow), the network above them.
    const QStringList texts = LegendTexts();
    int legendWidth = 0;
    for (const QString& text : texts) legendWidth += metrics.horizontalAdvance(text) + 14;
    // Room for the two colour samples, 22 pixels each: a line of 18 and a gap of 4.
    legendWidth += 44;
    const int rows = legendWidth > width() - 16 ? 2 : 1;
    const int legendHeight = rows * metrics.height() + 8;
    // The lower bound of 1 keeps the area from turning negative in a tiny widget. At 600 x 400
    // with one legend row 13 pixels high, the legend takes 21 and the area is 584 x 363.
    const QRectF area(8, 8, std::max(width() - 16, 1), std::max(height() - 16 - legendHeight, 1));
    auto at = [&](double x, double y) {
        return QPointF(area.left() + x * area.width(), area.top() + y * area.height());
    };
    std::vector<QPointF> centres;
    centres.reserve(picture.neurons.size());
    std::vector<size_t> first(picture.sizes.size() + 1, 0);
    // Running sums of the layer sizes: layers of 3, 4 and 2 neurons give 0, 3, 7, 9. Neuron k of
    // layer l is then centres[first[l] + k], which requires `picture.neurons` to be stored layer
    // by layer.
    for (size_t l = 0; l < picture.sizes.size(); ++l) first[l + 1] = first[l] + picture.sizes[l];
    for (const NetworkPictureNeuron& n : picture.neurons) centres.push_back(at(n.x, n.y));
    const double radius = std::max(2.0, picture.neuronRadius * area.height());
    // Lines stay in proportion to the circles: radius 5 allows a width of 3, and from radius 10 on
    // the limit is 6.
    const double widest = std::max(1.0, std::min(6.0, radius * 0.6));

    for (const NetworkPictureLine& line : picture.lines) {
        QColor colour = WeightColour(line.weight);
        colour.setAlphaF(static_cast<float>(0.15 + 0.85 * line.strength));
        painter.setPen(QPen(colour, 0.3 + (widest - 0.3) * line.strength));
        // `line.layer` is the layer the weight leads into, so it must be at least 1. With the
        // sizes above, a line into layer 1 from neuron 1 to neuron 2 joins centres 1 and 5.
        painter.drawLine(centres[first[line.layer - 1] + line.from],
                         centres[first[line.layer] + line.to]);
    }
    // Drawn after the lines, so that the opaque circles cover the line ends that meet at their
    // centres.
    for (size_t i = 0; i < picture.neurons.size(); ++i) {
        const NetworkPictureNeuron& n = picture.neurons[i];
        // The test avoids dividing by zero when no neuron has a bias. A bias of -0.5 against a
        // largest of 2 gives 0.25, a red ring 1.625 wide; layer 0 gets a plain grey outline
        // instead.
        const double ring = picture.largestBias > 0 ? std::fabs(n.bias) / picture.largestBias : 0;
        painter.setPen(n.layer == 0 ? QPen(NoPictureColour, 1)
                                    : QPen(WeightColour(n.bias), 1 + 2.5 * ring));
        painter.setBrush(OutputShade(n.output));
        painter.drawEllipse(centres[i], radius, radius);
    }

    // The legend: a short line in each sign's colour, then the scale's texts; the second row,
    // where there is one, begins with the fill's.
    double x = 8;
    // The middle of the first row, not its baseline: the samples are drawn at this height.
    double y = height() - 4 - legendHeight + metrics.height() / 2.0 + 4;
    for (int i = 0; i < texts.size(); ++i) {
        if (rows == 2 && i == 3) {
            x = 8;
            y += metrics.height();
        }
        if (i < 2) {
            painter.setPen(QPen(i == 0 ? PositiveColour : NegativeColour, 3));
            painter.drawLine(QPointF(x, y), QPointF(x + 18, y));
            x += 22;
        }
        painter.setPen(Qt::black);
        const int w = metrics.horizontalAdvance(texts[i]);
        // drawText takes the baseline, so the text is lowered by about half its ascent to centre
        // it on the sample lines.
        painter.drawText(QPointF(x, y + metrics.ascent() / 2.0 - 1), texts[i]);
        x += w + 14;
    }
}
