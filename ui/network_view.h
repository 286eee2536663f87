#pragma once
// The tab "Síť": the network as a picture (chart/network_picture_view.h) with a slider that
// picks the learned pattern whose outputs shade the neurons (the last learned one at first).
// Outside a run it draws the workbench's network when shown and after every command; during a
// run it draws the snapshots that the run hands over (ShowRunSnapshot), never the network that
// the worker owns. Its menu saves the picture (PNG, SVG).
#include <functional>

#include <QWidget>

#include "workbench/files/network_snapshot.h"

class QLabel;
class QSlider;
class NetworkPictureView;
class TFormBase;

class NetworkView : public QWidget {
    Q_OBJECT
public:
    // `saveImage` asks for a file and saves the picture, through the window's gate.
    NetworkView(const TFormBase& workbench, std::function<void()> saveImage, QWidget* parent);

    NetworkPictureView* Picture() const { return picture; }
    QSlider* PatternSlider() const { return slider; }
    // Draws the workbench's network anew when shown (nothing while a run owns it).
    void Refresh();
    // Draws a snapshot that the run on handed over, when shown.
    void ShowRunSnapshot(const NetworkSnapshot& snapshot);
    // Asks for a file and saves what the picture shows.
    void SaveImageAs();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ShowMenu(const QPoint& at);
    void ShowPattern(int64_t pattern, int64_t patterns);

    const TFormBase& workbench;
    const std::function<void()> saveImage;
    NetworkPictureView* picture;
    QSlider* slider;
    QLabel* patternLabel;
    int64_t chosen = 0; // the pattern the slider chose; 0: the last learned one
};
