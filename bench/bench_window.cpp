// What the window adds to the workbench's own work: the same start-up (window created, shown,
// filled and evaluated on a table of 100,000 rows) and the same training run (1000 cycles with
// its evaluation and chart refresh) timed once through the Qt window (offscreen) and once
// through the headless form, which does the same work without widgets. Also the grid over a
// table of a million rows and the chart's refresh, as figures of their own. The window trains
// with the learning curve on screen, redrawn live from every hand-over of the run, and the
// curve's redraw over a history of a million cycles is a figure of its own.
//
// On the million rows also the chart's questions: the evaluation with the one-step-ahead series
// switched on against the same with it off, switching it on, a zoom, a pan and the full view
// again each with the repaint that follows, and the nearest row's values under the pointer.
//
// Ends with the ratios, window time over core time, and evaluation with the fifth series over
// evaluation without it:
//   ratio startup-vs-core <x>
//   ratio run-vs-core <x>
//   ratio evaluate-one-step-vs-plain <x>
//   ratio ui-thread-cpu-during-run <x>   (the window thread's CPU time over the wall time
//                                         while a network trains, on the tab and shape that
//                                         cost most)
// `bench_window ui-thread-cpu` measures only the last.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <time.h>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

#include "bench/wall_seconds.h"
#include "chart/workbench_chart.h"
#include "chart/workbench_chart_view.h"
#include "tests/ui/window_probe.h"
#include "ui/base_window.h"
#include "ui/learning_curve_view.h"
#include "workbench/form/headless_form.h"
#include "workbench/workbench.h"
#include "tests/support/connect_headless.h"

namespace {

constexpr const char* RangeTo = "99999"; // 0 to 99999 by 1: 100,000 rows
constexpr const char* RangeStep = "1";
constexpr const char* Cycles = "1000";
constexpr int StartupRounds = 9;
constexpr int RunRounds = 3;


// Lets the window draw what the last command changed, as the event loop does after it: the
// chart fits its axes, lays itself out (a second round of events), then everything is drawn.
void Settle(QWidget& window) {
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    window.repaint();
}

void Type(BaseWindow& window, const char* edit, const char* text) {
    window.findChild<QLineEdit*>(QLatin1String(edit))->setText(QString::fromLatin1(text));
}

void Press(BaseWindow& window, const char* button) {
    window.findChild<QPushButton*>(QLatin1String(button))->click();
}

struct Times {
    double startup;
    double run;
};

// While 32-128-128-1 trains on the worker: how long an event posted to the window waits
// (median and worst of 100), and how long a stop takes until the run's end is shown.
void MeasureLatency(const std::string& exe) {
    ProgramState state;
    BaseWindow window(state);
    WindowProbe probe(window);
    probe.SetExeName(exe);
    window.Create();
    window.show();
    Type(window, "EditNet", "32-128-128-1");
    Press(window, "ButtonBuild");
    Type(window, "EditDo", "100");
    Type(window, "EditPo", "0.01");
    Press(window, "ButtonData");
    Type(window, "EditPocet", "2000");
    Press(window, "ButtonNaucit");
    std::vector<double> waits;
    for (int i = 0; i < 100 && probe.Running(); ++i) {
        const auto posted = std::chrono::steady_clock::now();
        bool handled = false;
        double wait = 0;
        QMetaObject::invokeMethod(&window, [&] {
            handled = true;
            wait = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - posted)
                       .count();
        }, Qt::QueuedConnection);
        while (!handled) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        waits.push_back(wait);
        // Events come now and then, not in a burst: the progress hand-overs meet them.
        const auto pause = std::chrono::steady_clock::now() + std::chrono::milliseconds(20);
        while (std::chrono::steady_clock::now() < pause)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    std::sort(waits.begin(), waits.end());
    const double stopTime = Seconds([&] {
        Press(window, "ButtonNaucit"); // "Zastavit"
        while (probe.WorkerRunning()) std::this_thread::sleep_for(std::chrono::microseconds(100));
    });
    probe.WaitForRunEnd(60000);
    if (!waits.empty()) {
        std::printf("event latency while 32-128-128-1 trains: median %.2f ms, worst %.2f ms\n",
                    waits[waits.size() / 2], waits.back());
        std::printf("ratio event-latency-ms %.2f\n", waits[waits.size() / 2]);
        std::printf("ratio event-latency-worst-ms %.2f\n", waits.back());
    }
    std::printf("ratio stop-latency-ms %.1f\n", stopTime * 1000);
    std::fflush(stdout);
}

// Window: created, FormCreate, shown, the large range typed in and "Nová data" pressed.
double WindowStartup(ProgramState& state, const std::string& exe,
                     std::unique_ptr<BaseWindow>& window) {
    return Seconds([&] {
        window = std::make_unique<BaseWindow>(state);
        WindowProbe(*window).SetExeName(exe);
        window->Create();
        window->ShowCentred();
        Settle(*window);
        Type(*window, "EditDo", RangeTo);
        Type(*window, "EditPo", RangeStep);
        Press(*window, "ButtonData");
        Settle(*window);
    });
}

// The same through a fresh headless form (fresh, so that it starts from the defaults too).
double CoreStartup(ProgramState& state, const std::string& exe, std::unique_ptr<HeadlessForm>& form,
                   std::unique_ptr<TFormBase>& core) {
    return Seconds([&] {
        form = std::make_unique<HeadlessForm>();
        form->exeName = exe;
        core = std::make_unique<TFormBase>(*form, state);
        ConnectHeadless(*form, *core);
        core->FormCreate(nullptr);
        form->EditDo().SetText(RangeTo);
        form->EditPo().SetText(RangeStep);
        core->ButtonDataClick(nullptr);
    });
}

// The chart's questions on the window's table (a million rows): gives evaluation time with the
// one-step-ahead series over the time without it.
double MeasureChartQuestions(BaseWindow& window) {
    auto* view = window.findChild<WorkbenchChartView*>(QStringLiteral("Chart"));
    WorkbenchChart& chart = view->Builder();
    WindowProbe probe(window);
    auto evaluate = [&] {
        return Seconds([&] {
            Press(window, "ButtonVypocet");
            Settle(window);
        });
    };
    double plain = 1e9, withOneStep = 1e9;
    for (int i = 0; i < 2; ++i) plain = std::min(plain, evaluate());
    const double switchOn = Seconds([&] {
        probe.ShowOneStep(true);
        Settle(window);
    });
    for (int i = 0; i < 2; ++i) withOneStep = std::min(withOneStep, evaluate());
    const double middle = (chart.AxisX()->min() + chart.AxisX()->max()) / 2;
    const double zoom = Seconds([&] {
        chart.ZoomX(0.01, middle);
        view->viewport()->repaint();
    });
    const double width = chart.AxisX()->max() - chart.AxisX()->min();
    constexpr int Pans = 20;
    const double pan = Seconds([&] {
        for (int i = 0; i < Pans; ++i) {
            chart.PanX(width / 10);
            view->viewport()->repaint();
        }
    });
    const double reset = Seconds([&] {
        chart.ResetView();
        view->viewport()->repaint();
    });
    constexpr int Looks = 10000;
    size_t said = 0;
    const double look = Seconds([&] {
        for (int i = 0; i < Looks; ++i) said += chart.DescribeNearest(i * 99.9).size();
    });
    std::printf("chart 1000000 rows: evaluate+show %.2f s plain, %.2f s with \"Y out (1 krok)\" "
                "(switching it on %.2f s; %zu points, %lld drawn); zoom to 1/100+paint %.1f ms, "
                "pan+paint %.1f ms, full view+paint %.1f ms, nearest row's values %.2f us (%zu)\n",
                plain, withOneStep, switchOn, chart.Points(SeriesOneStep).size(),
                static_cast<long long>(chart.Series(SeriesOneStep)->count()), zoom * 1e3,
                pan * 1e3 / Pans, reset * 1e3, look * 1e6 / Looks, said);
    probe.ShowOneStep(false);
    return withOneStep / plain;
}

// The grid over a million rows: reset after a fill, then paging through it.
double MeasureLargeGrid(const std::string& exe) {
    ProgramState state;
    BaseWindow window(state);
    WindowProbe probe(window);
    probe.SetExeName(exe);
    window.Create();
    window.ShowCentred();
    Settle(window);
    Type(window, "EditDo", "999999");
    Type(window, "EditPo", "1");
    const double fill = Seconds([&] {
        Press(window, "ButtonData");
        Settle(window);
    });
    auto* grid = window.findChild<QTableView*>(QStringLiteral("StringGridData"));
    QScrollBar* bar = grid->verticalScrollBar();
    constexpr int Steps = 200;
    const double scroll = Seconds([&] {
        for (int i = 1; i <= Steps; ++i) {
            bar->setValue(static_cast<int>(static_cast<long long>(bar->maximum()) * i / Steps));
            grid->viewport()->repaint();
        }
    });
    auto* chart = window.findChild<QChartView*>(QStringLiteral("Chart"));
    const double chartPaint = Seconds([&] { chart->viewport()->repaint(); });
    const double reset = Seconds([&] {
        probe.Form().GridChanged();
        grid->viewport()->repaint();
    });
    std::printf("grid 1000000 rows: fill+evaluate+show %.2f s, reset+paint %.1f ms, "
                "scroll+paint %.2f ms per step, chart repaint %.0f ms (%zu points per line)\n",
                fill, reset * 1e3, scroll * 1e3 / Steps, chartPaint * 1e3,
                probe.Form().Series(1).Points().size());
    return MeasureChartQuestions(window);
}

// Shows the learning curve in the chart's place, as the tab "Průběh učení" does.
void ShowLearningCurve(BaseWindow& window) {
    window.findChild<QTabBar*>(QStringLiteral("ChartTabs"))->setCurrentIndex(1);
    Settle(window);
}

// The learning curve's redraw (thinned curves, axes, painting) over a history of a million
// cycles and a thousand runs: what each live update costs the window's thread at most.
void MeasureLearningCurve(const std::string& exe) {
    ProgramState state;
    BaseWindow window(state);
    WindowProbe probe(window);
    probe.SetExeName(exe);
    window.Create();
    window.ShowCentred();
    ShowLearningCurve(window);
    std::vector<double> errors(1000);
    for (int run = 0; run < 1000; ++run) {
        for (size_t i = 0; i < errors.size(); ++i)
            errors[i] = 1.0 / (1.0 + run * 1000.0 + static_cast<double>(i)) + 1e-6 * (i % 7);
        state.history.AddCycleErrors(errors);
        RunOutcome outcome;
        outcome.errors.closedLoop.whole = {.has = true, .rows = 1, .error = 0.25 / (1 + run),
                                           .errorNorm = 0.5 / (1 + run)};
        outcome.saved = run % 10 == 0;
        state.history.EndRun(outcome);
    }
    LearningCurveView& view = *window.findChild<LearningCurveView*>(QStringLiteral("LearningChart"));
    constexpr int Rounds = 20;
    const double redraw = Seconds([&] {
        for (int i = 0; i < Rounds; ++i) {
            view.Builder().Redraw(state.history);
            view.viewport()->repaint();
        }
    });
    std::printf("learning curve, 1000000 cycles in 1000 runs: redraw+paint %.1f ms\n",
                redraw * 1e3 / Rounds);
    std::fflush(stdout);
}

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// While a network trains on the worker (a table of 10,000 rows), the share of one core that
// the window's thread uses (its CPU time over the wall time of 3 s), on each tab beside the
// chart as a user watches it: a large network (32-128-128-1, a hand-over seldom holds a cycle)
// and the start-up's small one (4-7-1, thousands of cycles a second). Gives the largest share.
double MeasureUiThreadCpu(const std::string& exe) {
    double worst = 0;
    for (const char* shape : {"32-128-128-1", "4-7-1"}) {
        ProgramState state;
        BaseWindow window(state);
        WindowProbe probe(window);
        probe.SetExeName(exe);
        window.Create();
        window.ShowCentred();
        Type(window, "EditNet", shape);
        Press(window, "ButtonBuild");
        Type(window, "EditDo", "100");
        Type(window, "EditPo", "0.01");
        Press(window, "ButtonData");
        Type(window, "EditPocet", "100000000");
        Press(window, "ButtonNaucit");
        auto* tabs = window.findChild<QTabBar*>(QStringLiteral("ChartTabs"));
        for (int tab = 0; tab < tabs->count() && probe.Running(); ++tab) {
            tabs->setCurrentIndex(tab);
            // A moment for the tab to settle, then the window's own work while the run goes
            // on, in the event loop as the program runs it (which sleeps while nothing happens).
            const auto runEventLoop = [](int ms) {
                QEventLoop loop;
                QTimer::singleShot(ms, &loop, &QEventLoop::quit);
                loop.exec();
            };
            runEventLoop(500);
            const double cpu0 = ThreadCpuSeconds();
            const auto wall0 = std::chrono::steady_clock::now();
            runEventLoop(3000);
            const double wall =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
            const double share = (ThreadCpuSeconds() - cpu0) / wall;
            std::printf("window thread during a %s run, tab \"%s\": %.1f %% of a core\n", shape,
                        tabs->tabText(tab).toUtf8().constData(), share * 100);
            std::fflush(stdout);
            worst = std::max(worst, share);
        }
        Press(window, "ButtonNaucit"); // "Zastavit"
        probe.WaitForRunEnd(3600 * 1000);
    }
    return worst;
}

} // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("ZarnLab"));
    QTemporaryDir dir;
    const std::string exe = (dir.path() + "/zarnlab").toStdString();
    const QString startDir = QDir::currentPath();
    if (argc > 1 && std::string(argv[1]) == "ui-thread-cpu") {
        std::printf("ratio ui-thread-cpu-during-run %.3f\n", MeasureUiThreadCpu(exe));
        return 0;
    }

    // Start-up: best of several rounds each, taking turns at going first, since the machine's
    // other work makes single times vary by a factor of two.
    Times window{1e9, 0}, core{1e9, 0};
    std::unique_ptr<BaseWindow> shown;
    ProgramState windowState;
    std::unique_ptr<TFormBase> headless;
    std::unique_ptr<HeadlessForm> form;
    ProgramState coreState;
    for (int round = 0; round < StartupRounds; ++round) {
        double coreTime = 0, windowTime = 0;
        const auto runCore = [&] {
            headless.reset();
            form.reset();
            coreTime = CoreStartup(coreState, exe, form, headless);
        };
        const auto runWindow = [&] {
            shown.reset();
            windowTime = WindowStartup(windowState, exe, shown);
        };
        if (round % 2 == 0) {
            runCore();
            runWindow();
        } else {
            runWindow();
            runCore();
        }
        std::printf("  startup round %d: window %.3f s, core %.3f s\n", round + 1, windowTime,
                    coreTime);
        core.startup = std::min(core.startup, coreTime);
        window.startup = std::min(window.startup, windowTime);
    }
    std::printf("startup, 100000 rows: window %.3f s, core %.3f s\n", window.startup,
                core.startup);
    std::fflush(stdout);

    // Training runs, taking turns; each continues the training before it, so every run does
    // the same work.
    Type(*shown, "EditPocet", Cycles);
    form->EditPocet().SetText(Cycles);
    // The window's runs draw the learning curve live, as a user watching them sees it.
    ShowLearningCurve(*shown);
    window.run = core.run = 1e9;
    for (int round = 0; round < RunRounds; ++round) {
        const double windowTime = Seconds([&] {
            // The run goes to the worker: the time is until its end has been shown.
            Press(*shown, "ButtonNaucit");
            WindowProbe(*shown).WaitForRunEnd(3600 * 1000);
            Settle(*shown);
        });
        const double coreTime = Seconds([&] { headless->ButtonNaucitClick(nullptr); });
        std::printf("  run round %d: window %.2f s, core %.2f s\n", round + 1, windowTime, coreTime);
        std::fflush(stdout);
        window.run = std::min(window.run, windowTime);
        core.run = std::min(core.run, coreTime);
    }
    std::printf("run of %s cycles on 100000 rows: window %.2f s, core %.2f s (the core's "
                "network has learned %s patterns in all)\n",
                Cycles, window.run, core.run, form->labelCelkem.caption.c_str());
    shown.reset();

    const double oneStepRatio = MeasureLargeGrid(exe);
    MeasureLearningCurve(exe);
    MeasureLatency(exe);
    const double uiThreadCpu = MeasureUiThreadCpu(exe);
    QDir::setCurrent(startDir);

    std::printf("ratio startup-vs-core %.2f\n", window.startup / core.startup);
    std::printf("ratio run-vs-core %.2f\n", window.run / core.run);
    std::printf("ratio evaluate-one-step-vs-plain %.2f\n", oneStepRatio);
    std::printf("ratio ui-thread-cpu-during-run %.3f\n", uiThreadCpu);
    return 0;
}
