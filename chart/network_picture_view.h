#pragma once
// The network as a picture (workbench/picture/network_picture.h) on a widget: weights as lines
// (blue positive, red negative; width and opacity by size), neurons as circles shaded by their
// output and ringed by their bias, and a legend below that states the scale and, for a large
// network, how many of its weights are drawn. The window's tab "Síť" shows it; rendered
// offscreen it is zarnlab-cli's --network-picture.
#include <QWidget>

#include "workbench/picture/network_picture.h"

class NetworkPictureView : public QWidget {
public:
    explicit NetworkPictureView(QWidget* parent = nullptr);

    void SetPicture(NetworkPicture picture);
    const NetworkPicture& Picture() const { return picture; }
    // The legend's lines as drawn (the scale, the thinning), for the tests and the tooltip.
    QStringList LegendTexts() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    NetworkPicture picture;
};

// The colours of a weight's sign, shared with the tests.
QColor WeightColour(double weight);
