// The exchange's body limit and redirects, against the reference service.
#include <gtest/gtest.h>

#include "base/net/http_exchange.h"
#include "base/net/network_error.h"
#include "tests/support/reference_service_fixture.h"

namespace orvane::base {
namespace {

using orvane::testing::failureOf;
using HttpExchangeBodyLimit = orvane::testing::ReferenceServiceFixture;
using HttpExchangeRedirects = orvane::testing::ReferenceServiceFixture;
using HttpExchangeTeardown = orvane::testing::ReferenceServiceFixture;

constexpr qint64 kTwoMiB = 2 * 1024 * 1024;

QCoro::Task<HttpReply> fetch(orvane::testing::ReferenceServiceFixture& fixture, const char* path,
                             std::optional<qint64> maxBodyBytes) {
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
        tools::ScriptedReply reply;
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

TEST_F(HttpExchangeBodyLimit, ADiscardedBodyIsDroppedWhateverItsSizeAndTheStatusStays) {
    for (const qint64 bodyBytes : {qint64{0}, 4 * kTwoMiB}) {
        tools::ScriptedReply reply;
        reply.status = 201;
        reply.body = QByteArray(bodyBytes, 'x');
        service.scriptReply("/stored", reply);
        QNetworkRequest request(QUrl(QString::fromStdString(baseUrl) + "/stored"));
        const HttpReply answered = run(exchangeHttp(network, scheduler, request, HttpMethod::Post, "{}",
                                                    {.limit = std::chrono::seconds(15), .maxBodyBytes = 1,
                                                     .discardBody = true}));
        EXPECT_EQ(answered.status, 201);
        EXPECT_TRUE(answered.body.isEmpty()) << bodyBytes;
    }
}

// Every redirect comes back as its status, whatever the method: the caller
// refuses it, and nothing is sent to the other place.
TEST_F(HttpExchangeRedirects, ARedirectIsAnsweredAsItsStatusAndNeverFollowed) {
    const HttpMethod methods[] = {HttpMethod::Get, HttpMethod::Post, HttpMethod::Put, HttpMethod::Delete};
    const int statuses[] = {301, 302, 303, 307, 308};
    for (const HttpMethod method : methods) {
        for (const int status : statuses) {
            SCOPED_TRACE(std::to_string(static_cast<int>(method)) + " " + std::to_string(status));
            tools::ScriptedReply moved;
            moved.status = status;
            moved.headers = {{"Location", QByteArray(baseUrl.c_str()) + "/elsewhere"}};
            service.scriptReply("/moved", moved);
            QNetworkRequest request(QUrl(QString::fromStdString(baseUrl) + "/moved"));
            request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
            const HttpReply reply = run(exchangeHttp(network, scheduler, request, method, R"({"items":[]})",
                                                     {std::chrono::seconds(15)}));
            EXPECT_EQ(reply.status, status);
            EXPECT_FALSE(reply.isSuccess());
        }
    }
    EXPECT_TRUE(service.requestsTo("/elsewhere").empty());
}

// A program that ends mid-exchange takes the network access, and its
// replies, with it: the exchange ends with a failure and leaves no deadline
// behind to fire into the gone reply.
TEST_F(HttpExchangeTeardown, ANetworkAccessGoingMidExchangeEndsItAndItsDeadline) {
    tools::ScriptedReply slow;
    slow.status = 200;
    slow.headDelay = std::chrono::seconds(10);
    service.scriptReply("/slow", slow);
    auto access = std::make_unique<QNetworkAccessManager>();
    QNetworkRequest request(QUrl(QString::fromStdString(baseUrl) + "/slow"));
    QCoro::Task<HttpReply> exchange = exchangeHttp(*access, scheduler, request, HttpMethod::Get, {},
                                                   {std::chrono::seconds(5), DeadlineScope::WholeExchange});
    pumpUntil([&] { return !service.requestsTo("/slow").empty(); });
    ASSERT_EQ(service.requestsTo("/slow").size(), 1u);
    access.reset();
    EXPECT_THROW(run(std::move(exchange), 1.0, std::chrono::seconds(3)), NetworkError);
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

}  // namespace
}  // namespace orvane::base
