// The caret rectangle asked of the client: the probe order, the usable test,
// the front-window check of the one special client and the mouse fallback.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "macos/DizadUzazar/controller/composition_anchor.h"
#include "macos/DizadUzazar/diagnostics/input_method_diagnostics.h"
#include "platform/events/system_input_state.h"
#include "platform/screens/screens.h"
#include "platform/workspace/application_windows.h"

namespace orvane::ime {

// Thread use: main thread only. Every collaborator must outlive the anchor.
class ClientCompositionAnchor final : public CompositionAnchor {
public:
    ClientCompositionAnchor(const screens::Screens& screens, const workspace::ApplicationWindows& applicationWindows,
                            const events::SystemInputState& systemInput, InputMethodDiagnostics& diagnostics);

    ScreenRect anchorRect(imk::TextInputClient& client, const AnchorRequest& request) override;
    std::vector<ScreenRect> screenFrames() const override;

    // The character indexes asked, in order: the selection's location and the
    // one before it, the marked text's last character and its start, the last
    // pinyin key, 0; none twice, none negative or NotFound.
    static std::vector<std::int64_t> probeIndexes(imk::Range selected, imk::Range marked, std::int64_t bufferUnits);

    // The frontmost normal window (layer 0, over 100 by 100) of the client's
    // application, in y-up points; none without one.
    std::optional<ScreenRect> hostWindowFrame(imk::TextInputClient& client) const;

private:
    ScreenRect mouseFallback(const std::optional<ScreenRect>& host) const;

    const screens::Screens& screens_;
    const workspace::ApplicationWindows& applicationWindows_;
    const events::SystemInputState& systemInput_;
    InputMethodDiagnostics& diagnostics_;
};

}  // namespace orvane::ime
