// The login folder owns the native one-tap sign-in.
//
// The library's side of the one-tap Huawei account sign-in on HarmonyOS: calls
// to the native code and the results it reports back.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include "app/ui/platform_profile.h"
#include "platform/channels/method_channel.h"

namespace orvane::app {

struct HuaweiLoginCredential {
    std::string authorizationCode;  // never empty
    std::optional<std::string> openId;
    std::optional<std::string> unionId;
    std::optional<std::string> anonymousPhone;
    std::optional<std::string> idToken;
    bool operator==(const HuaweiLoginCredential&) const = default;
};

struct HuaweiLoginFailure {
    std::int64_t code = -1;  // -1 when unknown
    std::string message;
    bool operator==(const HuaweiLoginFailure&) const = default;
};

// An outgoing call the native side answered with an error or did not know.
class HuaweiLoginCallFailed : public std::runtime_error {
public:
    HuaweiLoginCallFailed(std::string code, const std::string& message)
        : std::runtime_error(message), code_(std::move(code)) {}
    const std::string& code() const { return code_; }

private:
    std::string code_;
};

// One instance per process over the messenger and platform profile it is
// given. Outgoing calls are made only where the sign-in exists (HarmonyOS);
// elsewhere they complete at once without traffic. The two result streams
// are the signals: a listener gets only what arrives while it is connected.
// The handler of incoming calls is installed once, on the first use of the
// streams or of an outgoing call, on every platform.
//
// Thread use: the messenger's thread (the main thread).
class HuaweiLoginService : public QObject {
    Q_OBJECT
public:
    HuaweiLoginService(channels::BinaryMessenger& messenger, ui::PlatformProfile profile, QObject* parent = nullptr);

    bool isSupported() const { return profile_.supportsHuaweiLogin(); }

    // The native answer as a map with text keys (other keys dropped); an
    // empty map when unsupported or when the answer is not a map.
    QCoro::Task<channels::ValueMap> fetchAnonymousPhone();
    QCoro::Task<> setAgreementAccepted(bool accepted);

    // First use of the streams: installs the handler, then connects.
    template <typename Slot>
    QMetaObject::Connection onCredential(const QObject* context, Slot slot) {
        ensureInitialized();
        return connect(this, &HuaweiLoginService::credentialReceived, context, std::move(slot));
    }
    template <typename Slot>
    QMetaObject::Connection onFailure(const QObject* context, Slot slot) {
        ensureInitialized();
        return connect(this, &HuaweiLoginService::failureReceived, context, std::move(slot));
    }

    // The text to show for a failure: the account service's known codes, else
    // the failure's own message, else a general one.
    static QString friendlyMessageFor(const HuaweiLoginFailure& failure);

signals:
    void credentialReceived(const orvane::app::HuaweiLoginCredential& credential);
    void failureReceived(const orvane::app::HuaweiLoginFailure& failure);

private:
    void ensureInitialized();
    void handleIncoming(const channels::MethodCall& call);

    channels::MethodChannel channel_;
    ui::PlatformProfile profile_;
    bool initialized_ = false;
};

}  // namespace orvane::app
