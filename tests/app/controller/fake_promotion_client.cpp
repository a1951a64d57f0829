// The fake promotion client's configure and refresh.
#include "tests/app/controller/fake_promotion_client.h"

#include <utility>

namespace orvane::app::testing {

// Records the attempt and drops the old options and promotions before a scripted failure is
// thrown, so a failed configure leaves the client unconfigured even if an earlier one had
// succeeded.
QCoro::Task<> FakePromotionClient::configure(promotion::PromotionSdkOptions options) {
    configurations_.push_back(options);
    options_.reset();
    promotions_.clear();
    if (auto failure = std::exchange(configureFailure_, std::nullopt))
        throw promotion::PromotionClientError(*failure);
    options_ = std::move(options);
    co_return;
}

QCoro::Task<> FakePromotionClient::refresh() {
    ++refreshCount_;
    if (!isConfigured()) throw promotion::PromotionClientError("SDK 尚未配置");
    // Checked after isConfigured(), so an unconfigured refresh does not use up the scripted
    // failure.
    if (auto failure = std::exchange(refreshFailure_, std::nullopt)) throw promotion::PromotionClientError(*failure);
    promotions_ = served_;
    co_return;
}

}  // namespace orvane::app::testing
