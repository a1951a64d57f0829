// A promotion client for controller tests: keeps the client's contract
// (configure keeps the options and forgets earlier promotions, refresh fails
// with "SDK 尚未配置" while unconfigured) and fails the calls it is told to.
#pragma once

#include "in_app_promotion_sdk/src/promotion_client.h"

#include <optional>
#include <string>
#include <vector>

namespace orvane::app::testing {

class FakePromotionClient final : public promotion::PromotionClient {
public:
    QCoro::Task<> configure(promotion::PromotionSdkOptions options) override;
    QCoro::Task<> refresh() override;
    bool isConfigured() const override { return options_.has_value(); }
    std::vector<promotion::Promotion> promotions() const override { return promotions_; }

    // What the next refresh fetches.
    void serve(std::vector<promotion::Promotion> promotions) { served_ = std::move(promotions); }
    // The next configure, or refresh, throws PromotionClientError(`message`).
    void failNextConfigure(std::string message) { configureFailure_ = std::move(message); }
    void failNextRefresh(std::string message) { refreshFailure_ = std::move(message); }

    const std::vector<promotion::PromotionSdkOptions>& configurations() const { return configurations_; }
    int refreshCount() const { return refreshCount_; }

private:
    std::optional<promotion::PromotionSdkOptions> options_;
    std::vector<promotion::PromotionSdkOptions> configurations_;
    std::vector<promotion::Promotion> served_;
    std::vector<promotion::Promotion> promotions_;
    std::optional<std::string> configureFailure_;
    std::optional<std::string> refreshFailure_;
    int refreshCount_ = 0;
};

}  // namespace orvane::app::testing
