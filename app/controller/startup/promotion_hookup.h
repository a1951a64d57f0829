// The controller's side of the promotion client: its configuration after
// consent, the manual refresh, and the slot handed to the views.
#pragma once

#include "app/controller/controller_context.h"
#include "app/controller/startup/startup_flow.h"
#include "app/ui/state/promotion_slot.h"
#include "in_app_promotion_sdk/src/promotion_client.h"
#include "platform/channels/method_channel.h"

#include <QCoro/QCoroTask>

#include <optional>
#include <string>

namespace orvane::app::controller {

// Thread use: the main thread.
class PromotionHookup {
public:
    PromotionHookup(ControllerContext& context, StartupFlow& startup);

    // Configures the client and fetches its promotions; true when both
    // succeeded. A failure is only logged.
    QCoro::Task<bool> configurePromotionSdk();
    QCoro::Task<std::string> promotionDeviceId();
    QCoro::Task<> refreshPromotionConfig();
    ui::PromotionSlot promotionSlot() const;
    // None for promotions that get no card here (the full-screen splash).
    static std::optional<ui::PromotionBanner> buildPromotionSlot(const promotion::Promotion& promotion);
    // The options the client is configured with; only the device id varies.
    static promotion::PromotionSdkOptions promotionSdkOptions(std::string deviceId);
    // The link opener of builds whose host answers the link channel; the
    // macOS options set none and no host here answers it, so it gives false.
    QCoro::Task<bool> openOhosPromotionLink(promotion::Promotion promotion, QUrl uri);

private:
    void raiseSlotGeneration();

    ControllerContext& context_;
    StartupFlow& startup_;
    channels::MethodChannel ohosLink_;
};

}  // namespace orvane::app::controller
