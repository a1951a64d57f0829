// What the road tests on the production views share: the controller's
// collaborators around a harness's window, and turning its loop until a
// condition holds.
#pragma once

#include "app/controller/views/navigator_views.h"
#include "app/controller/voice_typing_home.h"
#include "app/ui/pages/legal_page_opener.h"
#include "platform/channels/messenger_link.h"
#include "platform/pasteboard/pasteboard.h"
#include "platform/text_input/recording_text_input.h"
#include "platform/web_view/recording_web_view.h"
#include "tests/support/view/awaited.h"
#include "tests/support/view/view_harness.h"

#include <QNetworkAccessManager>
#include <QQuickItem>
#include <QUrl>

#include <gtest/gtest.h>

#include <chrono>
#include <exception>
#include <type_traits>

namespace orvane::app::testing {

struct RoadParts {
    LocalStore& store;
    channels::MessengerLink& link;
    controller::ControllerViews& views;
    QNetworkAccessManager& network;
    pasteboard::Pasteboard& clipboard;
};

inline controller::ControllerCollaborators roadCollaborators(orvane::testing::ViewHarness& view, RoadParts parts,
                                                             const QUrl& serviceBaseUrl) {
    return {
        .store = parts.store,
        .messenger = parts.link.application(),
        .views = parts.views,
        .scheduler = view.scheduler(),
        .network = parts.network,
        .facts = {.platformName = "macos", .hostName = "studio-mac", .osVersionText = "23.5.0", .home = "/tmp"},
        .serviceBaseUrl = serviceBaseUrl.toString().toStdString(),
        .clipboard = &parts.clipboard,
    };
}

// What the sign-in pages use on a harness's window, each recording what it
// is asked: the legal pages' web views and the keyboard requests.
struct SignInStandIns {
    explicit SignInStandIns(orvane::testing::ViewHarness& view)
        : textInput(view.clock()), legalPages(view.navigator(), webViews) {}

    controller::SignInPageServices services(HuaweiLoginService* huaweiLogin = nullptr, ui::PlatformProfile profile = {}) {
        return {.legalPages = legalPages, .textInput = textInput, .huaweiLogin = huaweiLogin, .profile = profile};
    }

    web_view::RecordingWebViewPlatform webViews;
    text_input::RecordingTextInput textInput;
    ui::LegalPageOpener legalPages;
};

// Turns the loop (and draws frames) until `done` holds or 5 s pass.
template <typename Predicate>
bool turnUntil(orvane::testing::ViewHarness& view, Predicate done) {
    using namespace std::chrono_literals;
    const auto giveUpAt = std::chrono::steady_clock::now() + 5s;
    while (!done() && std::chrono::steady_clock::now() < giveUpAt) {
        view.processEvents();
        view.stepAnimations(20ms);
    }
    return done();
}

// Runs `task` to its end on the harness's loop; its failure rethrown.
template <typename T>
T runOnWindow(orvane::testing::ViewHarness& view, QCoro::Task<T> task) {
    auto awaited = orvane::testing::startAwaiting(std::move(task));
    EXPECT_TRUE(turnUntil(view, [&] { return awaited->finished(); }));
    if (awaited->error) std::rethrow_exception(awaited->error);
    if constexpr (!std::is_void_v<T>) return *awaited->value;
}

// The visible item named `name` at or below `item`; null when there is none.
inline QQuickItem* findShownItem(QQuickItem& item, const QString& name) {
    if (item.objectName() == name && item.isVisible()) return &item;
    for (QQuickItem* child : item.childItems()) {
        if (QQuickItem* found = findShownItem(*child, name)) return found;
    }
    return nullptr;
}

}  // namespace orvane::app::testing
