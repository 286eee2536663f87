#pragma once
// The window's layout as data: every control at its place with its caption and hint, made by
// CreateWindowWidgets, and the rules by which the lower part (the grid, the error labels and
// the chart's place) follows the window's size, as plain functions.
#include <string>
#include <vector>

#include <QMargins>
#include <QRect>
#include <QSize>

#include "chart/window_size.h"
#include "workbench/table/data_table.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSlider;
class QTimer;
class QWidget;
class DataGridView;

// The widgets of the workbench's form, each with the object name of its control.
struct WindowWidgets {
    QLabel *label1, *labelSynapse, *label4, *label5, *label6, *label7, *label2, *label9,
        *label3, *labelCelkem, *label8, *labelChybaNW, *labelChyba, *imageIkona;
    QLineEdit *editNet, *editFce, *editOd, *editDo, *editPo, *editProcent, *editPocet;
    QPushButton *buttonBuild, *buttonData, *buttonSoubor, *buttonNaucit, *buttonVypocet,
        *bitBtnLoad, *bitBtnSave;
    QCheckBox *checkBoxStart, *checkBoxAuto, *checkBoxSaveErr;
    QSlider* trackBarProc;
    // Which rows the normalisation is fitted on and onto what (NormalisationChoices).
    QComboBox* comboNormalise;
    QProgressBar* progressBar;
    DataGridView* grid;
    QTimer* timer;
};

constexpr int TimerInterval = 100; // ms
// Places that follow the window's right and bottom edges when it is resized.
constexpr int GridLeft = 8, GridTop = 200, GridRightMargin = 7;
constexpr int ErrorLabelTop = 392, ErrorLabelRightMargin = 8;

// Makes every control of the form at its place in `client`, the area below the window's menu
// bar, and gives `window` its font, title and icon.
WindowWidgets CreateWindowWidgets(QWidget* window, QWidget* client);

// The normalisation rules the window offers, in the order of its choice, the first the default.
struct NormalisationChoice {
    NormalisationRule rule;
    const char* caption; // Czech, translated in the context "BaseWindow"
};
const std::vector<NormalisationChoice>& NormalisationChoices();

// The dialogs' filters: descriptions and patterns separated by "|".
extern const char* const NetworkFilter;
extern const char* const DataFilter;
// A filter in the installed translation, as the file dialogs take it (Windows-1250).
std::string DialogFilter(const char* filter);

// The size rule: `design` bounded in each direction by `available` less the frame.
QSize SmallestSize(QSize design, QSize available, QMargins frame);
// The grid, the error labels and the chart for a client height. From the design height up
// the chart takes all growth; below it the chart gives way down to 200 pixels, then the grid
// down to 90, then the chart again.
struct LowerLayout {
    int gridHeight, errorLabelTop, chartTop, chartHeight;
};
LowerLayout LayOutLower(int height);

// Screen fitting, on the shown window: the frame belongs to the window manager, so sizes hold
// on the client area with the frame's margins taken from the free area.
QMargins FrameMargins(const QWidget* window);
// The smallest size becomes `design` bounded by the free area `available`; a larger window
// shrinks onto it.
void FitWindowToScreen(QWidget* window, QSize design, QSize available);
// Fits the shown window onto the free area and centres it with its frame, never with its
// title bar above the area.
void CentreOnScreen(QWidget* window, QSize design, QRect available);
// The smallest size follows a frame told late or another screen; the size stays.
void FollowScreen(QWidget* window, QSize design, QRect available);
