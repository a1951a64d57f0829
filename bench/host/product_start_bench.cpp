// The product's start as a user meets it: the built host program started as
// a new process on one virtual X server, against the reference service
// program. From just before the process is created to the log's "on screen"
// lines of its first drawn frame (the splash) and of the privacy consent
// dialog; the median and p99 of each against the target. Each sample starts
// the program twice in a fresh home folder: the first start (no preferences,
// the bundled input method not installed yet) and the next one (installed,
// consent still not given, so the dialog comes again).
//
//   product_start_bench [--samples=N] [--log]
//
// --log prints each sample's log with every line's time since the start, to
// see where the time goes.
#include "bench/support/sample_summary.h"
#include "tests/support/product/product_program.h"
#include "tests/support/product/reference_service_program.h"
#include "tests/support/product/virtual_display.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using namespace orvane::testing;
using namespace std::chrono_literals;

constexpr double kDialogTargetMs = 300;
constexpr auto kViewLimit = 30s;

struct Sample {
    double splashMs = 0;
    double dialogMs = 0;
};

double millisecondsBetween(ProcessClock::time_point from, ProcessClock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

using orvane::bench::loadAverage;
using orvane::bench::percentile;

void report(const char* what, const std::vector<double>& values, const double* target) {
    std::printf("%-42s median %7.1f ms  p99 %7.1f ms", what, percentile(values, 0.5), percentile(values, 0.99));
    if (target != nullptr) {
        const bool p99Met = percentile(values, 0.99) <= *target;
        const bool medianMet = percentile(values, 0.5) <= *target;
        std::printf("  target <= %.0f ms: %s", *target, p99Met ? "met" : (medianMet ? "median met" : "missed"));
    }
    std::printf("\n");
}

void printLog(const ProductProgram& product) {
    for (const OutputLine& line : product.logLines()) {
        std::printf("  %8.1f ms  %s\n", millisecondsBetween(product.startedAt(), line.arrived), line.text.c_str());
    }
}

std::optional<Sample> startOnce(const VirtualDisplay& display, const ReferenceServiceProgram& service,
                                const std::filesystem::path& home, bool printingLog) {
    const ProductProgram product({.program = ORVANE_HOST_PROGRAM,
                                  .display = display.name(),
                                  .serviceBaseUrl = service.baseUrl(),
                                  .home = home});
    const auto splash = product.waitForScreen("splash", kViewLimit);
    const auto dialog = product.waitForScreen("privacy consent dialog", kViewLimit);
    if (printingLog) printLog(product);
    if (!splash || !dialog) {
        std::cerr << "product_start_bench: the consent dialog did not come; the log:\n" << product.log();
        return std::nullopt;
    }
    return Sample{millisecondsBetween(product.startedAt(), *splash), millisecondsBetween(product.startedAt(), *dialog)};
}

}  // namespace

int main(int argc, char** argv) {
    int samples = 20;
    bool printingLog = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.rfind("--samples=", 0) == 0) samples = std::max(1, std::atoi(argument.c_str() + 10));
        if (argument == "--log") printingLog = true;
    }
    const auto homes = std::filesystem::temp_directory_path() / ("product_start_bench." + std::to_string(getpid()));
    std::filesystem::remove_all(homes);
    try {
        const VirtualDisplay display;
        const ReferenceServiceProgram service(ORVANE_REFERENCE_SERVICE_PROGRAM);
        const std::string loadBefore = loadAverage();
        std::vector<double> firstSplash, firstDialog, nextSplash, nextDialog;
        for (int i = 0; i < samples; ++i) {
            const auto home = homes / ("home-" + std::to_string(i));
            if (printingLog) std::printf("sample %d, first start:\n", i);
            const auto first = startOnce(display, service, home, printingLog);
            if (printingLog) std::printf("sample %d, next start:\n", i);
            const auto next = first ? startOnce(display, service, home, printingLog) : std::nullopt;
            if (!first || !next) return 1;
            firstSplash.push_back(first->splashMs);
            firstDialog.push_back(first->dialogMs);
            nextSplash.push_back(next->splashMs);
            nextDialog.push_back(next->dialogMs);
            std::filesystem::remove_all(home);
        }
        std::printf("%d samples of %s (load average %s before, %s after):\n", samples, ORVANE_HOST_PROGRAM,
                    loadBefore.c_str(), loadAverage().c_str());
        report("first start to the first frame (splash)", firstSplash, nullptr);
        report("first start to the consent dialog", firstDialog, &kDialogTargetMs);
        report("next start to the first frame (splash)", nextSplash, nullptr);
        report("next start to the consent dialog", nextDialog, &kDialogTargetMs);
    } catch (const std::exception& error) {
        std::cerr << "product_start_bench: " << error.what() << '\n';
        std::filesystem::remove_all(homes);
        return 1;
    }
    std::filesystem::remove_all(homes);
    return 0;
}
