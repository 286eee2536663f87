// Memory of a long automatic training: the timer's path (TimerTimer with "Auto" ticked) on a
// headless form, one cycle per run, the automatic save ticked, for thousands of runs. Prints the
// resident memory and its peak after 100 runs and after 5,000 (and 20,000): a run that kept
// anything would show as growth between the lines.
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "text/random.h"
#include "workbench/form/headless_form.h"
#include "workbench/workbench.h"
#include "tests/support/connect_headless.h"

namespace {

long PeakKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

long CurrentKb() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

} // namespace

int main() {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "zarn_bench_memory_XXXXXX").string();
    if (!mkdtemp(pattern.data())) return 1;
    const fs::path dir = pattern;

    HeadlessForm form;
    form.exeName = dir.string() + "/zarnlab"; // Autosave.ini goes beside it
    ProgramState state;
    TFormBase workbench(form, state);
    ConnectHeadless(form, workbench);
    SetRandomSeed(11);
    workbench.FormCreate(&form);
    form.editPocet.text = std::string(1, '1'); // one cycle per run
    form.checkBoxSaveErr.checked = true;
    form.checkBoxAuto.checked = true;

    std::printf("runs  resident_kb  peak_kb  saves\n");
    const int marks[] = {100, 5000, 20000};
    int runs = 0, saves = 0;
    long firstPeak = 0;
    auto lastWrite = fs::file_time_type{};
    for (int mark : marks) {
        for (; runs < mark; ++runs) {
            if (!RunCommand(form, [&] { workbench.TimerTimer(&form); })) {
                std::fprintf(stderr, "run %d failed: %s\n", runs, form.exceptions.back().c_str());
                return 1;
            }
            std::error_code ec;
            const auto written = fs::last_write_time(dir / TFormBase::AutosaveName, ec);
            if (!ec && written != lastWrite) ++saves, lastWrite = written;
        }
        if (!firstPeak) firstPeak = PeakKb();
        std::printf("%5d  %11ld  %7ld  %5d\n", runs, CurrentKb(), PeakKb(), saves);
    }
    std::printf("peak growth from 100 to %d runs: %ld kB (%.3f of the peak at 100)\n", runs,
                PeakKb() - firstPeak, double(PeakKb() - firstPeak) / double(firstPeak));
    std::printf("trained steps: %s\n", form.labelCelkem.caption.c_str());
    std::error_code ec;
    fs::remove_all(dir, ec);
    return 0;
}
