// The one Chinese/English badge of the process, shared by every controller.
#pragma once

#include <optional>

#include "macos/DizadUzazar/controller/controller_id.h"

namespace orvane::ime {

// Remembers which controller showed it (without owning it), so that only that
// controller hides it early. This form draws nothing: it records the owner and
// the mode shown, which the window of the badge will draw.
//
// Thread use: main thread only.
class InputLanguageIndicator {
public:
    enum class Mode { chinese, english };

    void show(Mode mode, ControllerId owner) {
        hide();
        owner_ = owner;
        shownMode_ = mode;
    }
    // Hides at once and forgets the owner.
    void hide() {
        owner_.reset();
        shownMode_.reset();
    }

    std::optional<ControllerId> owner() const { return owner_; }
    std::optional<Mode> shownMode() const { return shownMode_; }

    // What every controller does on its own events: hide only its own badge.
    void hideIfOwnedBy(ControllerId controller) {
        if (owner_ == controller) hide();
    }

private:
    std::optional<ControllerId> owner_;
    std::optional<Mode> shownMode_;
};

}  // namespace orvane::ime
