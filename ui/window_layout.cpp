/*
 * Builds the main form's controls at fixed pixel places and computes how the window and its lower
 * part adapt to the space they get. CreateWindowWidgets names and fonts the window first, then
 * makes the children through the small New... helpers and returns plain pointers to them; it
 * connects no signals, so the caller wires up behaviour. The sizing half rests on SmallestSize,
 * which FitWindowToScreen, CentreOnScreen and FollowScreen feed with the frame margins measured at
 * that moment. LayOutLower is pure arithmetic on the client height and touches no widget.
 */
#include "ui/window_layout.h"

#include <algorithm>
#include <string>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

#include "ui/data_grid.h"
#include "ui/message_text.h"
#include "ui/qt_controls.h"
#include "ui/pictures.h"
#include "workbench/form/start_values.h"

namespace {

// Fonts are sized in pixels like the places of the controls, so that the layout holds
// whatever dots per inch the screen reports: 11 pixels is 8 points at 96 dots per inch.
constexpr int FontPixels = 11;

// The layout was measured with a narrow 8-point sans serif; the common Linux sans serifs are
// wider, so a narrow one is preferred where it exists, and captions never get clipped.
QFont WindowFont() {
    QFont font = QApplication::font();
    // Qt tries the families in this order; the style hint matters only when none of them is
    // installed.
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("Arial"), QStringLiteral("DejaVu Sans Condensed")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(FontPixels);
    return font;
}

// The lower part of the design: the grid, the error labels and the chart.
constexpr int ChartComfortHeight = 200; // the chart gives way down to this before the grid does
constexpr int GridLeastHeight = 90;     // the title row and a few rows of data
// From GridTop 200 the grid ends at 385, which leaves 7 pixels above the error labels at 392.
// LayOutLower keeps this gap by moving both by the same amount.
constexpr int GridHeight = 185;

// The label gets its size from its starting caption, once. No layout manager watches it, so code
// that later sets a longer text has to resize the label too, or the text is cut off.
QLabel* NewLabel(QWidget* parent, const char* name, const QString& text, int x, int y) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    // Plain text is forced because a caption may hold angle brackets: Label4 contains "<cesta k
    // souboru>", which Qt's automatic detection could take for a tag and swallow. It is set before
    // adjustSize() so that the size is measured on the text as shown.
    label->setTextFormat(Qt::PlainText);
    label->adjustSize();
    label->move(x, y);
    return label;
}

// The text is read as UTF-8 and copied into the field, so a temporary buffer may be passed.
QLineEdit* NewEdit(QWidget* parent, const char* name, const char* text, QRect place) {
    auto* edit = new QLineEdit(QString::fromUtf8(text), parent);
    edit->setObjectName(QLatin1String(name));
    // Starts from the field's own font, so that family and pixel size stay those inherited from
    // the parent and only the weight changes.
    QFont bold = edit->font();
    bold.setBold(true);
    edit->setFont(bold);
    edit->setGeometry(place);
    return edit;
}

QPushButton* NewButton(QWidget* parent, const char* name, const QString& text, QRect place) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(place);
    return button;
}

// Only the width can grow, and only to the right: a place 45 wide with a size hint of 52 becomes
// 52, with a hint of 40 it stays 45. A long translated caption therefore eats into the gap before
// the next control in the row.
QCheckBox* NewCheckBox(QWidget* parent, const char* name, const QString& text, QRect place) {
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(QLatin1String(name));
    // Never narrower than its caption: the platform's font is wider than the layout's.
    place.setWidth(std::max(place.width(), box->sizeHint().width()));
    box->setGeometry(place);
    return box;
}

QPushButton* NewGlyphButton(QWidget* parent, const char* name, const QPixmap& glyph,
                            const QString& hint, QRect place) {
    auto* button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setIcon(QIcon(glyph));
    // Without this the style's default icon size applies, and a larger glyph would be scaled down
    // to it.
    button->setIconSize(glyph.size());
    button->setToolTip(hint);
    button->setGeometry(place);
    return button;
}

} // namespace

const std::vector<NormalisationChoice>& NormalisationChoices() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The captions are only marked for translation here; the translating is done where they
    // are shown.
    static const std::vector<NormalisationChoice> choices{
        {{false, 0, 1}, QT_TRANSLATE_NOOP("BaseWindow", "Norm.: celá tabulka")},
        {{true, 0, 1}, QT_TRANSLATE_NOOP("BaseWindow", "Norm.: učená část")},
        {{true, 0.1, 0.9}, QT_TRANSLATE_NOOP("BaseWindow", "Norm.: učená na 0,1..0,9")},
    };
    return choices;
}

// Marked but not translated, since these constants are initialised before any translator can be
// installed. They are visible to other files only because the header declares them extern; a
// namespace-level const is otherwise local to its file.
const char* const NetworkFilter = QT_TRANSLATE_NOOP("BaseWindow", "Soubory INI (*.ini)|*.ini");
const char* const DataFilter =
    QT_TRANSLATE_NOOP("BaseWindow", "Datové soubory (*.txt)|*.txt|Všechny soubory (*.*)|*.*");

// The source text is the lookup key, so pass one of the marked constants unchanged; a text without
// a translation comes back as it is. A translation has to keep the "|" separators and the patterns
// between them.
std::string DialogFilter(const char* filter) {
    return FromQt(QCoreApplication::translate("BaseWindow", filter));
}

// The controls, the timer included, are owned by `client` through Qt's parent links: the returned
// pointers must not be deleted and are valid only as long as `client` lives.
WindowWidgets CreateWindowWidgets(QWidget* window, QWidget* client) {
    window->setObjectName(QStringLiteral("FormBase"));
    window->setWindowTitle(QStringLiteral("ZarnLab"));
    window->setWindowIcon(QIcon(IconPicture()));
    // Set before any child exists: the labels and check boxes measure their captions as they are
    // made, and need the inherited font by then.
    window->setFont(WindowFont());

    // The braces set the members to null, so one that is not assigned below is a null pointer and
    // not garbage.
    WindowWidgets w{};
    // The order of creation is also the default tab order and the stacking order of the controls,
    // so moving a line here changes how the Tab key walks through the form.
    w.label1 = NewLabel(client, "Label1",
                        QCoreApplication::translate("BaseWindow", "Tvar neuronové sítě (např.: n-5-1, n vstupů x a 1 výstup y)"), 8, 8);
    w.labelSynapse =
        NewLabel(client, "LabelSynapse", QCoreApplication::translate("BaseWindow", FormStart.synapseCaption), 566, 8);
    // Start-up puts the shape that it builds here (FormCreate).
    w.editNet = NewEdit(client, "EditNet", "", {8, 24, 609, 21});
    w.buttonBuild = NewButton(client, "ButtonBuild", QCoreApplication::translate("BaseWindow", "Vytvořit síť"), {624, 24, 89, 21});
    w.label4 = NewLabel(client, "Label4",
                        QCoreApplication::translate("BaseWindow", "Funkce (např.: y=sin(x), y=sqrt(x), y=x/2 apod. nebo file=<cesta k "
                           "souboru> - X a Y oddělené TAB na jednotlivých řádcích)"),
                        8, 48);
    w.editFce = NewEdit(client, "EditFce", FormStart.function, {8, 64, 609, 21});
    w.buttonData = NewButton(client, "ButtonData", QCoreApplication::translate("BaseWindow", "Nová data"), {624, 64, 89, 21});
    w.label5 = NewLabel(client, "Label5", QCoreApplication::translate("BaseWindow", "X od"), 8, 92);
    w.editOd = NewEdit(client, "EditOd", FormStart.from, {40, 88, 105, 21});
    w.label6 = NewLabel(client, "Label6", QCoreApplication::translate("BaseWindow", "X do"), 8, 116);
    w.editDo = NewEdit(client, "EditDo", FormStart.to, {40, 112, 105, 21});
    w.label7 = NewLabel(client, "Label7", QCoreApplication::translate("BaseWindow", "X po"), 8, 140);
    w.editPo = NewEdit(client, "EditPo", FormStart.step, {40, 136, 105, 21});
    w.buttonSoubor =
        NewButton(client, "ButtonSoubor", QCoreApplication::translate("BaseWindow", "Načíst data ze souboru..."), {151, 88, 154, 21});

    // The starting percentage comes from the same FormStart.percent as the slider's value below,
    // so that the two agree at start. The temporary string lives until NewEdit returns, which is
    // long enough.
    w.editProcent =
        NewEdit(client, "EditProcent", std::to_string(FormStart.percent).c_str(), {152, 136, 33, 21});
    w.editProcent->setReadOnly(true);
    // This also cuts a text already in the field, so a starting value must fit in three
    // characters, as 100 does.
    w.editProcent->setMaxLength(3);
    w.editProcent->setToolTip(QCoreApplication::translate("BaseWindow", "Učení bude probíhat na X % dat od počátku"));
    {
        // Paints the read-only field in the button colour, so that it does not look editable. The
        // colour is copied once and does not follow a later change of the palette.
        QPalette face = w.editProcent->palette();
        face.setColor(QPalette::Base, face.color(QPalette::Button));
        w.editProcent->setPalette(face);
    }
    w.label2 = NewLabel(client, "Label2", QCoreApplication::translate("BaseWindow", "% učení"), 192, 140);
    w.checkBoxStart = NewCheckBox(client, "CheckBoxStart", QCoreApplication::translate("BaseWindow", "Start"), {264, 140, 45, 17});
    w.checkBoxStart->setToolTip(
        QCoreApplication::translate("BaseWindow", "Zaškrtnuté: příští učení začne od nových náhodných vah (síť zapomene, co se "
           "naučila). Po prvním kroku učení se samo odškrtne; zaškrtne ho „Vytvořit síť“."));

    w.trackBarProc = new QSlider(Qt::Horizontal, client);
    w.trackBarProc->setObjectName(QStringLiteral("TrackBarProc"));
    // The range has to come before setValue(): a slider clamps its value to the current range, and
    // Qt's default is 0 to 99, so a start of 100 would turn into 99.
    w.trackBarProc->setRange(TrackBarControl::Min, TrackBarControl::Max);
    w.trackBarProc->setPageStep(5);
    w.trackBarProc->setSingleStep(1);
    w.trackBarProc->setTickInterval(1);
    w.trackBarProc->setTickPosition(QSlider::TicksAbove);
    w.trackBarProc->setValue(FormStart.percent);
    w.trackBarProc->setGeometry(4, 161, 713, 25);
    w.trackBarProc->setToolTip(
        QCoreApplication::translate("BaseWindow", "Kolik procent dat od počátku se síť učí; na zbytku se ukáže, jak předpovídá dál"));

    // Beside the slider, under the data file's button: the rows the normalisation is fitted on
    // follow the slider when they are the learned ones.
    w.comboNormalise = new QComboBox(client);
    w.comboNormalise->setObjectName(QStringLiteral("ComboNormalise"));
    // Items are added in the order of the choices, so the combo's index is also the index into
    // NormalisationChoices(). Qt selects the first item added to an empty combo, which makes entry
    // 0 the default.
    for (const NormalisationChoice& choice : NormalisationChoices())
        w.comboNormalise->addItem(QCoreApplication::translate("BaseWindow", choice.caption));
    w.comboNormalise->setGeometry(151, 112, 154, 21);
    w.comboNormalise->setToolTip(QCoreApplication::translate("BaseWindow",
        "Z kterých řádků se bere rozsah lineární normalizace X norm a Y norm: celé tabulky, nebo "
        "jen učené části (podle posuvníku), aby do učení nepronikla žádná hodnota neučené části; "
        "ta pak smí rozsah opustit. 0,1..0,9 posílá rozsah učené části na 0,1 až 0,9 a "
        "logistickému výstupu nechává místo pro hodnoty za tím, co se naučil."));
    w.comboNormalise->setAccessibleName(QCoreApplication::translate("BaseWindow", "Normalizace"));

    w.label9 = NewLabel(client, "Label9", QCoreApplication::translate("BaseWindow", "Provést cyklů"), 320, 88);
    w.editPocet = NewEdit(client, "EditPocet", FormStart.cycles, {320, 104, 73, 21});
    w.editPocet->setToolTip(QCoreApplication::translate("BaseWindow", "Kolik cyklů proběhne jedním stiskem „Naučit“; v každém cyklu se "
                               "síť jednou učí na každém vzoru učené části dat"));
    w.progressBar = new QProgressBar(client);
    w.progressBar->setObjectName(QStringLiteral("ProgressBar"));
    // The bar is only 6 pixels high, squeezed between the cycle count and the button at 136, so
    // there is no room for a percentage text.
    w.progressBar->setTextVisible(false);
    w.progressBar->setGeometry(320, 124, 73, 6);
    w.buttonNaucit = NewButton(client, "ButtonNaucit", QCoreApplication::translate("BaseWindow", "Naučit"), {320, 136, 73, 21});
    w.label3 = NewLabel(client, "Label3", QCoreApplication::translate("BaseWindow", "Celkem vzorů"), 408, 108);
    w.labelCelkem = NewLabel(client, "LabelCelkem", QString::fromUtf8(FormStart.trainedCaption), 480, 108);
    w.checkBoxAuto = NewCheckBox(client, "CheckBoxAuto", QCoreApplication::translate("BaseWindow", "Auto učení"), {408, 139, 73, 17});
    w.checkBoxAuto->setToolTip(QCoreApplication::translate("BaseWindow", "Zaškrtnuté: učení („Naučit“) se opakuje znovu a znovu, dokud "
                                  "políčko neodškrtnete"));
    w.buttonVypocet = NewButton(client, "ButtonVypocet", QCoreApplication::translate("BaseWindow", "Výpočet"), {496, 136, 73, 21});

    w.imageIkona = new QLabel(client);
    w.imageIkona->setObjectName(QStringLiteral("ImageIkona"));
    w.imageIkona->setPixmap(IconPicture());
    // A label centres its picture vertically by default; this pins it to the top left corner of
    // its place.
    w.imageIkona->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    w.imageIkona->setToolTip(QStringLiteral("Zarn"));
    w.imageIkona->setGeometry(584, 96, 33, 33);
    w.bitBtnLoad = NewGlyphButton(client, "BitBtnLoad", LoadGlyph(), QCoreApplication::translate("BaseWindow", "Načíst"), {624, 96, 41, 21});
    w.bitBtnSave = NewGlyphButton(client, "BitBtnSave", SaveGlyph(), QCoreApplication::translate("BaseWindow", "Uložit"), {672, 96, 41, 21});
    w.checkBoxSaveErr = NewCheckBox(client, "CheckBoxSaveErr", QCoreApplication::translate("BaseWindow", "Auto save"), {635, 136, 73, 17});
    w.checkBoxSaveErr->setToolTip(
        QCoreApplication::translate("BaseWindow", "Zaškrtnuté: po každém výpočtu, jehož průměrná chyba Y je nejmenší od posledního "
           "startu, se síť uloží do Autosave.ini ve složce programu"));

    w.label8 = NewLabel(client, "Label8", QCoreApplication::translate("BaseWindow", "Data (použitá lineární normalizace)"), 8, 184);
    w.grid = new DataGridView(client);
    w.grid->setObjectName(QStringLiteral("StringGridData"));
    // These are the values LayOutLower gives whenever at least 200 pixels are left for the chart.
    // The width leaves 8 pixels free on the left and 7 on the right.
    w.grid->setGeometry(GridLeft, GridTop, WindowClientWidth - GridLeft - GridRightMargin, GridHeight);
    w.labelChybaNW =
        NewLabel(client, "LabelChybaNW", QCoreApplication::translate("BaseWindow", FormStart.errorCaption), 8, ErrorLabelTop);
    w.labelChyba =
        NewLabel(client, "LabelChyba", QCoreApplication::translate("BaseWindow", FormStart.errorCaption), 681, ErrorLabelTop);

    w.timer = new QTimer(client);
    w.timer->setObjectName(QStringLiteral("Timer"));
    // Only the interval is set. The timer does not tick until someone calls start(), and then it
    // repeats.
    w.timer->setInterval(TimerInterval);
    return w;
}

QSize SmallestSize(QSize design, QSize available, QMargins frame) {
    // With 1024x560 available and a frame of 4 left, right and below and 30 above, the room is
    // 1016x526, so a design of 800x600 gives 800x526.
    const QSize room(available.width() - frame.left() - frame.right(),
                     available.height() - frame.top() - frame.bottom());
    // The floor of 1x1 keeps the result positive when the frame alone is larger than the free
    // area.
    return design.boundedTo(room.expandedTo({1, 1}));
}

LowerLayout LayOutLower(int height) {
    LowerLayout lower{GridHeight, ErrorLabelTop, ChartTop, height - ChartTop};
    // Below the design height the chart gives way first, then the grid down to a few rows,
    // then the chart again.
    if (lower.chartHeight < ChartComfortHeight) {
        // The cut is what the chart lacks, but at most the 95 pixels the grid can spare. If 150
        // are left for the chart, the cut is 50: the grid becomes 135 and the chart 200. If 100
        // are left, the cut is 95: the grid stops at 90 and the chart gets 195.
        const int cut = std::min(ChartComfortHeight - lower.chartHeight, GridHeight - GridLeastHeight);
        lower.gridHeight -= cut;
        lower.errorLabelTop -= cut;
        // The chart's top rises by as much as its height grows, so its bottom edge stays at the
        // client height.
        lower.chartTop -= cut;
        lower.chartHeight += cut;
    }
    // A very low window can still leave a negative height, for example -100 + 95 = -5, which
    // becomes 0.
    lower.chartHeight = std::max(lower.chartHeight, 0);
    return lower;
}


QMargins FrameMargins(const QWidget* window) {
    // Before the window is shown both rectangles are usually equal and the margins come out as
    // zero, so measure again after showing. QRect's right() and bottom() lie one pixel inside the
    // true edge, but that cancels out in the differences.
    const QRect frame = window->frameGeometry(), inner = window->geometry();
    return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
            frame.bottom() - inner.bottom()};
}

void FitWindowToScreen(QWidget* window, QSize design, QSize available) {
    const QSize smallest = SmallestSize(design, available, FrameMargins(window));
    // Comes before the size is read, because Qt enlarges a window that is below its new minimum.
    window->setMinimumSize(smallest);
    // A window taller or wider than the screen's free area shrinks onto it.
    const QSize size = window->size();
    // The window's own size takes the place of the design here: with the room of 1016x526, a
    // window of 900x700 becomes 900x526. The minimum is bounded by the same room, so the last step
    // cannot push the window out again.
    const QSize fitted =
        size.boundedTo(SmallestSize(size, available, FrameMargins(window))).expandedTo(smallest);
    if (fitted != size) window->resize(fitted);
}

void CentreOnScreen(QWidget* window, QSize design, QRect available) {
    // The frame is known (where the window manager tells it) only once the window is shown:
    // the window fits onto the screen again with it, then it is centred with its frame;
    // move() places the frame's corner.
    FitWindowToScreen(window, design, available.size());
    // Read after the fit, which may have resized the window.
    const QRect frame = window->frameGeometry();
    // Shifts the frame by the distance between the two centres. An area of 1000x800 at 0,0 has its
    // centre at 499,399; a frame of 401x301 at 100,100 has its at 300,250, so the corner goes to
    // 299,249.
    QPoint corner = available.center() - frame.center() + frame.topLeft();
    // Never with its title bar above the free area.
    corner.setY(std::max(corner.y(), available.top()));
    // For a frame wider than the area the left edge wins, and the excess hangs out on the right.
    corner.setX(std::max(corner.x(), available.left()));
    window->move(corner);
}

void FollowScreen(QWidget* window, QSize design, QRect available) {
    const QSize smallest = SmallestSize(design, available.size(), FrameMargins(window));
    // Unlike FitWindowToScreen, this asks for no shrinking: a window larger than the free area
    // keeps its size.
    if (smallest != window->minimumSize()) window->setMinimumSize(smallest);
}
