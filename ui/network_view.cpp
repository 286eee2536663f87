/*
 * Two paths feed the picture: Refresh reads the workbench's own network while no training is on,
 * and ShowRunSnapshot draws what a run hands over. Both pass `chosen`, which only the slider's
 * signal changes. After a Refresh, ShowPattern writes the pattern and their count back to the
 * slider with its signals blocked, so that the two do not call each other. A hidden view draws
 * nothing and catches up in showEvent.
 */
#include "ui/network_view.h"

#include <QLabel>
#include <QMenu>
#include <QSignalBlocker>
#include <QSlider>

#include "chart/network_picture_view.h"
#include "ui/chart_export.h"
#include "workbench/picture/network_picture.h"
#include "workbench/workbench.h"

NetworkView::NetworkView(const TFormBase& workbench, std::function<void()> saveImage,
                         QWidget* parent)
    : QWidget(parent), workbench(workbench), saveImage(std::move(saveImage)) {
    setObjectName(QStringLiteral("NetworkView"));
    picture = new NetworkPictureView(this);
    picture->setObjectName(QStringLiteral("NetworkPicture"));
    picture->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(picture, &QWidget::customContextMenuRequested, this, &NetworkView::ShowMenu);
    slider = new QSlider(Qt::Horizontal, this);
    slider->setObjectName(QStringLiteral("NetworkPattern"));
    slider->setToolTip(tr("Který učený vzor (okno vstupů) určuje výstupy neuronů, jimiž jsou "
                          "vybarveny; na začátku poslední učený"));
    slider->setAccessibleName(tr("Vzor obrázku sítě"));
    // The keyboard's Tab keeps to the workbench's own controls.
    slider->setFocusPolicy(Qt::NoFocus);
    patternLabel = new QLabel(this);
    patternLabel->setObjectName(QStringLiteral("NetworkPatternLabel"));
    connect(slider, &QSlider::valueChanged, this, [this](int value) {
        // The rightmost position is stored as 0, so the choice follows the last pattern as their
        // number grows: of 10 patterns, position 10 gives 0 and position 9 stays 9.
        chosen = value == slider->maximum() ? 0 : value;
        Refresh();
    });
}

void NetworkView::Refresh() {
    // While training is on, a move of the slider changes only `chosen`; the next snapshot is drawn
    // with it.
    if (!isVisible() || workbench.TrainingOn()) return;
    NetworkPictureNow now = NetworkPictureOf(workbench, chosen);
    picture->SetPicture(std::move(now.picture));
    ShowPattern(now.pattern, now.patterns);
}

void NetworkView::ShowRunSnapshot(const NetworkSnapshot& snapshot) {
    if (!isVisible()) return;
    picture->SetPicture(NetworkPictureOf(workbench, snapshot, chosen));
}

void NetworkView::ShowPattern(int64_t pattern, int64_t patterns) {
    // setRange can itself move the value, for example when the patterns become fewer. Unblocked,
    // that would overwrite `chosen` and start a second Refresh from within this one.
    const QSignalBlocker quiet(slider);
    slider->setEnabled(patterns > 1);
    slider->setRange(1, static_cast<int>(std::max<int64_t>(patterns, 1)));
    slider->setValue(static_cast<int>(std::max<int64_t>(pattern, 1)));
    patternLabel->setText(patterns > 0 ? tr("Vzor %1 z %2").arg(pattern).arg(patterns)
                                       : tr("Žádný učený vzor"));
}

void NetworkView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    Refresh();
}

void NetworkView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int rowHeight = slider->sizeHint().height();
    // Room for the longest caption the label can show, so that it never runs off the view.
    const int labelWidth =
        patternLabel->fontMetrics().horizontalAdvance(tr("Vzor %1 z %2").arg(99999999).arg(99999999)) + 16;
    picture->setGeometry(0, 0, width(), height() - rowHeight - 4);
    // In a view 600 wide with labelWidth 150, the slider spans 230 to 450 and the label starts at
    // 458 and ends at 596.
    slider->setGeometry(width() - 220 - labelWidth, height() - rowHeight - 2, 220, rowHeight);
    patternLabel->setGeometry(width() - labelWidth + 8, height() - rowHeight - 2, labelWidth - 12,
                              rowHeight);
}

void NetworkView::ShowMenu(const QPoint& at) {
    QMenu menu(this);
    const QAction* save = menu.addAction(tr("Uložit obrázek sítě..."));
    // A dismissed menu returns null, which differs from `save`, so nothing is saved.
    if (menu.exec(picture->mapToGlobal(at)) == save) saveImage();
}

void NetworkView::SaveImageAs() {
    SaveChartImageAs(picture);
}
