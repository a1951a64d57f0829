// Event delivery that turns an exception escaping a slot, a timer callback or
// any other receiver into a crash event instead of ending the program.
#pragma once

#include "app/services/crash/crash_reporter.h"

#include <QObject>

#include <atomic>
#include <functional>

class QEvent;

namespace orvane::app {

// Runs `deliver`; an exception escaping it is captured by `reporter` (logged
// when there is none) and the event counts as not handled.
bool deliverCapturingCrashes(CrashReporter* reporter, const std::function<bool()>& deliver);

// The host's application class: QApplication (or QCoreApplication in tests)
// with notify() wrapped. Qt delivers every queued slot call, timer and event
// through notify(), so this is the one place where all of them can be caught
// before they unwind into the event loop.
//
// Thread use: setCrashReporter on the main thread; notify runs on every
// thread with an event loop.
template <typename Application>
class CrashCapturingApplication : public Application {
public:
    using Application::Application;

    // The reporter must outlive its registration; pass nullptr to clear it.
    void setCrashReporter(CrashReporter* reporter) { reporter_.store(reporter); }

    bool notify(QObject* receiver, QEvent* event) override {
        return deliverCapturingCrashes(reporter_.load(), [&] { return Application::notify(receiver, event); });
    }

private:
    std::atomic<CrashReporter*> reporter_{nullptr};
};

}  // namespace orvane::app
