// The input-method program's start: the server under its connection name and
// the application delegate.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "macos/DizadUzazar/app/input_method_app_delegate.h"
#include "platform/bundle_info/bundle_info.h"
#include "platform/input_method_kit/server.h"

namespace orvane::ime {

// The connection name of the bundle's Info.plist ("InputMethodConnectionName"):
// the fallback when there is no bundle information, no such key, or a value
// that is not a string; an empty string is used as it is.
std::string connectionNameOf(const std::optional<bundle_info::BundleInfo>& bundle);

// What the program's main() does after starting the crash reporter and before
// running the event loop; the process's objects arrive as collaborators, the
// controller through its factory.
//
// Threads: main thread only.
class InputMethodMain {
public:
    static constexpr std::string_view kConnectionNameKey = "InputMethodConnectionName";
    static constexpr std::string_view kFallbackConnectionName = "Vernio_InputMethod_Connection";

    struct Collaborators {
        // The program bundle's Info.plist; nothing when the bundle has none.
        std::optional<bundle_info::BundleInfo> bundle;
        prefs::PreferenceStore& preferences;
        input_sources::InputSources& inputSources;
        base::Scheduler& scheduler;
        InputMethodDiagnostics& diagnostics;
    };

    InputMethodMain(Collaborators collaborators, imk::Server::ControllerFactory controllerFactory);
    InputMethodMain(const InputMethodMain&) = delete;
    InputMethodMain& operator=(const InputMethodMain&) = delete;

    // Creates the server (connection name, the bundle's identifier or none)
    // and the delegate, and records
    // "server-created connection=<name> bundle=<identifier or missing>".
    void start();

    // Null before start().
    imk::Server* server() const { return server_.get(); }
    InputMethodAppDelegate* delegate() const { return delegate_.get(); }

private:
    Collaborators collaborators_;
    imk::Server::ControllerFactory controllerFactory_;
    std::unique_ptr<imk::Server> server_;
    std::unique_ptr<InputMethodAppDelegate> delegate_;
};

}  // namespace orvane::ime
