// zarnlab-chart: draws the one chart that zarnlab-cli hands over on standard input
// (cli/chart_request.h) with the chart layer, and writes the reason of a failure to the
// descriptor ChartAnswerFd: status 0 when the picture was written, 1 when it was not. Not meant to be run by
// hand; its only argument is the process id of the zarnlab-cli that started it.
#include <QCoreApplication>
#include <QTranslator>

#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string>
#include <string_view>

#include "chart/chart_render.h"
#include "chart/sweep_chart.h"
#include "cli/catalogue.h"
#include "cli/chart_request.h"
#include "cli/interrupt.h"

namespace {

// The pictures' texts in the command line's language: the window's catalogue answers Qt's
// translations (the charts' titles go through QCoreApplication::translate).
class CatalogueTranslator : public QTranslator {
public:
    QString translate(const char* context, const char* source, const char* /*disambiguation*/,
                      int /*n*/) const override {
        const std::string* english = EnglishText(context, source);
        return english ? QString::fromStdString(*english) : QString();
    }
    bool isEmpty() const override { return false; }
};

} // namespace

int main(int argc, char** argv) {
    // A signal ends the drawing at once and takes a half-written picture's temporary file
    // with it, as it does in zarnlab-cli; so does the end of zarnlab-cli, which ends at once
    // on a signal too.
    InstallInterruptHandlers();
    if (argc != 2) return 2;
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (std::to_string(getppid()) != argv[1]) return 2; // zarnlab-cli is gone already
    ChartRequest request;
    if (!ReadChartRequest(STDIN_FILENO, request)) return 2;
    std::string error;
    static CatalogueTranslator english;
    if (CliLanguage() == UiLanguage::English && EnsureChartApplication(error))
        QCoreApplication::installTranslator(&english);
    bool drawn = false;
    switch (request.kind) {
    case ChartRequest::Kind::Workbench:
        drawn = RenderChart(request.series, request.axisTitles, request.figure, request.path, error,
                            request.width, request.height);
        break;
    case ChartRequest::Kind::Sweep:
        drawn = RenderSweepChart(request.columns, request.errorTitle, request.path, error);
        break;
    case ChartRequest::Kind::Network:
        drawn = RenderNetworkPicture(LayOutNetworkPicture(request.network, request.pattern),
                                     request.path, error);
        break;
    }
    if (drawn) return 0;
    for (std::string_view rest = error; !rest.empty();) {
        const ssize_t n = write(ChartAnswerFd, rest.data(), rest.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return 2;
        rest.remove_prefix(size_t(n));
    }
    return 1;
}
