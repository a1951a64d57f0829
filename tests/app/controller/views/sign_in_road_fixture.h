// What the sign-in roads share: the production views on a harness's window,
// the real controller and the reference service, the store a start reads,
// and the reading of the pages they push. Every secret a road met is checked
// against the captured log at its end.
#pragma once

#include "app/controller/views/navigator_views.h"
#include "app/controller/voice_typing_home.h"
#include "app/services/login/huawei_login_service.h"
#include "app/services/store/local_store.h"
#include "app/ui/route.h"
#include "app/ui/shell_view_model.h"
#include "base/json_reader.h"
#include "platform/channels/messenger_link.h"
#include "platform/pasteboard/fake_pasteboard.h"
#include "platform/prefs/file_preference_store.h"
#include "tests/app/controller/fake_host.h"
#include "tests/app/controller/road_view_support.h"
#include "tests/support/recording_log_sink.h"
#include "tests/support/test_environment.h"
#include "tests/support/view/view_harness.h"
#include "tools/reference-service/reference_service.h"

#include <QNetworkAccessManager>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace orvane::app::testing {

class SignInRoadFixture : public ::testing::Test {
protected:
    explicit SignInRoadFixture(QSize windowSize) : view{{.windowSize = windowSize}} {}

    void SetUp() override {
        const auto started = service.start();
        ASSERT_TRUE(started.baseUrl.has_value());
        baseUrl = *started.baseUrl;
        // The service offers the running build: no update dialog over the pages.
        service.settings().release["build_number"] = controller::RunningVersion{}.buildNumber;
        view.load(QStringLiteral("VoiceTypingApp"));
        views = std::make_unique<controller::NavigatorViews>(
            view.window(), view.items(), view.item(QStringLiteral("homeSlot")), view.navigator(),
            [](ui::Navigator&) -> QCoro::Task<bool> { co_return true; }, signIn.services(huaweiLogin, profile));
        run(store.savePrivacyConsentAccepted());
        run(store.saveMacosVoiceSetupGuideCompleted());
    }

    void TearDown() override {
        home.reset();
        views.reset();
        view.expectNoQmlWarnings();
        // Nothing secret reached a log line on any road.
        const std::string log = logs.allMessages();
        for (const std::string& secret : secrets)
            EXPECT_THAT(log, ::testing::Not(::testing::HasSubstr(secret))) << "logged: " << secret;
    }

    void startController(const QUrl& serviceBaseUrl) {
        home = std::make_unique<controller::VoiceTypingHome>(
            roadCollaborators(view, {store, link, *views, network, clipboard}, serviceBaseUrl));
        home->initState();
        ASSERT_TRUE(turnUntil([&] { return home->state().loaded; }));
        // The fake host has no input method set up: the guide's "稍后" leads on to the shell.
        views->dismissSetupGuide();
        ASSERT_TRUE(turnUntil([&] { return shellActions() != nullptr; })) << "the shell";
    }
    void startController() { startController(baseUrl); }

    template <typename T>
    T run(QCoro::Task<T> task) {
        return runOnWindow(view, std::move(task));
    }

    template <typename Predicate>
    bool turnUntil(Predicate done) {
        return testing::turnUntil(view, done);
    }

    ui::AppUiActionsInvoker* shellActions() {
        const QList<QQuickItem*> shown = view.item(QStringLiteral("homeSlot")).childItems();
        auto* model = shown.isEmpty() ? nullptr : qobject_cast<ui::ShellViewModel*>(
                                                      shown.front()->property("model").value<QObject*>());
        return model == nullptr ? nullptr : model->state()->actions();
    }

    // The shown item named `name` in the top route; null when there is none.
    QQuickItem* inTop(const char* name) {
        ui::Route* top = view.navigator().topRoute();
        return top == nullptr ? nullptr : findShownItem(*top->content(), QString::fromLatin1(name));
    }
    QQuickItem& shown(const char* name) {
        QQuickItem* item = inTop(name);
        if (item == nullptr) throw std::runtime_error(std::string("nothing shown named ") + name);
        return *item;
    }
    QString message() {
        QQuickItem* box = inTop("authMessage");
        return box == nullptr ? QString() : box->property("text").toString();
    }
    bool messageIsError() { return shown("authMessage").property("errorStyle").toBool(); }
    QString toast() {
        QQuickItem* toast = view.navigator().toast().activeItem();
        return toast == nullptr ? QString() : toast->property("message").toString();
    }
    base::Json lastBody(const char* path) {
        const auto requests = service.requestsTo(QString::fromLatin1(path));
        if (requests.empty()) return base::Json();
        return base::Json::parse(requests.back().body.toStdString());
    }

    orvane::testing::LogCapture logs;
    std::vector<std::string> secrets;
    orvane::testing::ViewHarness view;
    tools::ReferenceService service;
    QUrl baseUrl;
    QNetworkAccessManager network;
    orvane::testing::FreshPreferencesRoot preferencesRoot;
    prefs::FilePreferenceStore preferences{preferencesRoot.path()};
    LocalStoreMemory memory;
    LocalStore store{{.preferences = &preferences, .memory = &memory, .clock = &view.clock()}};
    channels::MessengerLink link;
    FakeHost host{link.host(), view.scheduler()};
    pasteboard::FakePasteboard clipboard;
    SignInStandIns signIn{view};
    // The quick sign-in's service and the platform the pages take themselves
    // for; a road sets them before SetUp.
    HuaweiLoginService* huaweiLogin = nullptr;
    ui::PlatformProfile profile;
    std::unique_ptr<controller::NavigatorViews> views;
    std::unique_ptr<controller::VoiceTypingHome> home;
};

}  // namespace orvane::app::testing
