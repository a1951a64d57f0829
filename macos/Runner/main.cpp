// Host entry point. The window, bridge and system integration arrive with
// their own components; until then the host starts, reports and exits.
#include "app/app_build_info.h"
#include "shared/crash/crash_reporter_thread.h"

#include <QApplication>
#include <QTimer>

#include <iostream>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // First of all, so crashes of everything after it are reported.
    const orvane::crash::CrashReporterThread crashReporter;
    QApplication::setApplicationName("Orvane");
    std::cout << "Orvane " << orvane::app::libraryVersion() << " started" << std::endl;
    QTimer::singleShot(0, &app, &QApplication::quit);
    return QApplication::exec();
}
