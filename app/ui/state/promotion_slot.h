// The promotion slot the tools page shows: keyed so that a fresh key builds
// it anew and reads the client's fresh promotions.
#pragma once

#include "in_app_promotion_sdk/src/promotion_client.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace orvane::app::ui {

// The banner card of one promotion.
struct PromotionBanner {
    promotion::Promotion promotion;
    double cornerRadius = 0;

    bool operator==(const PromotionBanner&) const = default;
};

struct PromotionSlot {
    std::int64_t key = 0;
    QString placement;
    // The card of a promotion the slot does not show itself; none is an
    // empty view.
    std::function<std::optional<PromotionBanner>(const promotion::Promotion&)> buildCard;
    // Called on every card tap, before the client records the click.
    std::function<void(const promotion::Promotion&)> onTap;
    // Passed through to the slot as the controller chose them.
    bool displayFlags[3] = {false, false, false};

    // Two slots are the same view when key, placement and flags agree; the
    // callbacks are rebound on every build.
    bool operator==(const PromotionSlot& other) const {
        return key == other.key && placement == other.placement && displayFlags[0] == other.displayFlags[0] &&
               displayFlags[1] == other.displayFlags[1] && displayFlags[2] == other.displayFlags[2];
    }
};

}  // namespace orvane::app::ui
