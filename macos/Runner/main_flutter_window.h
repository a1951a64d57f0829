// The one main window: the library's Qt Quick view inside an effect view,
// and the bridge the window owns.
#pragma once

#include "app/app_entry.h"
#include "macos/Runner/effect_host_view.h"
#include "macos/Runner/generated_plugins.h"
#include "macos/Runner/host_platform.h"
#include "macos/Runner/macos_integration_bridge.h"
#include "platform/channels/messenger_link.h"
#include "platform/events/event_record.h"

#include <QPointer>
#include <QQuickWidget>
#include <QWidget>

#include <functional>
#include <memory>

namespace orvane::host {

// Starts the library in the view; may answer nothing (an empty root).
using LibraryStarter = std::function<std::unique_ptr<app::Application>(app::HostServices host)>;

struct WindowEnvironment {
    HostPlatform platform;
    std::function<HostComponents()> makeComponents;
    LibraryStarter startLibrary;
    // Sees what crosses the channels between the bridge and the library (tests only).
    channels::MessengerLink::Observer observeChannels;
};

// Threads: main thread only.
class MainFlutterWindow final : public QWidget {
public:
    static constexpr QSize kContentSize{1120, 760};
    static constexpr QSize kMinimumSize{900, 620};
    static constexpr const char* kTitle = "Orvane AI 输入法";

    explicit MainFlutterWindow(WindowEnvironment environment);
    ~MainFlutterWindow() override;

    // Builds the window, creates the bridge, then starts the library.
    void awakeFromNib();

    // Command+W closes (true); any other key equivalent is left to the
    // default handling (false).
    bool performKeyEquivalent(const events::EventRecord& event);

    MacosIntegrationBridge* macosIntegrationBridge() const { return macosIntegrationBridge_.get(); }
    EffectHostView* nativeGlassHostView() const { return nativeGlassHostView_; }
    QQuickWidget* libraryView() const { return libraryView_; }
    const GeneratedPlugins& plugins() const { return plugins_; }
    app::Application* library() const { return library_.get(); }
    // The library's end of the channels.
    channels::BinaryMessenger& libraryMessenger() { return link_.application(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void installNativeGlassHost(QQuickWidget& view);

    WindowEnvironment environment_;
    // Declared before the bridge and the library, so both ends outlive them.
    channels::MessengerLink link_;
    std::unique_ptr<MacosIntegrationBridge> macosIntegrationBridge_;
    QPointer<EffectHostView> nativeGlassHostView_;  // a child: Qt owns it
    QQuickWidget* libraryView_ = nullptr;           // a child of the effect view
    GeneratedPlugins plugins_;
    std::unique_ptr<app::Application> library_;
};

}  // namespace orvane::host
