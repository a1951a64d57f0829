// The reference service fixture with a service client on it.
#pragma once

#include "app/services/client/dictation_api_client.h"
#include "tests/support/reference_service_fixture.h"

#include <optional>
#include <string>

namespace orvane::app::testing {

using orvane::testing::failureOf;

// Extends the reference service fixture with API clients that share its base URL, network and
// scheduler, with or without a token.
class ServiceClientFixture : public orvane::testing::ReferenceServiceFixture {
public:
    DictationApiClient client(std::optional<std::string> token = std::nullopt,
                              std::string anonymousDeviceId = "device-1") {
        return DictationApiClient(baseUrl, std::move(token), std::move(anonymousDeviceId), network, scheduler);
    }

    // Throws if the demo session lacks access_token or holds it as something other than a string.
    std::string demoToken() { return service.demoSession().at("access_token").get<std::string>(); }

};

}  // namespace orvane::app::testing
