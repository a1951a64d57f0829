// Host entry point. Until the host's own window, bridge and system
// integration arrive, it shows the application library in a plain window.
#include "app/app_build_info.h"
#include "app/app_entry.h"
#include "platform/channels/messenger_link.h"
#include "shared/crash/crash_reporter_thread.h"

#include <QApplication>
#include <QQmlEngine>
#include <QQuickWindow>

#include <iostream>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // First of all, so crashes of everything after it are reported.
    const orvane::crash::CrashReporterThread crashReporter;
    QApplication::setApplicationName("Orvane");
    std::cout << "Orvane " << orvane::app::libraryVersion() << " started" << std::endl;

    // Declared in this order so the views go before the window, and the window before the engine.
    QQmlEngine engine;
    QQuickWindow window;
    window.resize(1120, 760);
    window.setMinimumSize(QSize(900, 620));
    orvane::channels::MessengerLink channels;
    const auto application =
        orvane::app::runMain({.engine = engine, .window = window, .messenger = channels.application(), .plugins = {}},
                             {.startedHome = orvane::app::StartedHome::voiceTypingHome});
    window.show();
    return QApplication::exec();
}
