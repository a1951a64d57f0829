// The promotion the tools page may show.
//
// A placeholder until promotions are built: it carries only the placement it
// was made for, so the UI state can hold one and compare it.
#pragma once

#include <QString>

namespace orvane::app::ui {

struct PromotionSlot {
    QString placement;

    bool operator==(const PromotionSlot&) const = default;
};

}  // namespace orvane::app::ui
