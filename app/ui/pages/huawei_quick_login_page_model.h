// The Huawei account quick sign-in page's state: the bound number, the
// agreement tick, the native button's credential handed to the caller, and
// the page's one error line.
#pragma once

#include "app/services/login/huawei_login_service.h"
#include "app/ui/navigator.h"
#include "app/ui/pages/legal_page.h"
#include "base/lifetime_guard.h"
#include "base/scheduler.h"

// moc cannot parse the standard library's C++20 headers this pulls in.
#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace orvane::app::ui {

// How long the page waits for the bound number before it shows none.
inline constexpr base::Microseconds kHuaweiPhoneFetchLimit = std::chrono::seconds(8);

// What the opener hands the page.
struct HuaweiQuickLoginPageSettings {
    // Signs in with the credential; what it throws is shown on the page.
    std::function<QCoro::Task<>(HuaweiLoginCredential credential)> onHuaweiQuickLogin;
    QString appName;
    QString initialPhone;  // the last quick sign-in's number, possibly empty
};

// What the page uses besides the caller's settings.
struct HuaweiQuickLoginPageServices {
    HuaweiLoginService* service;  // none: the page behaves as where the sign-in is missing
    base::Scheduler& scheduler;
    // The login agreement dialog with the Huawei terms: true when accepted.
    std::function<QCoro::Task<bool>()> confirmAgreements;
    std::function<void(LegalPage page)> openLegalPage;
};

// Only where the service is supported (HarmonyOS) the page fetches the
// number and hosts the native button; elsewhere its one button answers that
// the device cannot sign in this way, once the agreements are accepted.
// States: preparing the number (supported only), ready, submitting a
// credential, ready again with an error. The agreement tick is reported to
// the native side at the start (false), on every tick change and after an
// accepted dialog. Results that arrive after the model is gone (it belongs to
// its route) change nothing; its fetch time-out goes with it.
//
// Thread use: the GUI thread.
class HuaweiQuickLoginPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened by openHuaweiQuickLoginPage")
    Q_PROPERTY(QString appName READ appName CONSTANT)
    Q_PROPERTY(QString appIconLabel READ appIconLabel CONSTANT)
    Q_PROPERTY(bool usesNativeButton READ usesNativeButton CONSTANT)
    Q_PROPERTY(bool agreementAccepted READ agreementAccepted NOTIFY stateChanged)
    Q_PROPERTY(bool submitting READ submitting NOTIFY stateChanged)
    Q_PROPERTY(bool preparingPhone READ preparingPhone NOTIFY stateChanged)
    Q_PROPERTY(QString shownPhone READ shownPhone NOTIFY stateChanged)
    Q_PROPERTY(QString phonePanelTitle READ phonePanelTitle NOTIFY stateChanged)
    Q_PROPERTY(QString phonePanelCaption READ phonePanelCaption NOTIFY stateChanged)
    Q_PROPERTY(bool retryVisible READ retryVisible NOTIFY stateChanged)
    Q_PROPERTY(QString retryLabel READ retryLabel NOTIFY stateChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY stateChanged)

public:
    HuaweiQuickLoginPageModel(HuaweiQuickLoginPageSettings settings, HuaweiQuickLoginPageServices services,
                              QObject* parent = nullptr);
    ~HuaweiQuickLoginPageModel() override;

    QString appName() const { return settings_.appName; }
    QString appIconLabel() const { return settings_.appName + QStringLiteral("应用图标"); }
    bool usesNativeButton() const;
    bool agreementAccepted() const { return agreementAccepted_; }
    bool submitting() const { return submitting_; }
    bool preparingPhone() const { return preparingPhone_; }
    QString shownPhone() const;
    // Over the caption: the number, "暂不可用", or nothing while preparing.
    QString phonePanelTitle() const;
    QString phonePanelCaption() const;
    bool retryVisible() const;
    QString retryLabel() const;
    QString errorMessage() const { return errorMessage_; }

    // Tells the native side the agreements are not accepted yet, listens to
    // its results and fetches the number. Called once, as the page opens.
    void start();

    // The back button and "其他方式登录": the page closes with false.
    Q_INVOKABLE void goBack();
    Q_INVOKABLE void useOtherWays();
    // The agreement check box.
    Q_INVOKABLE void setAgreementTicked(bool accepted);
    // A link of the agreement line (a LegalDocument::Kind).
    Q_INVOKABLE void openDocument(int document);
    // "重新获取号码".
    Q_INVOKABLE void retryPhone();
    // A tap on the native button while the agreements are not accepted.
    Q_INVOKABLE void tapLockedNativeButton();
    // The button of platforms without the service.
    Q_INVOKABLE void submitUnavailable();

    // The agreement gate: true at once when ticked, else the dialog's answer.
    QCoro::Task<bool> confirmAgreements();
    // Fetches the bound number (supported platforms, one fetch at a time).
    QCoro::Task<> prepareHuaweiPhone();
    QCoro::Task<> handleCredential(HuaweiLoginCredential credential);
    void handleFailure(const HuaweiLoginFailure& failure);

signals:
    void stateChanged();
    // The route closes with this value.
    void closeRequested(bool signedIn);

private:
    QCoro::Task<> submitUnavailableAfterGate();
    QCoro::Task<std::optional<channels::ValueMap>> fetchPhoneWithinLimit();
    void reportAgreement(bool accepted);
    HuaweiLoginCredential withPreparedPhone(HuaweiLoginCredential credential) const;
    void update(const std::function<void()>& change);

    HuaweiQuickLoginPageSettings settings_;
    HuaweiQuickLoginPageServices services_;
    QPointer<HuaweiLoginService> service_;
    bool agreementAccepted_ = false;
    bool submitting_ = false;
    bool preparingPhone_ = false;
    QString anonymousPhone_;
    QString phone_;
    QString phoneStatus_;
    QString errorMessage_;
    base::TimerHandle phoneFetchTimer_;
    base::LifetimeGuard lifetime_;  // last: dead before the members above go
};

// The route name of the quick sign-in page.
inline constexpr const char* kHuaweiQuickLoginRouteName = "huawei-quick-login";

// Pushes the page and starts it; answers true once the caller accepted a
// credential, false from the back button, "其他方式登录" or a teardown.
QCoro::Task<bool> openHuaweiQuickLoginPage(Navigator& navigator, HuaweiQuickLoginPageSettings settings,
                                           HuaweiQuickLoginPageServices services);

// The anonymous number of a fetch's answer ("anonymousPhone", else
// "anonymous_phone") as text, trimmed; empty when there is none.
QString huaweiAnonymousPhoneOf(const channels::ValueMap& answer);

}  // namespace orvane::app::ui
