// Promotion configuration, refresh and slot.
#include "app/controller/startup/promotion_hookup.h"

#include "app/app_config.h"
#include "app/controller/controller_log.h"
#include "app/controller/host/host_calls.h"
#include "platform/channels/channel_names.h"
#include "platform/channels/method_response.h"

#include <chrono>
#include <stdexcept>

namespace orvane::app::controller {
namespace {

// Sets up the promotion client, refreshes its data and describes the slot that shows a promotion
// card. Consent comes first: neither the device id nor the client is used before it. After a
// successful fetch the slot generation in the shared state is raised, and promotionSlot() passes
// that number on as the slot's key. Failures are logged; refreshPromotionConfig() also shows them
// to the user, while configurePromotionSdk() only answers false.
constexpr std::chrono::milliseconds kPromotionTimeout{8000};
constexpr double kPromotionCardRadius = 8;

// Turns a missing client into an exception, so configurePromotionSdk() handles it in the same
// place as a failing call.
promotion::PromotionClient& clientOf(ControllerContext& context) {
    if (context.promotionClient == nullptr) throw promotion::PromotionClientError("no promotion client");
    return *context.promotionClient;
}

}  // namespace

PromotionHookup::PromotionHookup(ControllerContext& context, StartupFlow& startup)
    : context_(context), startup_(startup), ohosLink_(context.messenger, std::string(channels::kOhosLinkChannel)) {}

// No reply counts as false. The channel stays valid across the await: this
// object owns it and a call in flight is answered without touching it.
QCoro::Task<bool> PromotionHookup::openOhosPromotionLink(promotion::Promotion, QUrl uri) {
    // Only the address goes to the host; the promotion itself is not needed for opening it.
    const channels::MethodResponse response =
        co_await ohosLink_.call("openUrl", mapOf("url", uri.toString().toStdString()));
    // A reply that is not a bool counts as false too, so true means the host said so explicitly.
    if (const channels::Value* value = response.value()) co_return value->asBool().value_or(false);
    kControllerLog.info("promotion link open failed: " + channels::debugText(response));
    co_return false;
}

promotion::PromotionSdkOptions PromotionHookup::promotionSdkOptions(std::string deviceId) {
    promotion::PromotionSdkOptions options;
    options.baseUrl = std::string(AppConfig::builtInBaseUrl());
    // Sent as written: the promotion service may key on it.
    options.appId = "com.example.host";
    options.deviceId = std::move(deviceId);
    options.channel = "input_method_panel";
    // Connecting, sending and receiving each get the full 8000 ms; it is not one limit for the
    // whole request.
    options.connectTimeout = kPromotionTimeout;
    options.sendTimeout = kPromotionTimeout;
    options.receiveTimeout = kPromotionTimeout;
    // Tells the client how to read a reply: the field "code" carries the status, and 0 means
    // success.
    options.statusField = "code";
    options.successStatus = 0;
    return options;
}

QCoro::Task<std::string> PromotionHookup::promotionDeviceId() { return context_.store.loadPromotionDeviceId(); }

QCoro::Task<bool> PromotionHookup::configurePromotionSdk() {
    const MountWatch watch = context_.watch();
    // Tested before the device id is loaded, so without consent nothing is read or sent.
    if (!context_.state.privacyConsentAccepted) co_return false;
    std::optional<std::string> failure;
    try {
        std::string deviceId = co_await promotionDeviceId();
        // Loading the id suspends, so the owner is checked before the context is used to find the
        // client.
        if (!watch.ownerAlive()) co_return false;
        promotion::PromotionClient& client = clientOf(context_);
        co_await client.configure(promotionSdkOptions(std::move(deviceId)));
        // Configured first, since the refresh relies on the address and ids given there. If either
        // throws, the generation stays as it is.
        co_await client.refresh();
    } catch (const std::exception& error) {
        failure = error.what();
    }
    if (failure) {
        kControllerLog.info("promotion sdk configure failed: " + *failure);
        co_return false;
    }
    // An unmounted controller skips the update, but the answer stays true because the client is
    // configured and filled.
    if (watch) raiseSlotGeneration();
    co_return true;
}

// A configuration that fails shows the refresh error: the success notice
// would claim promotions that were never fetched.
QCoro::Task<> PromotionHookup::refreshPromotionConfig() {
    const MountWatch watch = context_.watch();
    if (!context_.state.privacyConsentAccepted) {
        co_await startup_.showStartupPrivacyComplianceDialog();
        // The dialog's return says nothing about the choice made, so the consent is read again; a
        // refusal ends here without an error notice.
        if (!watch || !context_.state.privacyConsentAccepted) co_return;
    }
    // The null test has to stand first. A missing client also takes this branch: clientOf() throws
    // inside configurePromotionSdk(), which answers false, and the user sees the error.
    if (context_.promotionClient == nullptr || !context_.promotionClient->isConfigured()) {
        const bool configured = co_await configurePromotionSdk();
        if (!watch) co_return;
        if (!configured) {
            context_.showAppError("推广刷新失败，请稍后再试", true);
            co_return;
        }
        raiseSlotGeneration();
        context_.showAppSnack("推广配置已刷新", false);
        co_return;
    }
    std::optional<std::string> failure;
    try {
        co_await context_.promotionClient->refresh();
    } catch (const std::exception& error) {
        failure = error.what();
    }
    if (failure) {
        kControllerLog.info("promotion sdk refresh failed: " + *failure);
        // The log line is written in any case; the notice needs a mounted controller.
        if (watch) context_.showAppError("推广刷新失败，请稍后再试", true);
        co_return;
    }
    if (!watch) co_return;
    raiseSlotGeneration();
    context_.showAppSnack("推广配置已刷新", false);
}

void PromotionHookup::raiseSlotGeneration() {
    // Only the change counts, not the value: going from 4 to 5 gives the slot a new key.
    context_.update([](VoiceTypingHomeState& s) { ++s.promotionSlotGeneration; });
}

ui::PromotionSlot PromotionHookup::promotionSlot() const {
    ui::PromotionSlot slot;
    slot.key = context_.state.promotionSlotGeneration;
    slot.placement = QStringLiteral("app_promotion_card");
    slot.buildCard = &PromotionHookup::buildPromotionSlot;
    // Captures nothing, so the slot can be kept longer than this object. A tap is only logged
    // here.
    slot.onTap = [](const promotion::Promotion& promotion) {
        kControllerLog.info("promotion tapped: " + promotion.id);
    };
    slot.displayFlags[0] = false;
    slot.displayFlags[1] = true;
    slot.displayFlags[2] = true;
    return slot;
}

std::optional<ui::PromotionBanner> PromotionHookup::buildPromotionSlot(const promotion::Promotion& promotion) {
    // None means no card: a promotion meant for the full-screen splash is not squeezed into the
    // panel's slot.
    if (promotion.renderSurface == "fullscreen_splash") return std::nullopt;
    return ui::PromotionBanner{promotion, kPromotionCardRadius};
}

}  // namespace orvane::app::controller
