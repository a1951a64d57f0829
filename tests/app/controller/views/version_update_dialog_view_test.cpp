// The update dialog through the production views: what it shows for an
// in-app update and for a forced release, which buttons close it, and that a
// forced one ignores the barrier and Escape. Screenshots of each.
#include "app/controller/views/navigator_views.h"
#include "app/controller/startup/version_update_prompt.h"
#include "app/ui/route.h"
#include "base/qt/detach.h"
#include "tests/app/controller/road_view_support.h"
#include "tests/support/view/view_harness.h"

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include <chrono>

namespace orvane::app::testing {
namespace {

using namespace std::chrono_literals;

class VersionUpdateDialogViewTest : public ::testing::Test {
protected:
    // The window must be loaded first, because NavigatorViews is built from its window, its
    // homeSlot item and its navigator.
    void SetUp() override {
        view.load(QStringLiteral("VoiceTypingApp"));
        views = std::make_unique<controller::NavigatorViews>(
            view.window(), view.items(), view.item(QStringLiteral("homeSlot")), view.navigator(),
            [](ui::Navigator&) -> QCoro::Task<bool> { co_return false; }, signIn.services());
    }

    void TearDown() override {
        // The views go before the warning check, so that a QML warning raised while they are torn
        // down is still caught.
        views.reset();
        view.expectNoQmlWarnings();
    }

    // Shows the dialog for `release`; each press is counted and answered as
    // the controller does (close unless forced with a download).
    void show(const base::Json& release, bool forced) {
        VersionCheckResult result;
        result.updateAvailable = true;
        result.forceUpdate = forced;
        result.version = AppVersionInfo::fromJson(release);
        const controller::VersionUpdatePrompt prompt = controller::VersionUpdatePrompt::from(result, *result.version);
        controller::VersionUpdateDialogRequest request = prompt.dialogRequest();
        // Copied out of the prompt because the press handlers below run after show has returned,
        // when the local prompt is gone.
        const bool dismissible = prompt.dismissible;
        request.primary = [this, dismissible]() -> QCoro::Task<bool> {
            ++primaryPresses;
            co_return dismissible;
        };
        // Without a secondary action the button is hidden, which the forced test checks.
        if (dismissible)
            request.secondary = [this]() -> QCoro::Task<bool> {
                ++secondaryPresses;
                co_return true;
            };
        closed = false;
        // present does not finish until the dialog closes, so it runs detached and closed turns
        // true after it. The lambda takes the fixture and the request as parameters instead of
        // capturing them: parameters live in the coroutine's frame, while captures would die with
        // the temporary lambda at the first suspension.
        base::detach([](VersionUpdateDialogViewTest& test,
                        controller::VersionUpdateDialogRequest shown) -> QCoro::Task<> {
            co_await test.views->present(std::move(shown));
            test.closed = true;
        }(*this, std::move(request)));
        settle();
    }

    void settle() {
        // Twenty turns of 20 ms move the animations on by 400 ms, and events are handled before
        // each step so that queued work can start the next animation.
        for (int turn = 0; turn < 20; ++turn) {
            view.processEvents();
            view.stepAnimations(20ms);
        }
    }

    // Searches the content of the top route by object name, at any depth. With no route open it
    // gives null, so tests assert the primary button before they dereference anything.
    QQuickItem* inDialog(const char* name) {
        ui::Route* top = view.navigator().topRoute();
        return top == nullptr || top->content() == nullptr
                   ? nullptr
                   : top->content()->findChild<QQuickItem*>(QString::fromLatin1(name));
    }

    // A hidden item and a missing one both read as an empty string, so an empty result does not
    // tell which of the two it was.
    QString textOf(const char* name) {
        QQuickItem* item = inDialog(name);
        return item != nullptr && item->isVisible() ? item->property("text").toString() : QString();
    }

    // The order of these members matters: signIn is built from view, and views from both, so
    // destruction in reverse order keeps what each one uses alive.
    orvane::testing::ViewHarness view{{.windowSize = {1120, 760}}};
    SignInStandIns signIn{view};
    std::unique_ptr<controller::NavigatorViews> views;
    int primaryPresses = 0;
    int secondaryPresses = 0;
    bool closed = false;
};

// Keys in `changes` overwrite the defaults and none is removed, so a test stands for a missing
// field with an empty string.
base::Json releaseWith(const base::Json& changes) {
    base::Json release{{"name", "Orvane 1.0.13"},
                       {"version", "1.0.13"},
                       {"build_number", "44"},
                       {"release_notes", "修复已知问题，提升识别速度。"},
                       {"download_url", "https://downloads.invalid/orvane-1.0.13.dmg"},
                       {"macos_ed_signature", "c2lnbmF0dXJl"},
                       {"macos_file_size", 1048576}};
    for (const auto& [key, value] : changes.items()) release[key] = value;
    return release;
}

TEST_F(VersionUpdateDialogViewTest, AnInAppUpdateShowsItsNoteAndLaterCloses) {
    show(releaseWith(base::Json::object()), false);
    ASSERT_NE(inDialog("dialogPrimaryButton"), nullptr) << "no update dialog";
    EXPECT_EQ(textOf("dialogTitle"), QStringLiteral("发现新版本"));
    // The heading is the release's name, then its version and build number joined by a plus:
    // 1.0.13 and 44 give 1.0.13+44.
    EXPECT_EQ(textOf("updateHeading"), QStringLiteral("Orvane 1.0.13 · 1.0.13+44"));
    EXPECT_EQ(textOf("updateReleaseNotes"), QStringLiteral("修复已知问题，提升识别速度。"));
    EXPECT_TRUE(textOf("updateInAppNote").startsWith(QStringLiteral("更新会在应用内下载并校验")));
    EXPECT_EQ(textOf("updateMissingDownload"), QString());
    EXPECT_EQ(view.accessibleName(*inDialog("dialogPrimaryButton")), QStringLiteral("应用内更新"));
    EXPECT_EQ(view.accessibleName(*inDialog("dialogSecondaryButton")), QStringLiteral("稍后"));
    view.saveScreenshots("in-app");

    view.click(*inDialog("dialogSecondaryButton"));
    settle();
    EXPECT_EQ(secondaryPresses, 1);
    EXPECT_TRUE(closed);
    EXPECT_EQ(view.navigator().topRoute(), nullptr);
}

TEST_F(VersionUpdateDialogViewTest, AForcedReleaseWithADownloadStaysOpen) {
    // Differs from the release above in two ways: it is forced, and it has no signature while the
    // download address stays.
    show(releaseWith({{"macos_ed_signature", ""}}), true);
    ASSERT_NE(inDialog("dialogPrimaryButton"), nullptr) << "no update dialog";
    EXPECT_EQ(textOf("dialogTitle"), QStringLiteral("需要更新后继续使用"));
    // The button still exists as an item and is just not visible, so the lookup here does not give
    // null.
    EXPECT_FALSE(inDialog("dialogSecondaryButton")->isVisible()) << "no 稍后";
    EXPECT_EQ(view.accessibleName(*inDialog("dialogPrimaryButton")), QStringLiteral("立即更新"));
    view.saveScreenshots("forced");

    // Both attempts to dismiss come before the click: had either closed the dialog, the button
    // could no longer be found and pressed.
    view.pressKey(Qt::Key_Escape);
    view.navigator().topRoute()->dismiss();  // the barrier's tap
    settle();
    view.click(*inDialog("dialogPrimaryButton"));
    settle();
    EXPECT_EQ(primaryPresses, 1);
    EXPECT_FALSE(closed) << "neither Escape, the barrier nor the primary closes it";
    ASSERT_NE(view.navigator().topRoute(), nullptr);
    // This route ignores dismiss, so it is ended with closeWithNone. The coroutine started by show
    // still waits on it and holds a reference to this fixture, so it has to finish before the test
    // ends.
    view.navigator().topRoute()->closeWithNone();  // teardown
    settle();
}

TEST_F(VersionUpdateDialogViewTest, WithoutADownloadThePrimaryIsDisabledAndTheBarrierCloses) {
    show(releaseWith({{"macos_ed_signature", ""}, {"download_url", ""}}), true);
    ASSERT_NE(inDialog("dialogPrimaryButton"), nullptr) << "no update dialog";
    EXPECT_EQ(textOf("updateMissingDownload"), QStringLiteral("后台还没有填写下载地址。"));
    EXPECT_FALSE(inDialog("dialogPrimaryButton")->isEnabled());
    view.saveScreenshots("no-download");
    view.click(*inDialog("dialogPrimaryButton"));
    settle();
    // The press handler counts before it answers, so zero means the disabled button never reached
    // it, and the closing below is Escape's doing.
    EXPECT_EQ(primaryPresses, 0);
    view.pressKey(Qt::Key_Escape);
    settle();
    EXPECT_TRUE(closed) << "a forced release without a download can be dismissed";
}

}  // namespace
}  // namespace orvane::app::testing
