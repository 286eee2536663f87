#include "workbench/workbench.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <new>
#include <vector>

#include "calc/calc.h"
#include "text/cp1250.h"
#include "text/random.h"
#include "text/text.h"
#include "workbench/autosave_folder.h"
#include "workbench/large_buffer.h"

namespace {

// The table's column titles in the order of its columns.
const char* const ColumnTitles[] = {
    DataTable::TitleX,        DataTable::TitleY,    DataTable::TitleXNorm, DataTable::TitleYNorm,
    DataTable::TitleYNormOut, DataTable::TitleYOut, DataTable::TitleChyba,
};

const std::string VariableX = "x";
const std::string VariableY = "y";
constexpr const char* FilePrefix = "file=";
constexpr char FieldSeparator = ';';
constexpr char Quote = '"';
constexpr int ParameterFields = 6;

std::string TooManySamplesText() {
    return Win1250("Příliš mnoho vzorků: tabulka pojme nejvýše ") +
           std::to_string(TFormBase::MaxSamples) + Win1250(" vzorků, další byly vynechány.");
}

std::string StepText(double from, double to, double step) {
    return Win1250("Krok X po (") + FormatNumber(step) + Win1250(") nezvětší X od ") +
           FormatNumber(from) + Win1250(" do ") + FormatNumber(to) +
           Win1250(", vzorkování by nikdy neskončilo.");
}

std::string JoinPath(const std::string& dir, const std::string& name) {
    if (!dir.empty() && dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

// Sorts the points by ascending x; points with equal x keep the order in which they came.
void SortByX(std::vector<ChartPoint>& points) {
    auto byX = [](const ChartPoint& a, const ChartPoint& b) { return a.x < b.x; };
    if (!std::is_sorted(points.begin(), points.end(), byX))
        std::stable_sort(points.begin(), points.end(), byX);
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

} // namespace

std::string ChangeFileExt(const std::string& path, const std::string& ext) {
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        return path.substr(0, dot) + ext;
    return path + ext;
}

std::string ExtractFileName(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ExtractFileDir(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

TFormBase::TFormBase(ZarnForm& form, ProgramState& state) : form(form), state(state) {}

int TFormBase::InputWidth() const {
    if (state.network.layerCount >= 1 && state.network.layers[0].neuronCount >= 1)
        return state.network.layers[0].neuronCount;
    return 1;
}

void TFormBase::ShowMessage(const std::string& text) {
    // The box is modal: the grid shows what the table holds while it is open.
    form.GridChanged();
    form.MessageBox(text);
}

// ---- start-up and the glue commands

void TFormBase::FormCreate(Sender sender) {
    state.MinWidth = form.Width();
    state.MinHeight = form.Height();
    Randomize();
    state.ProgramDir = ExtractFileDir(form.ExeName());
    const std::string startDir = AutosaveFolder(state.ProgramDir);
    form.OpenDialog().SetInitialDir(startDir);
    form.SaveDialog().SetInitialDir(startDir);
    form.EditNet().SetText(std::string("4") + "-" + "7" + "-" + "1");
    ButtonBuildClick(sender);
    ButtonDataClick(sender);
}

void TFormBase::ButtonBuildClick(Sender sender) {
    try {
        state.network.Build(form.EditNet().Text());
    } catch (...) {
        // A refused shape leaves an empty network; the labels must not go on describing the
        // one it replaced.
        form.LabelSynapse().SetCaption("Synapse " + std::to_string(state.network.synapseCount));
        form.LabelCelkem().SetCaption("0");
        throw;
    }
    form.CheckBoxStart().SetChecked(true);
    form.LabelSynapse().SetCaption("Synapse " + std::to_string(state.network.synapseCount));
    form.LabelCelkem().SetCaption("0");
    ButtonDataClick(sender);
}

void TFormBase::KeyPress(Sender sender, char& key) {
    if (key == ',') key = '.';
    if (key == '\r') ButtonDataClick(sender);
}

void TFormBase::EditOdKeyPress(Sender sender, char& key) {
    KeyPress(sender, key);
}
void TFormBase::EditDoKeyPress(Sender sender, char& key) {
    KeyPress(sender, key);
}
void TFormBase::EditPoKeyPress(Sender sender, char& key) {
    KeyPress(sender, key);
}
void TFormBase::EditFceKeyPress(Sender sender, char& key) {
    KeyPress(sender, key);
}

void TFormBase::FormCanResize(Sender, int& newWidth, int& newHeight, bool& resize) {
    if (newWidth < state.MinWidth) newWidth = state.MinWidth;
    if (newHeight < state.MinHeight) newHeight = state.MinHeight;
    resize = true;
}

void TFormBase::ButtonSouborClick(Sender sender) {
    FileDialogControl& dialog = form.OpenDialogData();
    if (!dialog.Execute()) return;
    const std::string name = ExtractFileName(dialog.FileName());
    std::string name1250;
    if (!Utf8ToCp1250(name, name1250))
        throw ZarnError(Win1250("Název souboru '") + Win1250(name) +
                        Win1250("' obsahuje znaky, které nelze zapsat v kódování Windows-1250; "
                                "přejmenujte soubor."));
    form.EditFce().SetText(FilePrefix + name1250);
    ButtonDataClick(sender);
}

void TFormBase::TrackBarProcChange(Sender sender) {
    form.EditProcent().SetText(std::to_string(form.TrackBarProc().Position()));
    ButtonVypocetClick(sender);
}

void TFormBase::TimerTimer(Sender sender) {
    if (!form.CheckBoxAuto().Checked()) return;
    try {
        ButtonNaucitClick(sender);
    } catch (...) {
        // A run that failed fails again at the next tick, 100 ms later: the user would meet the
        // same message over and over with no moment to untick the box. Automatic training
        // stops at its first error instead.
        form.CheckBoxAuto().SetChecked(false);
        throw;
    }
}

// ---- the data table

void TFormBase::ButtonDataClick(Sender sender) {
    if (!FillTable()) return;
    NormalizeTable();
    ButtonVypocetClick(sender);
}

bool TFormBase::FillTable() {
    table.ClearGrid();
    table.SetColWidth(0, DataTable::DefaultColWidth);
    table.InsertFixedRow(-1);
    for (int i = 0; i < static_cast<int>(std::size(ColumnTitles)); ++i) {
        const int col = i == 0 ? 0 : table.InsertColumn(-1);
        table.SetCell(col, 0, ColumnTitles[i]);
    }
    const std::string function = form.EditFce().Text();
    if (function.compare(0, 5, FilePrefix) == 0) {
        FillFromFile(function.substr(5));
        return true;
    }
    // One evaluator serves every sample: variables that the function text sets in one sample
    // keep their values into the next.
    auto calc = std::make_unique<CALC>();
    const double from = ParseNumber(form.EditOd().Text());
    const double to = ParseNumber(form.EditDo().Text());
    const double step = ParseNumber(form.EditPo().Text());
    // A step that does not move x upwards would never reach `to`; refuse it before sampling.
    // Later stalls (x too large for the step to change it) end at MaxSamples.
    if (from <= to && !(from + step > from)) {
        ShowMessage(StepText(from, to, step));
        return true;
    }
    const double estimate = (to - from) / step + 2;
    if (from <= to && estimate > 0)
        table.ReserveRows(static_cast<int>(std::min<double>(estimate, MaxSamples + 1.0)));

    const int colX = table.ColumnIndex(DataTable::TitleX);
    const int colY = table.ColumnIndex(DataTable::TitleY);
    int samples = 0;
    // x advances by repeated addition, so the rounding of the sums decides whether a last x
    // that should equal `to` is still taken.
    for (double x = from; x <= to; x = x + step) {
        if (samples == MaxSamples) {
            ShowMessage(TooManySamplesText());
            break;
        }
        const std::string xt = FormatNumber(x);
        calc->variables.SetValue(VariableX, xt);
        calc->error = 0;
        calc->Run(function);
        if (calc->error > 0) {
            const int code = calc->error;
            ShowMessage("ERROR MAKRO " + std::to_string(code) + " - '" + function + "' - " +
                        (code < static_cast<int>(calcErrorTexts.size()) ? calcErrorTexts[code]
                                                                        : std::string()));
            return false;
        }
        calc->variables.error = 0;
        const std::string yt = calc->variables.GetValue(VariableY);
        if (calc->variables.error > 0) {
            const int code = calc->variables.error;
            ShowMessage("ERROR MAKRO " + std::to_string(code) + " - 'get y' - " +
                        (code < static_cast<int>(calcErrorTexts.size()) ? calcErrorTexts[code]
                                                                        : std::string()));
            return false;
        }
        const double y = ParseNumber(yt);
        const int row = table.NextDataRow();
        table.SetCell(colX, row, xt);
        table.SetCell(colY, row, FormatNumber(y));
        ++samples;
    }
    return true;
}

void TFormBase::FillFromFile(const std::string& path) {
    // The path is Windows-1250 like every text of the window; the file system wants UTF-8.
    // Only a regular file is read, and the open does not wait: a FIFO would block the open
    // until some writer came, and a device such as /dev/zero never ends.
    std::unique_ptr<std::FILE, FileCloser> file;
    const int fd = open(Cp1250ToUtf8(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat info;
    if (fd >= 0 && fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0)
        file.reset(fdopen(fd, "rb"));
    if (fd >= 0 && !file) close(fd);
    if (!file) {
        ShowMessage(Win1250("Nelze otevřít soubor '") + path + "'.");
        return;
    }
    const int colX = table.ColumnIndex(DataTable::TitleX);
    const int colY = table.ColumnIndex(DataTable::TitleY);
    std::string line;
    int samples = 0;
    while (ReadLine(file.get(), line) != -1) {
        if (line.empty()) continue;
        if (samples == MaxSamples) {
            ShowMessage(TooManySamplesText());
            return;
        }
        const double x = ParseNumber(ReplaceAll(GetField(line, '\t', 0, Quote), ",", "."));
        const double y = ParseNumber(ReplaceAll(GetField(line, '\t', 1, Quote), ",", "."));
        const int row = table.NextDataRow();
        table.SetCell(colX, row, FormatNumber(x));
        table.SetCell(colY, row, FormatNumber(y));
        ++samples;
    }
    // A read that failed part-way must not pass for the end of the file.
    if (std::ferror(file.get()))
        ShowMessage(Win1250("Chyba při čtení souboru '") + path +
                    Win1250("'; tabulka obsahuje jen řádky přečtené před chybou."));
}

void TFormBase::NormalizeTable() {
    const int colXNorm = table.ColumnIndex(DataTable::TitleXNorm);
    const int colYNorm = table.ColumnIndex(DataTable::TitleYNorm);
    // Each cell is parsed once; the ranges come out as DataRanges finds them.
    std::vector<double> xs = std::move(spareXs), ys = std::move(spareYs);
    table.ParseColumn(table.ColumnIndex(DataTable::TitleX), 1, xs);
    table.ParseColumn(table.ColumnIndex(DataTable::TitleY), 1, ys);
    DataTable::Ranges r{DataTable::RangeStart, -DataTable::RangeStart, DataTable::RangeStart,
                        -DataTable::RangeStart};
    const int rows = table.RowCount();
    for (int row = 1; row < rows; ++row) {
        if (xs[row] < r.xmin) r.xmin = xs[row];
        if (xs[row] > r.xmax) r.xmax = xs[row];
        if (ys[row] < r.ymin) r.ymin = ys[row];
        if (ys[row] > r.ymax) r.ymax = ys[row];
    }
    for (int row = 1; row < rows; ++row) {
        table.SetCell(colXNorm, row, FormatNumber(DataTable::Normalize(xs[row], r.xmin, r.xmax)));
        table.SetCell(colYNorm, row, FormatNumber(DataTable::Normalize(ys[row], r.ymin, r.ymax)));
    }
    spareXs = std::move(xs);
    spareYs = std::move(ys);
}

// ---- training

void TFormBase::ButtonNaucitClick(Sender sender) {
    const int width = InputWidth();
    const int rows = table.RowCount();
    ZARN_DATA inputs(width), target(1), column(rows);
    const int cycles = LeadingInt(form.EditPocet().Text());
    ProgressBarControl& bar = form.ProgressBar();
    bar.SetPosition(0);
    bar.SetMaximum(cycles);

    const int colYNorm = table.ColumnIndex(DataTable::TitleYNorm);
    for (int row = 1; row < rows; ++row)
        column.Set(row, ParseNumber(table.Cell(colYNorm, row)));

    const int64_t unlearned = (100 - int64_t(form.TrackBarProc().Position())) * rows / 100;
    const int64_t patternEnd = rows - int64_t(width) - unlearned; // patterns i = 1 .. end - 1
    // The box cannot change during a run: nothing else runs until the run ends.
    bool fresh = form.CheckBoxStart().Checked();
    for (int c = 0; c < cycles; ++c) {
        for (int64_t i = 1; i < patternEnd; ++i) {
            // i + width < rows: the window and its target lie inside the column copy.
            std::copy(column.values + i, column.values + i + width, inputs.values);
            target.values[0] = column.values[i + width];
            state.network.TrainStep(inputs, target, fresh ? 0 : 1);
            if (fresh) {
                state.BestError = FreshBestError;
                form.CheckBoxStart().SetChecked(false);
                fresh = false;
            }
        }
        bar.SetPosition(c + 1);
        bar.Repaint();
    }
    form.LabelCelkem().SetCaption(NumberToText(state.network.trainingSteps));
    ButtonVypocetClick(sender);
}

// ---- evaluation

void TFormBase::ButtonVypocetClick(Sender) {
    const int width = InputWidth();
    ZARN_DATA inputs(width), outputs(1);
    const int rows = table.RowCount();
    const int colX = table.ColumnIndex(DataTable::TitleX);
    const int colY = table.ColumnIndex(DataTable::TitleY);
    const int colYNorm = table.ColumnIndex(DataTable::TitleYNorm);
    const int colYNormOut = table.ColumnIndex(DataTable::TitleYNormOut);
    const int colYOut = table.ColumnIndex(DataTable::TitleYOut);
    const int colChyba = table.ColumnIndex(DataTable::TitleChyba);

    std::vector<double> xs = std::move(spareXs), ys = std::move(spareYs);
    table.ParseColumn(colX, 1, xs);
    table.ParseColumn(colY, 1, ys);
    double ymin = DataTable::RangeStart, ymax = -DataTable::RangeStart;
    for (int row = 1; row < rows; ++row) {
        if (ys[row] < ymin) ymin = ys[row];
        if (ys[row] > ymax) ymax = ys[row];
    }

    // The window holds the numbers that rows i .. i + width - 1 feed in, as read back from their
    // texts: the true "Y norm" for the first window, the network's own "Y norm out" after it.
    // Row t = i + width is written before it enters the window, so each text is parsed once.
    double* window = inputs.values;
    for (int j = 0; j < width; ++j)
        window[j] = ParseNumber(table.Cell(colYNorm, 1 + j));

    const int64_t n = int64_t(rows) - width;
    std::vector<ChartPoint> outPoints, errorPoints;
    if (n > 1) {
        ReserveLarge(outPoints, n - 1);
        ReserveLarge(errorPoints, n - 1);
    }
    double normSum = 0, ySum = 0, fed = 0;
    for (int64_t i = 1; i < n; ++i) {
        const int t = static_cast<int>(i + width);
        if (i > 1) {
            std::copy(window + 1, window + width, window);
            window[width - 1] = fed;
        }
        const double target = ParseNumber(table.Cell(colYNorm, t));
        state.network.Forward(inputs, outputs);
        const double output = outputs.Get(0);

        std::string text = FormatNumber(output);
        table.SetCell(colYNormOut, t, text);
        fed = colYNormOut >= 0 ? ParseNumber(text) : 0;
        normSum += std::fabs(target - output);

        const double yOut = DataTable::Denormalize(output, ymin, ymax);
        text = FormatNumber(yOut);
        table.SetCell(colYOut, t, text);
        outPoints.push_back({xs[t], colYOut >= 0 ? ParseNumber(text) : 0});

        const double error = yOut - ys[t];
        text = FormatNumber(error);
        table.SetCell(colChyba, t, text);
        errorPoints.push_back({xs[t], colChyba >= 0 ? ParseNumber(text) : 0});
        ySum += std::fabs(error);
    }
    // Shown before the automatic save, so that a failing save leaves the new outputs visible.
    form.GridChanged();

    if (n > 0) {
        const double yMean = ySum / n;
        if (form.CheckBoxSaveErr().Checked() && !(yMean >= state.BestError)) {
            BitBtnSaveClick(nullptr);
            state.BestError = yMean;
        }
        form.LabelChyba().SetCaption("Chyba " + std::string(DataTable::TitleYOut) + " " +
                                     FormatNumber(yMean));
        form.LabelChybaNW().SetCaption("Chyba " + std::string(DataTable::TitleYNormOut) + " " +
                                       FormatNumber(normSum / n));
    } else {
        form.LabelChyba().SetCaption("");
        form.LabelChybaNW().SetCaption("");
    }

    const int64_t unlearned = (100 - int64_t(form.TrackBarProc().Position())) * rows / 100;
    const int64_t lastLearned = rows - 1 - unlearned;
    std::vector<ChartPoint> learned, unlearnedPoints;
    ReserveLarge(learned, std::clamp<int64_t>(lastLearned, 0, rows));
    ReserveLarge(unlearnedPoints, std::clamp<int64_t>(rows - lastLearned, 0, rows));
    for (int row = 1; row < rows; ++row) {
        if (row <= lastLearned) learned.push_back({xs[row], ys[row]});
        if (row >= lastLearned) unlearnedPoints.push_back({xs[row], ys[row]});
    }
    std::vector<ChartPoint>* series[] = {&learned, &unlearnedPoints, &outPoints, &errorPoints};
    for (auto* points : series)
        SortByX(*points);
    for (int s = 0; s < 4; ++s)
        form.Series(s).SetPoints(std::move(*series[s]));
    spareXs = std::move(xs);
    spareYs = std::move(ys);
}

// ---- the network file

std::string TFormBase::ParameterText() const {
    const std::string fields[ParameterFields] = {
        ParameterTitle,       form.EditFce().Text(), form.EditOd().Text(),
        form.EditDo().Text(), form.EditPo().Text(),  form.EditProcent().Text(),
    };
    int used = ParameterFields;
    while (used > 0 && fields[used - 1].empty())
        --used;
    std::string text;
    for (int i = 0; i < used; ++i) {
        if (i > 0) text += FieldSeparator;
        text += QuoteField(fields[i], FieldSeparator, Quote);
    }
    return text;
}

void TFormBase::BitBtnSaveClick(Sender sender) {
    std::string target;
    if (sender) {
        FileDialogControl& dialog = form.SaveDialog();
        if (!dialog.Execute()) return;
        dialog.SetFileName(ChangeFileExt(dialog.FileName(), ".ini"));
        target = dialog.FileName();
    } else {
        target = JoinPath(AutosaveFolder(state.ProgramDir), AutosaveName);
    }
    state.network.SaveToFile(target, ParameterText(), "");
    // The next load offers the file last saved through the dialog.
    form.OpenDialog().SetFileName(form.SaveDialog().FileName());
}

void TFormBase::BitBtnLoadClick(Sender sender) {
    FileDialogControl& dialog = form.OpenDialog();
    if (!dialog.Execute()) return;
    const std::string fileName = dialog.FileName();
    const ZARN_FILE_TEXTS texts = state.network.LoadFromFile(fileName);
    form.EditFce().SetText(GetField(texts.name, FieldSeparator, 1, Quote));
    form.EditOd().SetText(GetField(texts.name, FieldSeparator, 2, Quote));
    form.EditDo().SetText(GetField(texts.name, FieldSeparator, 3, Quote));
    form.EditPo().SetText(GetField(texts.name, FieldSeparator, 4, Quote));
    // Each change of the position evaluates the table of this moment (the slider's event).
    const std::string share = GetField(texts.name, FieldSeparator, 5, Quote);
    form.TrackBarProc().SetPosition(LeadingInt(share));
    const double shareValue = ParseNumber(share);
    if (!(shareValue > 0) || shareValue > 100) form.TrackBarProc().SetPosition(50);
    form.SaveDialog().SetFileName(fileName);
    form.EditNet().SetText(texts.network);
    form.LabelSynapse().SetCaption("Synapse " + std::to_string(state.network.synapseCount));
    // The file does not keep how many steps lie behind its weights.
    form.LabelCelkem().SetCaption("?");
    form.CheckBoxStart().SetChecked(false);
    form.CheckBoxAuto().SetChecked(false);
    ButtonDataClick(sender);
}

// ---- the event loop's error report

bool RunCommand(ZarnForm& form, const std::function<void()>& command) {
    try {
        command();
        return true;
    } catch (const std::bad_alloc&) {
        form.ShowException(Win1250("Nedostatek paměti."));
    } catch (const std::exception& e) {
        form.ShowException(e.what());
    } catch (...) {
        form.ShowException("");
    }
    return false;
}
