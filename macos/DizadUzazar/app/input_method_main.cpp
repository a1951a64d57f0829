// Program start: connection name, server, delegate, one record.
#include "macos/DizadUzazar/app/input_method_main.h"

namespace orvane::ime {

// Brings the input method up: start() settles the connection name, takes the bundle's identifier
// if there is one, creates the server with the controller factory, and then builds the delegate
// from the collaborators' services. Both objects belong to InputMethodMain, so they live until it
// is destroyed or start() runs again and replaces them.
std::string connectionNameOf(const std::optional<bundle_info::BundleInfo>& bundle) {
    if (bundle) {
        if (auto name = bundle->text(InputMethodMain::kConnectionNameKey)) return *name;
    }
    return std::string(InputMethodMain::kFallbackConnectionName);
}

InputMethodMain::InputMethodMain(Collaborators collaborators, imk::Server::ControllerFactory controllerFactory)
    : collaborators_(std::move(collaborators)), controllerFactory_(std::move(controllerFactory)) {}

void InputMethodMain::start() {
    const std::string connection = connectionNameOf(collaborators_.bundle);
    std::optional<std::string> bundleIdentifier;
    if (collaborators_.bundle) bundleIdentifier = collaborators_.bundle->bundleIdentifier();
    server_ = std::make_unique<imk::Server>(connection, bundleIdentifier, controllerFactory_);
    delegate_ = std::make_unique<InputMethodAppDelegate>(InputMethodAppDelegate::Collaborators{
        collaborators_.preferences, collaborators_.inputSources, collaborators_.scheduler,
        collaborators_.diagnostics});
    // Recorded last, so the line appears only once both constructors have returned.
    collaborators_.diagnostics.record([&] {
        return "server-created connection=" + connection + " bundle=" + bundleIdentifier.value_or("missing");
    });
}

}  // namespace orvane::ime
