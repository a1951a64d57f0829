// What the application asks of the promotion client: configure it once with
// its options, refresh its promotions, and ask whether it is configured. The
// client itself (request client, install states, frequency caps, the slot and
// banner views) lives behind this interface; the controller holds only it.
#pragma once

#include <QCoro/QCoroTask>
#include <QUrl>

#include <chrono>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace orvane::promotion {

// One promotion of the client's current list, as much as the application reads.
struct Promotion {
    std::string id;
    std::string title;
    // Where the promotion is meant to appear: "fullscreen_splash", "floating",
    // "dialog", "entry_sheet" or a card surface.
    std::string renderSurface;

    bool operator==(const Promotion&) const = default;
};

// A refresh or configuration that failed, with the client's own message
// ("SDK 尚未配置", "推广配置请求失败", "推广配置请求超时", "无法连接推广配置服务",
// "推广配置解析失败" or the answer's "message").
class PromotionClientError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct PromotionSdkOptions {
    std::string baseUrl;
    std::string appId;  // sent as "appId" and "X-App-Id"
    std::string platform;  // empty: the client's own default platform name
    std::string deviceId;
    std::string channel;  // sent as "channel" and "X-Channel"
    std::map<std::string, std::string> extraHeaders;
    std::chrono::milliseconds connectTimeout{0};
    std::chrono::milliseconds sendTimeout{0};
    std::chrono::milliseconds receiveTimeout{0};
    std::string statusField;  // the answer's status field
    int successStatus = 0;    // its value in a good answer
    std::vector<std::string> listOption;
    // Opens a promotion's link; empty: the client opens links itself in an
    // outside application.
    std::function<QCoro::Task<bool>(Promotion, QUrl)> linkOpener;
};

// One shared instance per process.
//
// Thread use: the main thread.
class PromotionClient {
public:
    virtual ~PromotionClient() = default;

    // Keeps `options`, forgets earlier state and makes the request client.
    virtual QCoro::Task<> configure(PromotionSdkOptions options) = 0;
    // Fetches the promotions; fails with PromotionClientError, also when not
    // configured ("SDK 尚未配置").
    virtual QCoro::Task<> refresh() = 0;
    // Holds options and has made its request client.
    virtual bool isConfigured() const = 0;
    virtual std::vector<Promotion> promotions() const = 0;
};

}  // namespace orvane::promotion
