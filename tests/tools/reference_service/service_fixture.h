// A reference service started on a free loopback port for one test, with a
// client pointed at it and a fixed clock.
#pragma once

#include "tests/tools/reference_service/service_test_client.h"
#include "tools/reference-service/reference_service.h"

#include <gtest/gtest.h>

#include <memory>

namespace orvane::tools::testing {

class ServiceFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ReferenceServiceOptions options;
        options.clockMs = [this] { return nowMs; };
        service = std::make_unique<ReferenceService>(options);
        const auto started = service->start();
        ASSERT_TRUE(started.baseUrl.has_value()) << started.error.toStdString();
        client = std::make_unique<TestClient>(*started.baseUrl);
    }

    QString demoToken() { return QString::fromStdString(service->demoSession().at("access_token").get<std::string>()); }

    std::int64_t nowMs = 1'800'000'000'000;
    std::unique_ptr<ReferenceService> service;
    std::unique_ptr<TestClient> client;
};

}  // namespace orvane::tools::testing
