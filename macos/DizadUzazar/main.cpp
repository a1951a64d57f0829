// Input-method entry point. The server, controller and engine arrive with
// their own components; until then the program starts, reports and exits.
#include "shared/crash/crash_reporter_thread.h"

#include <QApplication>
#include <QTimer>

#include <iostream>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // First of all, so crashes of everything after it are reported.
    const orvane::crash::CrashReporterThread crashReporter;
    QApplication::setApplicationName("VernioInputMethod");
    std::cout << "VernioInputMethod started" << std::endl;
    QTimer::singleShot(0, &app, &QApplication::quit);
    return QApplication::exec();
}
