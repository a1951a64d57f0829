// The setup guide page driven as the user drives it: its refresh, its
// completion, and the voice shortcuts' capture, confirmation, cancel, edit
// and deletion, with the host's answers and what is stored.
#include "tests/app/controller/host_event_scenario.h"

#include "app/services/store/local_store.h"

namespace orvane::app::testing {
namespace {

using namespace std::chrono_literals;
using channels::MethodResponse;
using channels::Value;
using channels::ValueMap;
using controller::HomePage;
using ::testing::ElementsAre;

constexpr std::int32_t kCommand = 0x100;
// With the modifiers below, this is the combination of control_option_space, the shortcut present
// from the start. Sending it again is how the tests make a duplicate.
constexpr std::int32_t kPresetKeyCode = 49;
constexpr std::int32_t kPresetModifiers = 6144;

// Builds what the host reports for a pressed key. A keyboard shortcut has mouseButton at -1, and
// so does the invalid map with keyCode -1 further down, which leaves it with neither a key nor a
// button.
Value keyboardMap(const std::string& label, std::int32_t keyCode, std::int32_t modifiers) {
    ValueMap map;
    map.set("label", label);
    map.set("triggerType", "keyboard");
    map.set("keyCode", keyCode);
    map.set("mouseButton", -1);
    map.set("modifiers", modifiers);
    return Value(std::move(map));
}

Value acceptedAnswer(const std::string& label, std::int32_t keyCode, std::int32_t modifiers) {
    Value answer = keyboardMap(label, keyCode, modifiers);
    // The map is copied out of the value so that the extra entry can be added. An answer is thus a
    // preview's map plus "accepted".
    ValueMap map = *answer.asMap();
    map.set("accepted", true);
    return Value(std::move(map));
}

// Drives the guide page through its own actions and looks at the result from three sides: the
// calls the host recorded, the setup state and the stored preferences. The helpers wait for an
// effect to arrive, because an action on the page returns before the host has answered.
class VoiceShortcutsTest : public HostEventScenario {
protected:
    // Adds the "flutter." prefix under which the values are stored, so the tests name keys without
    // it. Nothing stored comes back as an empty optional.
    std::optional<std::string> storedText(const std::string& key) {
        return preferences->text(kApplicationDomain, "flutter." + key);
    }
    // Not filtered, unlike a count of one method: an unexpected host call in between makes an
    // exact comparison fail.
    std::vector<std::string> hostMethodsSince(std::size_t from) const {
        std::vector<std::string> methods;
        for (std::size_t i = from; i < host->records().size(); ++i) methods.push_back(host->records()[i].method);
        return methods;
    }
    // Opens a capture from the page and waits until the host holds it.
    void beginCapture(const std::optional<std::string>& editing = std::nullopt) {
        if (editing)
            guide().editShortcut(*editing);
        else
            guide().addShortcut();
        // Waits on the host's side rather than on the page, so that a press() right after it meets
        // a capture that is really open.
        waitFor([&] { return host->captureOpen(); }, "the open capture");
    }
    // The user's combination during the open capture.
    void press(const std::string& label, std::int32_t keyCode, std::int32_t modifiers) {
        host->pushCapturePreview(label, keyCode, modifiers);
        // The wait ends when the label matches. Press a combination whose label differs from the
        // one shown, or it can end before the new preview has arrived.
        waitFor([&] { return state().setup.macosShortcutCaptureLabel() == label; }, "the preview");
    }
    std::optional<QString> lastErrorToast() const {
        // Searches from the newest toast backwards and skips ordinary notices. Errors from earlier
        // in the test are still found, so an empty result means there has been none at all.
        for (auto toast = views.toasts().rbegin(); toast != views.toasts().rend(); ++toast)
            if (toast->isError) return toast->text;
        return std::nullopt;
    }
};

TEST_F(VoiceShortcutsTest, CaptureThenConfirmSavesAndRegistersTheNewShortcut) {
    startAtTheGuide();
    // Taken once the guide is shown, so that start-up's own registration stays out of the exact
    // sequence checked below.
    const std::size_t from = host->records().size();
    beginCapture();
    EXPECT_EQ(guide().capturingShortcutId, "__new_macos_shortcut__") << "the capture dialog covers the page";
    press("⌘ K", 40, kCommand);
    // An assertion that stops the test, because a confirm without a candidate does nothing and the
    // wait after it would have nothing to wait for.
    ASSERT_TRUE(guide().captureAwaitsConfirmation);

    guide().confirmCapture();
    // The number covers the whole list, the preset and the new shortcut. The notice comes after
    // the registration, so the calls and stored values can be read at once.
    waitFor([&] { return toasted(QStringLiteral("已设置 2 个快捷键")); }, "the registration notice");
    // The order is part of the rule: the host is asked to commit the capture before the new list
    // is registered with it.
    EXPECT_THAT(hostMethodsSince(from), ElementsAre("captureVoiceShortcut", "commitShortcutCapture",
                                                    "registerVoiceShortcuts"));
    const base::Json registered = host->recordsOf("registerVoiceShortcuts").back().arguments["shortcuts"];
    ASSERT_EQ(registered.size(), 2u);
    EXPECT_EQ(registered[0]["id"], "control_option_space");
    EXPECT_EQ(registered[1]["keyCode"], 40);
    EXPECT_EQ(registered[1]["modifiers"], kCommand);
    // The id is made during the capture, so the test can fix its prefix but not its value. The
    // value is kept and compared with the stored list.
    const std::string newId = registered[1]["id"].get<std::string>();
    EXPECT_TRUE(newId.starts_with("custom_")) << newId;

    // The fallback "[]" keeps the parser from throwing when nothing was stored; the case then
    // fails on the size instead.
    const auto list = base::Json::parse(storedText("macos_voice_shortcut_configs").value_or("[]"));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1]["id"], newId);
    EXPECT_EQ(list[1]["custom"], true);
    // The two single-shortcut keys go on describing the first entry of the list. Adding a second
    // shortcut must leave both at control_option_space.
    EXPECT_EQ(base::Json::parse(storedText("macos_voice_shortcut_config").value_or("{}"))["id"], "control_option_space");
    EXPECT_EQ(storedText("macos_voice_shortcut_preset"), "control_option_space");
    // Once confirmed, the capture leaves nothing behind: no edited id, no candidate, and a list
    // the host has registered.
    EXPECT_FALSE(state().setup.editingMacosVoiceShortcutId());
    EXPECT_FALSE(state().setup.capturedMacosVoiceShortcut());
    EXPECT_TRUE(state().setup.macosVoiceShortcutsRegistered());
    EXPECT_EQ(guide().shortcuts.size(), 2u);
}

TEST_F(VoiceShortcutsTest, ACancelShowsNoNoticeAndACommitAnsweredFalseKeepsTheDialogOpen) {
    startAtTheGuide();
    beginCapture();
    guide().cancelCapture();
    waitFor([&] { return !state().setup.editingMacosVoiceShortcutId(); }, "the cleared capture");
    // The state is cleared first, and the host's answer to the ended capture may still be on its
    // way. A wrong notice would come with that answer, so the checks wait for it.
    settle();
    EXPECT_FALSE(host->captureOpen());
    EXPECT_FALSE(lastErrorToast()) << "the host's cancel message says 取消";
    EXPECT_FALSE(state().appError);

    beginCapture();
    press("⌘ J", 38, kCommand);
    // Scripted after the preview, so a candidate exists and the confirm gets as far as the host,
    // which then says no.
    host->macosShortcuts.script("commitShortcutCapture", MethodResponse::success(Value(false)));
    guide().confirmCapture();
    waitFor([&] { return lastErrorToast().has_value(); }, "the notice");
    EXPECT_EQ(lastErrorToast(), QStringLiteral("快捷键尚未录入，请重新按下快捷键"));
    // A refused commit keeps the edited id and the candidate and adds nothing to the list, so the
    // user can press again in the same dialog.
    EXPECT_EQ(state().setup.editingMacosVoiceShortcutId(), "__new_macos_shortcut__");
    EXPECT_TRUE(state().setup.capturedMacosVoiceShortcut());
    EXPECT_EQ(state().setup.macosVoiceShortcuts().size(), 1u);
    guide().cancelCapture();
    waitFor([&] { return !host->captureOpen(); }, "the end of the capture");
}

TEST_F(VoiceShortcutsTest, AConfirmWithoutACandidateAsksTheHostNothing) {
    startAtTheGuide();
    beginCapture();
    const int commits = host->count("commitShortcutCapture");
    guide().confirmCapture();
    // There is no effect to wait for when nothing should happen, so the pending work is run off
    // before the count is compared.
    settle();
    EXPECT_EQ(host->count("commitShortcutCapture"), commits);
    guide().cancelCapture();
    waitFor([&] { return !host->captureOpen(); }, "the end of the capture");
}

// Previews: a stored combination is refused with a notice, the edited
// shortcut's own combination is not, and a map without a valid shortcut
// fails the call and changes nothing.
TEST_F(VoiceShortcutsTest, PreviewsCheckForDuplicatesAndRefuseInvalidMaps) {
    startAtTheGuide();
    beginCapture();
    // Sent directly instead of through press(), because here the answer given back to the host
    // matters as well as the state.
    const MethodResponse duplicate = capturePreview(keyboardMap("⌃⌥ Space", kPresetKeyCode, kPresetModifiers));
    // A duplicate is an answered call, not a failed one. The page shows its label, but there is no
    // candidate to confirm.
    EXPECT_EQ(duplicate.value()->asBool(), true);
    EXPECT_EQ(state().setup.macosShortcutCaptureLabel(), "⌃⌥ Space");
    EXPECT_FALSE(state().setup.capturedMacosVoiceShortcut());
    EXPECT_EQ(lastErrorToast(), QStringLiteral("这个快捷键已经存在，请继续按新的组合"));

    press("⌘ K", 40, kCommand);
    ASSERT_TRUE(state().setup.capturedMacosVoiceShortcut());
    const std::string candidateId = state().setup.capturedMacosVoiceShortcut()->id;
    EXPECT_TRUE(candidateId.starts_with("custom_"));
    // Three ways to be invalid: an empty label, a key code of -1 with no mouse button either, and
    // a label with nothing else.
    for (const Value& invalid : {keyboardMap("", 40, kCommand), keyboardMap("⌘ ?", -1, kCommand),
                                 controller::mapOf("label", Value(std::string("⌘ L")))}) {
        const MethodResponse failed = capturePreview(invalid);
        ASSERT_TRUE(failed.isError()) << channels::debugText(invalid);
        EXPECT_EQ(failed.error()->message, "Invalid macOS shortcut capture result");
        // The error leaves the last good preview in place: still "⌘ K" with key code 40, and not
        // the "⌘ L" of the rejected map.
        EXPECT_EQ(state().setup.macosShortcutCaptureLabel(), "⌘ K");
        EXPECT_EQ(state().setup.capturedMacosVoiceShortcut()->keyCode, 40);
    }
    guide().cancelCapture();
    waitFor([&] { return !state().setup.editingMacosVoiceShortcutId(); }, "the end of the capture");

    // Editing the primary: its own combination is not a duplicate and keeps its id.
    beginCapture(std::string("control_option_space"));
    // The same combination was refused above during a new capture. Now it belongs to the shortcut
    // being edited, so it becomes the candidate and takes over that id instead of a new custom_
    // one.
    press("⌃⌥ Space", kPresetKeyCode, kPresetModifiers);
    ASSERT_TRUE(state().setup.capturedMacosVoiceShortcut());
    EXPECT_EQ(state().setup.capturedMacosVoiceShortcut()->id, "control_option_space");
    guide().cancelCapture();
    waitFor([&] { return !host->captureOpen(); }, "the end of the capture");
}

// The capture's own answer: accepted unless "accepted" is false; a stored
// combination other than the edited one is refused.
struct AnswerCase {
    const char* name;
    std::optional<std::string> editing;  // none: a new shortcut
    // A plain function pointer, so the value is built when the case runs. The lambdas in the table
    // convert to it because they capture nothing.
    Value (*answer)();
    std::optional<std::int64_t> candidateKeyCode;  // none: the capture ends
    // Compared with the newest error toast as it stands, so an empty value demands that no error
    // was shown.
    std::optional<QString> notice;
};

class CaptureAnswerTest : public VoiceShortcutsTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(CaptureAnswerTest, EndsOrWaitsForConfirmation) {
    const AnswerCase& c = GetParam();
    startAtTheGuide();
    // The answer is set before the capture starts, so the capture call returns it straight away.
    // For that reason the case waits for the call to be recorded instead of using beginCapture(),
    // which waits for a capture held open.
    host->macosShortcuts.script("captureVoiceShortcut", MethodResponse::success(c.answer()));
    if (c.editing)
        guide().editShortcut(*c.editing);
    else
        guide().addShortcut();
    waitFor([&] { return host->count("captureVoiceShortcut") == 1; }, "the capture call");
    // The call has been recorded, but its answer may not have reached the state yet.
    settle();
    if (c.candidateKeyCode) {
        ASSERT_TRUE(state().setup.capturedMacosVoiceShortcut());
        EXPECT_EQ(state().setup.capturedMacosVoiceShortcut()->keyCode, *c.candidateKeyCode);
        // The label comes from the candidate itself, since no preview has set one in these cases.
        EXPECT_EQ(state().setup.macosShortcutCaptureLabel(), state().setup.capturedMacosVoiceShortcut()->label);
        EXPECT_TRUE(state().setup.editingMacosVoiceShortcutId());
    } else {
        EXPECT_FALSE(state().setup.editingMacosVoiceShortcutId());
        EXPECT_FALSE(state().setup.capturedMacosVoiceShortcut());
    }
    EXPECT_EQ(lastErrorToast(), c.notice);
    // Holds for accepted answers too: the candidate waits in the capture, and the list still has
    // just the preset.
    EXPECT_EQ(state().setup.macosVoiceShortcuts().size(), 1u) << "nothing is saved before a confirm";
}

INSTANTIATE_TEST_SUITE_P(
    Answers, CaptureAnswerTest,
    ::testing::Values(
        AnswerCase{"new_combination", std::nullopt, [] { return acceptedAnswer("⌘ K", 40, kCommand); }, 40, std::nullopt},
        AnswerCase{"duplicate_of_the_primary", std::nullopt,
                   [] { return acceptedAnswer("⌃⌥ Space", kPresetKeyCode, kPresetModifiers); }, std::nullopt,
                   QStringLiteral("这个快捷键已经存在")},
        AnswerCase{"the_edited_shortcuts_own_combination", std::string("control_option_space"),
                   [] { return acceptedAnswer("⌃⌥ Space", kPresetKeyCode, kPresetModifiers); }, kPresetKeyCode,
                   std::nullopt},
        AnswerCase{"refused_with_a_message", std::nullopt,
                   [] {
                       ValueMap refused;
                       refused.set("accepted", false);
                       // A reason given by the host is shown word for word. The next case, without
                       // one, falls back to a general notice.
                       refused.set("message", "请先开启辅助功能权限，再录入快捷键");
                       return Value(std::move(refused));
                   },
                   std::nullopt, QStringLiteral("请先开启辅助功能权限，再录入快捷键")},
        AnswerCase{"refused_without_a_message", std::nullopt,
                   [] { return controller::mapOf("accepted", Value(false)); }, std::nullopt,
                   QStringLiteral("快捷键不可用")},
        AnswerCase{"refused_as_cancelled", std::nullopt,
                   [] {
                       ValueMap refused;
                       refused.set("accepted", false);
                       // Refused like the cases above, but the message reports a cancel, so the
                       // capture ends without an error toast.
                       refused.set("message", "已取消快捷键录入");
                       return Value(std::move(refused));
                   },
                   std::nullopt, std::nullopt},
        AnswerCase{"nothing_answered", std::nullopt, [] { return Value(); }, std::nullopt,
                   QStringLiteral("快捷键录入失败，请再试一次")},
        AnswerCase{"accepted_as_text", std::nullopt,
                   [] {
                       Value answer = acceptedAnswer("⌘ K", 40, kCommand);
                       ValueMap map = *answer.asMap();
                       // Text is not the boolean false, so the answer is taken as accepted and key
                       // code 40 becomes the candidate.
                       map.set("accepted", "false");  // only the boolean false refuses
                       return Value(std::move(map));
                   },
                   40, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VoiceShortcutsTest, DeletingThePrimaryIsRefusedAndDeletingAnotherSavesAndRegistersSilently) {
    startAtTheGuide();
    beginCapture();
    press("⌘ K", 40, kCommand);
    guide().confirmCapture();
    const controller::SetupState& setup = state().setup;
    // Both conditions are needed: the list grows to two as soon as it is confirmed, while the
    // registered flag returns with the host's answer.
    waitFor([&] { return setup.macosVoiceShortcuts().size() == 2 && setup.macosVoiceShortcutsRegistered(); },
            "the second shortcut");
    // Read from the state, because the id was generated during the capture.
    const std::string custom = state().setup.macosVoiceShortcuts()[1].id;

    guide().deleteShortcut("control_option_space");
    waitFor([&] { return lastErrorToast() == QStringLiteral("默认快捷键不能删除，可以点编辑更换"); }, "the refusal");
    // The refusal must leave both shortcuts in place, not just show the notice.
    EXPECT_EQ(state().setup.macosVoiceShortcuts().size(), 2u);

    // Counted just before the deletion, so that the checks below see its effect alone.
    const int registrations = host->count("registerVoiceShortcuts");
    const std::size_t toasts = views.toasts().size();
    guide().deleteShortcut(custom);
    waitFor([&] { return toasted(QStringLiteral("快捷键已删除")); }, "the deletion");
    // One toast more, for the deletion. The next line shows that the shorter list was nevertheless
    // registered again, so that registration ran without a notice of its own.
    EXPECT_EQ(views.toasts().size(), toasts + 1) << "the registration says nothing";
    EXPECT_EQ(host->count("registerVoiceShortcuts"), registrations + 1);
    ASSERT_EQ(state().setup.macosVoiceShortcuts().size(), 1u);
    EXPECT_EQ(state().setup.macosVoiceShortcuts()[0].id, "control_option_space");
    // The stored list has to shrink along with the state, or the deleted shortcut would come back
    // at the next start.
    EXPECT_EQ(base::Json::parse(storedText("macos_voice_shortcut_configs").value_or("[]")).size(), 1u);

    const std::size_t quiet = views.toasts().size();
    // An id that is not in the list brings neither a refusal nor a deletion notice.
    guide().deleteShortcut("custom_missing");
    settle();
    EXPECT_EQ(views.toasts().size(), quiet) << "an unknown id does nothing";
}

// The registration's answer after a confirm, with its notices.
struct RegistrationCase {
    // Each row gives the host's answer for a list of two shortcuts, with the notice it leads to
    // and the resulting flag.
    const char* name;
    Value (*answer)();
    QString notice;
    bool registered;
};

class RegistrationNoticeTest : public VoiceShortcutsTest, public ::testing::WithParamInterface<RegistrationCase> {};

TEST_P(RegistrationNoticeTest, FollowsTheAnswer) {
    const RegistrationCase& c = GetParam();
    startAtTheGuide();
    beginCapture();
    press("⌘ K", 40, kCommand);
    // Scripted this late so that start-up's registration gets the host's usual answer and the
    // confirm's registration gets this one.
    host->macosShortcuts.script("registerVoiceShortcuts", MethodResponse::success(c.answer()));
    const std::size_t toasts = views.toasts().size();
    guide().confirmCapture();
    // Any new toast ends the wait, so a wrong notice fails the comparison below instead of running
    // into a timeout.
    waitFor([&] { return views.toasts().size() > toasts; }, "the notice");
    EXPECT_EQ(views.toasts().back().text, c.notice);
    // The toast is an error exactly when the list did not count as registered.
    EXPECT_EQ(views.toasts().back().isError, !c.registered);
    EXPECT_EQ(state().setup.macosVoiceShortcutsRegistered(), c.registered);
    // A refused registration does not undo the confirm: both shortcuts stay, so the user can
    // change the one in conflict.
    EXPECT_EQ(state().setup.macosVoiceShortcuts().size(), 2u) << "the confirmed list stays";
}

// Returns the map rather than a finished value, so a case can still add a count before wrapping
// it.
ValueMap registrationAnswer(bool registered) {
    ValueMap answer;
    answer.set("registered", registered);
    return answer;
}

INSTANTIATE_TEST_SUITE_P(
    Answers, RegistrationNoticeTest,
    ::testing::Values(
        RegistrationCase{"without_a_count", [] { return Value(registrationAnswer(true)); },
                         QStringLiteral("已设置 1 个快捷键"), true},
        RegistrationCase{"count_not_an_integer",
                         [] {
                             ValueMap answer = registrationAnswer(true);
                             // The answer says registered, but 1.5 is no integer count, so the
                             // whole answer is treated as a failure with the general notice.
                             answer.set("registeredCount", 1.5);
                             return Value(std::move(answer));
                         },
                         QStringLiteral("快捷键注册失败，请稍后再试"), false},
        RegistrationCase{"none_registered",
                         [] {
                             ValueMap answer = registrationAnswer(false);
                             // A count of 0 asks for another combination. The next case counts 1
                             // of the two sent, which is reported as a partial failure; both leave
                             // the list unregistered.
                             answer.set("registeredCount", 0);
                             return Value(std::move(answer));
                         },
                         QStringLiteral("快捷键注册失败，请换一个组合"), false},
        RegistrationCase{"some_registered",
                         [] {
                             ValueMap answer = registrationAnswer(false);
                             answer.set("registeredCount", 1);
                             return Value(std::move(answer));
                         },
                         QStringLiteral("部分快捷键注册失败，请调整冲突的组合键"), false}),
    [](const auto& info) { return std::string(info.param.name); });

// Completion needs accessibility and a registered shortcut; neither missing
// one stores anything.
struct CompletionCase {
    const char* name;
    bool accessibility;
    // Makes the host refuse the registrations from start-up onwards, so the shortcut is still
    // unregistered when the guide is completed.
    bool registrationFails;
    std::optional<QString> errorNotice;  // none: completed
};

class GuideCompletionTest : public VoiceShortcutsTest, public ::testing::WithParamInterface<CompletionCase> {};

TEST_P(GuideCompletionTest, CompletesOnlyWhenReady) {
    const CompletionCase& c = GetParam();
    // The steps are spelled out here because the grant and the scripted refusal have to be in
    // place before launch(), whose start-up already registers the shortcuts.
    storeConsent();
    host->accessibilityGranted = c.accessibility;
    if (c.registrationFails)
        host->macosShortcuts.script("registerVoiceShortcuts", MethodResponse::success(Value(registrationAnswer(false))));
    launch();
    waitFor([&] { return guideShown(); }, "the guide");
    EXPECT_EQ(guide().accessibilityGranted, c.accessibility);
    // Checked first, so that finding the timer stopped or still running later says something about
    // the completion.
    ASSERT_TRUE(home->setupGuide().macosSetupRefreshTimer().isActive());
    // Counted after start-up, whose own registration is not part of what complete() does.
    const int registrations = host->count("registerVoiceShortcuts");
    guide().complete();
    if (c.errorNotice) {
        waitFor([&] { return lastErrorToast().has_value(); }, "the notice");
        EXPECT_EQ(lastErrorToast(), c.errorNotice);
        EXPECT_TRUE(guideShown());
        EXPECT_TRUE(home->setupGuide().macosSetupRefreshTimer().isActive());
        // Neither the completed mark nor the shown version may be stored after a refusal, or the
        // guide would count as done.
        EXPECT_FALSE(run(store->loadMacosVoiceSetupGuideCompleted()));
        EXPECT_FALSE(storedText("macos_voice_setup_guide_shown_version"));
        // Accessibility is checked first: without it no registration is tried. With it, and with
        // the shortcut unregistered, complete() tries once more and then reports the failure.
        EXPECT_EQ(host->count("registerVoiceShortcuts"), registrations + (c.accessibility ? 1 : 0));
        return;
    }
    waitFor([&] { return toasted(QStringLiteral("Mac 快捷键和自动上屏已就绪")); }, "the completion");
    EXPECT_EQ(views.home()->page, HomePage::shell);
    EXPECT_TRUE(run(store->loadMacosVoiceSetupGuideCompleted()));
    EXPECT_EQ(storedText("macos_voice_setup_guide_shown_version"), "1.0.12+43");
    EXPECT_EQ(host->count("registerVoiceShortcuts"), registrations) << "already registered at start-up";
    // The refresh stops with the guide hidden.
    EXPECT_FALSE(home->setupGuide().macosSetupRefreshTimer().isActive());
    const int reads = host->count("isInputMethodInstalled");
    // Three seconds in steps of one would bring three more reads if the refresh were still
    // running, since it reads once a second.
    advance(3s, 1s);
    EXPECT_EQ(host->count("isInputMethodInstalled"), reads);
}

// A row without an error notice expects completion. The other two each lack one requirement, so
// each refusal can be told by its own notice.
INSTANTIATE_TEST_SUITE_P(Cases, GuideCompletionTest,
                         ::testing::Values(CompletionCase{"ready", true, false, std::nullopt},
                                           CompletionCase{"without_accessibility", false, false,
                                                          QStringLiteral("请先开启辅助功能权限，开启后才能自动上屏")},
                                           CompletionCase{"registration_failing", true, true,
                                                          QStringLiteral("请先设置可用的快捷键")}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VoiceShortcutsTest, TheSettingsEntryShowsTheGuideWithItsRefreshWhichStopsOnceItIsHidden) {
    startAtTheShell();
    settle();
    // Taken after settle(), so the preparations of start-up are already in the number.
    const int preparations = host->count("prepareInputMethod");
    // Set before the guide is opened, because opening it starts the preparation that must find the
    // input method gone.
    host->inputMethodInstalled = false;  // removed meanwhile: the preparation installs it again
    views.home()->actions.openInputMethodSetup();
    waitFor([&] { return guideShown(); }, "the guide");
    settle();  // the show's own reads and the input method's preparation
    EXPECT_GT(host->count("prepareInputMethod"), preparations) << "the input method is prepared";
    // Counting starts after the preparation has settled. Its own status polls would otherwise mix
    // with the refresh's reads and spoil the exact number.
    const int reads = host->count("isInputMethodInstalled");
    advance(3s, 1s);
    // Three steps of one second give three reads. A second refresh running alongside would double
    // that.
    EXPECT_EQ(host->count("isInputMethodInstalled") - reads, 3) << "one read a second";
    guide().complete();
    waitFor([&] { return views.home()->page == HomePage::shell; }, "the shell");
    // Read once the shell is shown, so a last read made while the guide was closing is not taken
    // for a running refresh.
    const int after = host->count("isInputMethodInstalled");
    advance(3s, 1s);
    EXPECT_EQ(host->count("isInputMethodInstalled"), after);
}

}  // namespace
}  // namespace orvane::app::testing
