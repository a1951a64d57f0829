// The exchange's body limit, against the reference service.
#include <gtest/gtest.h>

#include "app/services/http_exchange.h"
#include "service_client_fixture.h"

namespace orvane::app::testing {
namespace {

using HttpExchangeBodyLimit = ServiceClientFixture;

constexpr qint64 kTwoMiB = 2 * 1024 * 1024;

QCoro::Task<HttpReply> fetch(ServiceClientFixture& fixture, const char* path, std::optional<qint64> maxBodyBytes) {
    QNetworkRequest request(QUrl(QString::fromStdString(fixture.baseUrl) + path));
    return exchangeHttp(fixture.network, fixture.scheduler, request, HttpMethod::Get, {},
                        {std::chrono::seconds(15), DeadlineScope::WholeExchange, maxBodyBytes});
}

TEST_F(HttpExchangeBodyLimit, ExactlyTheLimitPassesOneByteMoreFails) {
    struct Case {
        qint64 bodyBytes;
        std::optional<qint64> limit;
        bool accepted;
    };
    const Case cases[] = {
        {kTwoMiB, kTwoMiB, true},
        {kTwoMiB + 1, kTwoMiB, false},
        {4 * kTwoMiB, kTwoMiB, false},
        {0, 0, true},
        {1, 0, false},
        {kTwoMiB + 1, std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bodyBytes));
        ScriptedReply reply;
        reply.status = 200;
        reply.body = QByteArray(c.bodyBytes, 'x');
        service.scriptReply("/big", reply);
        if (c.accepted) {
            EXPECT_EQ(run(fetch(*this, "/big", c.limit)).body.size(), c.bodyBytes);
        } else {
            const auto error = failureOf<ReplyTooLarge>(*this, fetch(*this, "/big", c.limit));
            ASSERT_TRUE(error);
            EXPECT_EQ(error->maxBodyBytes(), *c.limit);
        }
    }
}

}  // namespace
}  // namespace orvane::app::testing
