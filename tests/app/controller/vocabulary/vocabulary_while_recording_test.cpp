// The vocabulary editors stay shut while a recording runs.
#include "tests/app/controller/dictation_scenario.h"

#include <gmock/gmock.h>

namespace orvane::app::testing {
namespace {

using controller::ViewKind;

// Four entry points are tried, adding and editing for both terms and phrases, because each has to
// refuse on its own before it opens an editor.
TEST_F(DictationRoadTest, TheTermAndPhraseEditorsAreRefusedWhileRecording) {
    prepareSignedIn();
    run(store->saveCustomPhraseEntries({{"甲", "jia"}}));
    launch();
    const auto start = pressShortcut();
    waitForReply(start, "the start's reply");
    ASSERT_TRUE(state().dictation.recording()) << state().voicePrompt;
    // The recording's start may have raised toasts already, so the refusals are counted from here.
    const std::size_t toastsBefore = views.toasts().size();

    views.home()->actions.addDictionaryTerm();
    views.home()->actions.editDictionaryTerm({"张三", ""});
    views.home()->keyboardActions.addPhrase();
    views.home()->keyboardActions.editPhrase(QStringLiteral("甲"));
    // Waiting for all four toasts also ensures that each callback has run before the absence of
    // editors is checked.
    waitFor([&] { return views.toasts().size() == toastsBefore + 4; }, "four refusals");
    for (std::size_t i = toastsBefore; i < views.toasts().size(); ++i)
        EXPECT_EQ(views.toasts()[i].text, QStringLiteral("请先结束当前录音"));
    EXPECT_EQ(views.presentedCount(ViewKind::dictionaryTermEditor), 0);
    EXPECT_EQ(views.presentedCount(ViewKind::customPhraseEditor), 0);

    // The second press of the shortcut ends the recording, so the test does not finish with one
    // still running.
    const auto finish = pressShortcut();
    waitForReply(finish, "the finish's reply");
}

}  // namespace
}  // namespace orvane::app::testing
