// The host as the only application known, and its two notices.
#include "platform/workspace/linux_running_applications.h"

#include <QDBusConnection>
#include <QGuiApplication>
#include <QObject>
#include <QWindow>

#include <unistd.h>

namespace orvane::workspace {
namespace {

// Receives logind's signal; Qt's D-Bus needs a slot on a QObject.
class SleepSignalReceiver final : public QObject {
    Q_OBJECT
public:
    explicit SleepSignalReceiver(std::function<void()> woke) : woke_(std::move(woke)) {}

public slots:
    void prepareForSleep(bool sleeping) {
        // logind sends true before the machine sleeps and false after it wakes, so one sleep gives
        // one notice.
        if (!sleeping) woke_();
    }

private:
    std::function<void()> woke_;
};

class QtObservation final : public Observation {
public:
    explicit QtObservation(std::unique_ptr<QObject> context) : context_(std::move(context)) {}
    ~QtObservation() override {
        // The cast tells the two uses apart: the context for activation is a plain QObject without
        // a bus connection.
        if (auto* receiver = dynamic_cast<SleepSignalReceiver*>(context_.get())) {
            // Service, path, interface, signal and slot must match those in observeMachineWoke(),
            // or the connection is not found.
            QDBusConnection::systemBus().disconnect("org.freedesktop.login1", "/org/freedesktop/login1",
                                                   "org.freedesktop.login1.Manager", "PrepareForSleep", receiver,
                                                   SLOT(prepareForSleep(bool)));
        }
    }

private:
    std::unique_ptr<QObject> context_;  // ends the connections with it
};

}  // namespace

RunningApplication LinuxRunningApplications::host() const {
    // The process asking is itself running, so terminated is false.
    return {static_cast<std::int32_t>(::getpid()), hostBundleIdentifier_, false};
}

std::optional<RunningApplication> LinuxRunningApplications::frontmostApplication() {
    // The inactive, hidden and suspended states all give none.
    if (QGuiApplication::applicationState() != Qt::ApplicationActive) return std::nullopt;
    return host();
}

std::optional<RunningApplication> LinuxRunningApplications::runningApplication(std::int32_t processIdentifier) {
    if (processIdentifier != ::getpid()) return std::nullopt;
    return host();
}

bool LinuxRunningApplications::activateIgnoringOtherApps(std::int32_t processIdentifier) {
    if (processIdentifier != ::getpid()) return false;
    if (QWindow* window = QGuiApplication::focusWindow()) window->requestActivate();
    return true;
}

std::unique_ptr<Observation> LinuxRunningApplications::observeHostBecameActive(std::function<void()> notice) {
    auto context = std::make_unique<QObject>();
    // The context object is the connection's receiver: when the observation destroys it, Qt
    // disconnects the lambda, so the notice cannot run afterwards.
    QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, context.get(),
                     [notice = std::move(notice)](Qt::ApplicationState state) {
                         // The signal also reports leaving the active state; going inactive and
                         // back yields one notice.
                         if (state == Qt::ApplicationActive) notice();
                     });
    return std::make_unique<QtObservation>(std::move(context));
}

std::unique_ptr<Observation> LinuxRunningApplications::observeMachineWoke(std::function<void()> notice) {
    auto receiver = std::make_unique<SleepSignalReceiver>(std::move(notice));
    QDBusConnection bus = QDBusConnection::systemBus();
    // Without a system bus the caller still gets an observation, which never fires.
    if (bus.isConnected()) {
        // The string-based SLOT needs the receiver's moc data, hence Q_OBJECT and the .moc include
        // at the end of the file.
        bus.connect("org.freedesktop.login1", "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                    "PrepareForSleep", receiver.get(), SLOT(prepareForSleep(bool)));
    }
    return std::make_unique<QtObservation>(std::move(receiver));
}

}  // namespace orvane::workspace

#include "linux_running_applications.moc"
