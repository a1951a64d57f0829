// The quick sign-in page: its number, its agreement gate and the credential.
#include "app/ui/pages/huawei_quick_login_page_model.h"

#include "app/ui/pages/auth_rules.h"
#include "app/ui/pages/legal_document.h"
#include "base/json_reader.h"
#include "base/log_category.h"
#include "base/qt/detach.h"
#include "base/qt/shared_promise.h"
#include "platform/channels/huawei_login_channel.h"

#include <memory>

namespace orvane::app::ui {
namespace {

namespace keys = channels::huawei_login;

// Drives the Huawei quick sign-in page from opening to its yes-or-no result. Starting it reports
// the agreement as not accepted, subscribes to the service's credentials and failures, and fetches
// the bound number under a time limit. A credential must pass the agreement gate, is given the
// fetched number if it carries none, and goes to the page's sign-in callback, whose success closes
// the route. The work runs in detached coroutines, so each checks that the model is still alive
// after a wait before touching its members.
constexpr base::LogCategory kLog("auth pages");

const QString kUnsupportedDevice = QStringLiteral("当前设备暂不支持华为账号一键登录，请使用其他方式登录");

QString valueText(const channels::Value& value) {
    // The number may arrive as text or as a numeric value; an integer 13800138078 is written out
    // with all its digits.
    if (const std::string* text = value.asString()) return QString::fromStdString(*text);
    if (const auto integer = value.asInt64()) return QString::number(*integer);
    if (const auto real = value.asDouble()) return QString::fromStdString(base::realTextForm(*real));
    if (const auto flag = value.asBool()) return *flag ? QStringLiteral("true") : QStringLiteral("false");
    return QString::fromStdString(channels::debugText(value));
}

// A fetch's answer, or none for a time-out, into `outcome`.
QCoro::Task<> settleFetch(QCoro::Task<channels::ValueMap> fetch,
                          std::shared_ptr<base::SharedPromise<std::optional<channels::ValueMap>>> outcome) {
    // This works only on the shared promise and never on the page, so a fetch that ends after the
    // page has closed still has a valid place to put its answer. An exception travels through the
    // promise to whoever waits.
    try {
        outcome->setValue(co_await std::move(fetch));
    } catch (...) {
        outcome->setException(std::current_exception());
    }
}

QCoro::Task<> reportAgreementDetached(QPointer<HuaweiLoginService> service, bool accepted) {
    if (!service) co_return;
    try {
        co_await service->setAgreementAccepted(accepted);
    } catch (const std::exception& failure) {
        // A failed report is only logged, so it neither blocks the agreement gate nor shows on the
        // page.
        kLog.info() << "huawei agreement report failed: " << failure.what();
    }
}

}  // namespace

QString huaweiAnonymousPhoneOf(const channels::ValueMap& answer) {
    for (const std::string_view key : keys::kAnonymousPhoneKeys) {
        // The first key with a non-null value decides, even if its text is blank after trimming;
        // null values are passed over.
        if (const channels::Value* value = answer.find(key); value != nullptr && !value->isNull()) {
            return valueText(*value).trimmed();
        }
    }
    return {};
}

// Members are initialised in declaration order, so settings_ and services_ must be declared ahead
// of phone_ and service_, which read from them.
HuaweiQuickLoginPageModel::HuaweiQuickLoginPageModel(HuaweiQuickLoginPageSettings settings,
                                                     HuaweiQuickLoginPageServices services, QObject* parent)
    : QObject(parent),
      settings_(std::move(settings)),
      services_(std::move(services)),
      service_(services_.service),
      phone_(settings_.initialPhone.trimmed()) {}

HuaweiQuickLoginPageModel::~HuaweiQuickLoginPageModel() = default;

bool HuaweiQuickLoginPageModel::usesNativeButton() const { return service_ && service_->isSupported(); }

QString HuaweiQuickLoginPageModel::shownPhone() const { return shownHuaweiPhone(anonymousPhone_, phone_); }

QString HuaweiQuickLoginPageModel::phonePanelTitle() const {
    // While a fetch runs the title stays empty even if a number is known; the caption carries the
    // progress text.
    if (preparingPhone_) return {};
    const QString shown = shownPhone();
    return shown.isEmpty() ? QStringLiteral("暂不可用") : shown;
}

QString HuaweiQuickLoginPageModel::phonePanelCaption() const {
    if (preparingPhone_) return QStringLiteral("正在获取华为账号绑定号码");
    if (!shownPhone().isEmpty()) return QStringLiteral("华为账号绑定号码");
    return phoneStatus_.isEmpty() ? QStringLiteral("请使用其他方式登录") : phoneStatus_;
}

bool HuaweiQuickLoginPageModel::retryVisible() const { return usesNativeButton() && shownPhone().isEmpty(); }

QString HuaweiQuickLoginPageModel::retryLabel() const {
    return preparingPhone_ ? QStringLiteral("正在重新获取号码") : QStringLiteral("重新获取号码");
}

void HuaweiQuickLoginPageModel::update(const std::function<void()>& change) {
    // The change comes first, so listeners to stateChanged read the finished values. Several
    // fields set in one call cause one signal.
    change();
    emit stateChanged();
}

void HuaweiQuickLoginPageModel::start() {
    reportAgreement(false);
    if (service_) {
        service_->onCredential(this, [this](const HuaweiLoginCredential& credential) {
            // handleCredential takes its argument by value, so the coroutine keeps its own copy
            // after this callback's reference has ended.
            base::detach(handleCredential(credential));
        });
        service_->onFailure(this, [this](const HuaweiLoginFailure& failure) { handleFailure(failure); });
    }
    base::detach(prepareHuaweiPhone());
}

void HuaweiQuickLoginPageModel::reportAgreement(bool accepted) {
    base::detach(reportAgreementDetached(service_, accepted));
}

void HuaweiQuickLoginPageModel::goBack() { emit closeRequested(false); }

void HuaweiQuickLoginPageModel::useOtherWays() {
    // Unlike goBack(), this way out is closed while a sign-in is being submitted.
    if (!submitting_) emit closeRequested(false);
}

void HuaweiQuickLoginPageModel::setAgreementTicked(bool accepted) {
    update([&] {
        agreementAccepted_ = accepted;
        errorMessage_.clear();
    });
    reportAgreement(accepted);
}

void HuaweiQuickLoginPageModel::openDocument(int document) {
    if (services_.openLegalPage) services_.openLegalPage(legalPageFor(static_cast<LegalDocument::Kind>(document)));
}

void HuaweiQuickLoginPageModel::retryPhone() { base::detach(prepareHuaweiPhone()); }

// This only passes the agreement gate; submitting starts when the service delivers a credential.
void HuaweiQuickLoginPageModel::tapLockedNativeButton() { base::detach(confirmAgreements()); }

void HuaweiQuickLoginPageModel::submitUnavailable() { base::detach(submitUnavailableAfterGate()); }

QCoro::Task<> HuaweiQuickLoginPageModel::submitUnavailableAfterGate() {
    const base::LifetimeWatch alive = lifetime_.watch();
    const bool accepted = co_await confirmAgreements();
    if (!alive || !accepted) co_return;
    update([&] { errorMessage_ = kUnsupportedDevice; });
}

QCoro::Task<bool> HuaweiQuickLoginPageModel::confirmAgreements() {
    if (agreementAccepted_) co_return true;
    // With no way to ask the user, the agreement counts as refused.
    if (!services_.confirmAgreements) co_return false;
    const base::LifetimeWatch alive = lifetime_.watch();
    const bool accepted = co_await services_.confirmAgreements();
    // If the page closed while the question was open, the answer is still returned but no member
    // is written. Callers need their own alive check as well.
    if (!accepted || !alive) co_return accepted;
    update([&] {
        agreementAccepted_ = true;
        errorMessage_.clear();
    });
    QCoro::Task<> reporting = reportAgreementDetached(service_, true);
    // Waiting here means the service has been told, or the failed report logged, before the caller
    // goes on with the sign-in.
    co_await std::move(reporting);
    co_return true;
}

// The fetch's answer, or none once the limit passed. The limit's timer is a
// member, so a page that closes takes it along.
QCoro::Task<std::optional<channels::ValueMap>> HuaweiQuickLoginPageModel::fetchPhoneWithinLimit() {
    auto outcome = std::make_shared<base::SharedPromise<std::optional<channels::ValueMap>>>();
    // service_ must not be null here; prepareHuaweiPhone() ensures it through usesNativeButton().
    base::detach(settleFetch(service_->fetchAnonymousPhone(), outcome));
    phoneFetchTimer_ =
        services_.scheduler.scheduleOnce(kHuaweiPhoneFetchLimit, [outcome] { outcome->setValue(std::nullopt); });
    co_return co_await outcome->wait();
}

QCoro::Task<> HuaweiQuickLoginPageModel::prepareHuaweiPhone() {
    // A retry during a running fetch is dropped, so there is one promise and one limit timer at a
    // time.
    if (!usesNativeButton() || preparingPhone_) co_return;
    const base::LifetimeWatch alive = lifetime_.watch();
    update([&] {
        preparingPhone_ = true;
        phoneStatus_.clear();
        errorMessage_.clear();
    });
    QString anonymousPhone;
    QString status;
    try {
        const std::optional<channels::ValueMap> answer = co_await fetchPhoneWithinLimit();
        if (!alive) co_return;
        // A time-out and an answer without a number both leave this empty and end with the same
        // status.
        anonymousPhone = answer ? huaweiAnonymousPhoneOf(*answer) : QString();
        if (anonymousPhone.isEmpty()) status = QStringLiteral("暂未获取到华为账号绑定号码");
    } catch (const std::exception& failure) {
        if (!alive) co_return;
        kLog.info() << "huawei phone fetch failed: " << failure.what();
        status = QStringLiteral("华为账号服务暂不可用，请稍后重试");
    }
    // After a timely answer the limit's timer is still pending and would go on to set a promise
    // that is already settled.
    phoneFetchTimer_.cancel();
    update([&] {
        anonymousPhone_ = anonymousPhone;
        // phone_ keeps the last known number when a fetch brings none. With an initial
        // 13800138078, a failed fetch still shows "138******78", and the caption then hides the
        // failure status.
        if (!anonymousPhone.isEmpty()) phone_ = anonymousPhone;
        phoneStatus_ = status;
        preparingPhone_ = false;
    });
}

HuaweiLoginCredential HuaweiQuickLoginPageModel::withPreparedPhone(HuaweiLoginCredential credential) const {
    // A number the credential carries itself wins; a missing or blank one is replaced by the
    // fetched number, if there is one.
    const bool carriesPhone = credential.anonymousPhone && !QString::fromStdString(*credential.anonymousPhone).trimmed().isEmpty();
    const QString prepared = anonymousPhone_.trimmed();
    if (!carriesPhone && !prepared.isEmpty()) credential.anonymousPhone = prepared.toStdString();
    return credential;
}

// Calls with arguments are made in statements of their own: GCC 12 destroys
// the temporaries of a co_await expression twice. The callback is copied
// first: the page may close while it runs.
QCoro::Task<> HuaweiQuickLoginPageModel::handleCredential(HuaweiLoginCredential credential) {
    // A credential that arrives during a submission is dropped, so the callback is not run twice
    // at once.
    if (submitting_) co_return;
    const base::LifetimeWatch alive = lifetime_.watch();
    const bool accepted = co_await confirmAgreements();
    if (!alive || !accepted) co_return;
    update([&] {
        submitting_ = true;
        errorMessage_.clear();
    });
    try {
        // Thrown inside the try, so a missing callback ends as the page's error message like any
        // other failure.
        if (!settings_.onHuaweiQuickLogin) throw std::logic_error("no quick sign-in callback");
        const auto signIn = settings_.onHuaweiQuickLogin;
        HuaweiLoginCredential prepared = withPreparedPhone(std::move(credential));
        QCoro::Task<> signingIn = signIn(std::move(prepared));
        co_await std::move(signingIn);
        if (!alive) co_return;
        // Success leaves by co_return without a stateChanged, as the page is closing.
        submitting_ = false;
        emit closeRequested(true);
        co_return;
    } catch (...) {
        if (!alive) co_return;
        // Set without a signal of its own; the update() below announces the message together with
        // the end of submitting.
        errorMessage_ = cleanError(std::current_exception());
    }
    update([&] { submitting_ = false; });
}

void HuaweiQuickLoginPageModel::handleFailure(const HuaweiLoginFailure& failure) {
    // A failure can arrive with no submission running; clearing the flag then changes nothing, and
    // the message is still shown.
    update([&] {
        submitting_ = false;
        errorMessage_ = HuaweiLoginService::friendlyMessageFor(failure);
    });
}

// Everything is set up before the wait: the navigator may be gone after it.
QCoro::Task<bool> openHuaweiQuickLoginPage(Navigator& navigator, HuaweiQuickLoginPageSettings settings,
                                           HuaweiQuickLoginPageServices services) {
    auto model = std::make_unique<HuaweiQuickLoginPageModel>(std::move(settings), std::move(services));
    // Moving the unique_ptr into the route leaves the model at the same address, so this reference
    // stays valid while the route keeps the model.
    HuaweiQuickLoginPageModel& shown = *model;
    Route& route = navigator.pushRoute(
        RouteContent{.type = QStringLiteral("AuthHuaweiQuickLoginPage"), .viewModel = std::move(model)},
        QString::fromLatin1(kHuaweiQuickLoginRouteName));
    // Connected before start(), so a close request made early on is not lost. The route is the
    // connection's context, so the lambda cannot run after the route is destroyed.
    QObject::connect(&shown, &HuaweiQuickLoginPageModel::closeRequested, &route,
                     [&route](bool signedIn) { route.close(signedIn); });
    auto closed = route.result();
    shown.start();
    const std::optional<QVariant> result = co_await closed;
    // A route that ends without a value counts as not signed in, the same as closing with false.
    co_return result && result->toBool();
}

}  // namespace orvane::app::ui
