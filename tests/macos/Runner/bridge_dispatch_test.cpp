// The bridge's construction and teardown orders and its dispatch, driven
// over the channels as the library calls them.
#include "platform/channels/host_channel_catalogue.h"
#include "platform/channels/method_response.h"
#include "tests/macos/Runner/host_fixture.h"

#include <gmock/gmock.h>

namespace orvane::host::testing {
namespace {

using channels::MethodResponse;
using channels::Value;
using channels::ValueList;
using channels::ValueMap;
using ::testing::ElementsAre;

// Drives a started bridge from the library's end of the four channels and checks two things for a
// call: its answer and the component calls it caused. The recording components append to one
// shared log in the order they are called, so a test that wants the effect of a single step clears
// the log just before it. Events the bridge sends, and answers to calls left open, are read only
// after the queued events have been delivered. Each test starts its own bridge first, and two
// tests destroy it to check what teardown leaves behind.
enum class Channel { inputMethod, shortcuts, launchIntent, clipboard };

// One call and its whole expected effect. An empty componentCalls is a check too: the call must
// log nothing. The answer is the bare value, which the test wraps in a success response before
// comparing.
struct DispatchRow {
    Channel channel;
    std::string method;
    Value arguments;
    CallLog componentCalls;  // what this call alone logs
    Value answer;
};

class BridgeDispatch : public HostFixture {
protected:
    // Lets the table rows name a channel by a plain enumerator, turned into the fixture's channel
    // object only when the row runs.
    channels::MethodChannel& channelOf(Channel channel) {
        switch (channel) {
        case Channel::inputMethod:
            return inputMethod;
        case Channel::shortcuts:
            return shortcuts;
        case Channel::launchIntent:
            return launchIntent;
        case Channel::clipboard:
            return clipboard;
        }
        // Each enumerator returns above, so this is reached only by a value outside the enum. A
        // new enumerator needs its own case or its rows end here.
        throw std::logic_error("unknown channel");
    }
};

// What the preferences read as before anything is saved. It serves as the answer of a plain read
// and as the map sent back with a refused write, so a new option has to be added here as well.
const ValueMap kAllOptionsOn{{"shiftTogglesLanguage", true},
                             {"chinesePunctuation", true},
                             {"numberSelectsCandidates", true},
                             {"bracketControlsCandidates", true},
                             {"enterCommitsRawPinyin", true}};
// Here "items" is the number of items, not the items themselves. The count is written as a 64-bit
// integer, as in the event that announces a changed snapshot.
const ValueMap kReadySnapshot{{"state", "ready"}, {"status", "最近 5 分钟"}, {"items", std::int64_t{0}}};

// ElementsAre compares the whole log in order, so an additional, missing or swapped start-up call
// fails the test.
TEST_F(BridgeDispatch, StartsTheComponentsInOrderWithTheDefaultShortcutAndTheCoordinatorLast) {
    startBridge();

    // Registration refreshes (the first trust seen drops the global watching
    // and re-installs it), then installs what is missing once more.
    EXPECT_THAT(components.log, ElementsAre("installer.refresh", "monitors.install(trusted)",
                                            "monitors.removeGlobalAndTap", "monitors.install(trusted)",
                                            "monitors.install(trusted)", "coordinator.start"));
    // Nothing has been registered over the channel yet, so the one preset found here comes from
    // the start itself.
    EXPECT_THAT(bridge->registeredShortcuts(), ElementsAre(defaultShortcutPreset()));
    // The recovery timer is the one timer waiting.
    EXPECT_EQ(scheduler.pendingCount(), 1u);
}

// Leaves a capture unanswered and destroys the bridge under it. The caller must still get exactly
// one answer, and the capture must end before the monitors are removed.
TEST_F(BridgeDispatch, TearsDownInOrderAnsweringAPendingCaptureBeforeTheMonitorsGo) {
    startBridge();
    // The callback holds its own share of the list, so the list stays valid whenever the answer
    // arrives, including after the bridge is gone.
    const auto held = std::make_shared<std::vector<MethodResponse>>();
    shortcuts.invokeMethod("captureVoiceShortcut", Value(),
                           [held](MethodResponse response) { held->push_back(std::move(response)); });
    // Lets the call reach the bridge. Without this the list would be empty merely because nothing
    // had been delivered, and the next check would prove nothing.
    deliverQueuedEvents();
    ASSERT_TRUE(held->empty());
    // Drops the entries of the start and of the capture, so the log below holds the teardown
    // alone.
    components.log.clear();

    bridge.reset();
    // The answer given during teardown is still queued, so it has to be delivered before the list
    // is read.
    deliverQueuedEvents();

    EXPECT_THAT(components.log, ElementsAre("overlay.hide", "coordinator.stop", "capture.end", "monitors.removeAll"));
    // A started bridge has one timer waiting. Zero here means the timer does not outlive the
    // bridge it would call into.
    EXPECT_EQ(scheduler.pendingCount(), 0u);
    ASSERT_EQ(held->size(), 1u);
    // A capture cut off by teardown is answered as a success whose map says it was not accepted,
    // not as a channel error.
    EXPECT_EQ(held->front(), MethodResponse::success(ValueMap{{"accepted", false}, {"message", "已取消快捷键录入"}}));
}

// One bridge serves all the rows, so their order matters: getPinyinInputScheme expects the default
// and must stay ahead of the row that stores double_pinyin_flypy.
TEST_F(BridgeDispatch, RoutesEveryMethodToItsComponentAndAnswersOnce) {
    startBridge();
    // In a row the first empty braces are null arguments and the second an empty call log.
    // Cancelling a capture ends it and answers true even though none is running, while committing
    // without one answers false and touches no component.
    const std::vector<DispatchRow> rows = {
        {Channel::inputMethod, "getDeviceInfo", {}, {},
         ValueMap{{"deviceName", "Wang's Mac"}, {"deviceModel", "MacBookPro18,3"}, {"osVersion", "Version 15.2 (Build 24C101)"}}},
        {Channel::inputMethod, "installInputMethod", {}, {"installer.install"}, ValueMap{{"installed", true}, {"message", "ok"}}},
        {Channel::inputMethod, "isInputMethodInstalled", {}, {"installer.status"}, ValueMap{{"installed", true}}},
        {Channel::inputMethod, "prepareInputMethod", {}, {"installer.refresh", "installer.status"}, ValueMap{{"installed", true}}},
        {Channel::inputMethod, "openInputMethodSettings", {}, {"installer.registerBundle"}, false},
        {Channel::inputMethod, "showInputMethodPicker", {}, {"installer.install", "installer.select"}, true},
        {Channel::inputMethod, "selectInputMethod", {}, {"installer.select"}, true},
        {Channel::inputMethod, "isInputMethodEnabled", {}, {"installer.isEnabled"}, true},
        {Channel::inputMethod, "isInputMethodSelected", {}, {"installer.isSelected"}, true},
        {Channel::inputMethod, "getPinyinInputScheme", {}, {}, "full_pinyin"},
        {Channel::inputMethod, "setPinyinInputScheme", ValueMap{{"scheme", "double_pinyin_flypy"}}, {}, true},
        {Channel::inputMethod, "getInputPreferences", {}, {}, kAllOptionsOn},
        {Channel::inputMethod, "writeClipboardContent", ValueMap{{"type", "text"}, {"text", "a"}}, {"coordinator.copy"},
         ValueMap{{"written", true}, {"sequenceNumber", std::int64_t{0}}, {"message", ""}}},
        {Channel::inputMethod, "getSystemPhrases", {}, {"phrases.snapshot"},
         ValueMap{{"available", true}, {"entries", ValueList{}}, {"message", ""}}},
        {Channel::inputMethod, "addSystemPhrase", ValueMap{{"text", "x"}, {"code", "y"}}, {"phrases.add"},
         ValueMap{{"success", true}, {"message", ""}}},
        {Channel::shortcuts, "checkMicrophonePermission", {}, {}, false},
        {Channel::shortcuts, "listAudioInputDeviceUIDs", {}, {}, ValueList{}},
        {Channel::shortcuts, "defaultAudioInputDeviceUID", {}, {}, ""},
        {Channel::shortcuts, "openAccessibilitySettings", {}, {}, false},
        {Channel::shortcuts, "openMicrophoneSettings", {}, {}, false},
        {Channel::shortcuts, "updateVoiceStatusOverlay", ValueMap{{"state", "recording"}}, {"overlay.update", "menu.update"}, true},
        {Channel::shortcuts, "insertTextToFocusedApp", ValueMap{{"text", "你好"}}, {"inserter.insert"},
         ValueMap{{"inserted", true}, {"focusedEditableTarget", true}}},
        {Channel::shortcuts, "commitShortcutCapture", {}, {}, false},
        {Channel::shortcuts, "cancelShortcutCapture", {}, {"capture.end"}, true},
        {Channel::shortcuts, "unregisterVoiceShortcut", {}, {}, true},
        {Channel::launchIntent, "consumeLaunchAction", {}, {}, ""},
        {Channel::launchIntent, "openUrl", ValueMap{{"url", "file:///etc/passwd"}}, {}, false},
        {Channel::clipboard, "configure", ValueMap{{"enabled", false}}, {"coordinator.configure"}, kReadySnapshot},
        {Channel::clipboard, "getSnapshot", {}, {}, kReadySnapshot},
        {Channel::clipboard, "refresh", {}, {"coordinator.synchronizeNow"}, kReadySnapshot},
        {Channel::clipboard, "copyItem", ValueMap{{"id", 1}}, {}, false},
    };
    for (const DispatchRow& row : rows) {
        SCOPED_TRACE(row.method);
        // Each row is compared with the entire log, so whatever the start or the previous row
        // logged must go first.
        components.log.clear();
        const auto response = call(channelOf(row.channel), row.method, row.arguments);
        // Guards the dereference below. A failed ASSERT leaves the test at once, so the rows after
        // it do not run.
        ASSERT_TRUE(response.has_value());
        EXPECT_EQ(*response, MethodResponse::success(row.answer)) << debugText(*response);
        EXPECT_EQ(components.log, row.componentCalls);
    }
    // The log holds only the names of calls. These two checks show that the arguments arrived
    // intact, and that each component was called once over the whole table.
    EXPECT_THAT(components.inserter->texts, ElementsAre("你好"));
    EXPECT_THAT(components.coordinator->configurations, ElementsAre(ValueMap{{"enabled", false}}));
}

// What the bridge answers from its own state reads whole by the channel
// headers, so the library reads every key the bridge writes. (Components'
// maps are the stand-ins' here, and are checked where the real ones answer.)
TEST_F(BridgeDispatch, AnswersTheBridgeWritesItselfReadWholeByTheirContracts) {
    startBridge();
    // Names and arguments come from the channel headers' own types, so this table follows the
    // contracts rather than repeating their keys as strings.
    const std::vector<std::pair<std::string_view, Value>> calls = {
        {im::GetDeviceInfo::kName, {}},
        {im::GetPinyinInputScheme::kName, {}},
        {im::SetPinyinInputScheme::kName, im::SchemeArguments{"double_pinyin_flypy"}.encode()},
        {im::GetInputPreferences::kName, {}},
        {im::SetInputPreference::kName, im::InputPreferenceArguments{"chinesePunctuation", false}.encode()},
        {im::WriteClipboardContent::kName, im::ClipboardContent{.type = "text", .text = "a"}.encode()},
        {sc::RegisterVoiceShortcuts::kName, sc::ShortcutList{{shortcutMapOf(defaultShortcutPreset())}}.encode()},
        {sc::RegisterVoiceShortcut::kName, shortcutMapOf(defaultShortcutPreset()).encode()},
        {sc::GetShortcutStatus::kName, {}},
        {sc::CheckAccessibilityPermission::kName, {}},
        {sc::CheckMicrophonePermission::kName, {}},
        {sc::ListAudioInputDeviceUIDs::kName, {}},
        {sc::DefaultAudioInputDeviceUID::kName, {}},
        {sc::OpenMicrophoneSettings::kName, {}},
        {sc::InsertTextToFocusedApp::kName, sc::InsertTextArguments{"你好"}.encode()},
        {sc::CommitShortcutCapture::kName, {}},
        {sc::CancelShortcutCapture::kName, {}},
        {sc::UnregisterVoiceShortcut::kName, {}},
        {li::ConsumeLaunchAction::kName, {}},
        {li::OpenUrl::kName, li::UrlArguments{"https://x.invalid"}.encode()},
        {cb::CopyItem::kName, cb::CopyItemArguments{3}.encode()},
    };
    for (const auto& [name, arguments] : calls) {
        SCOPED_TRACE(name);
        const channels::MethodContract* contract = nullptr;
        // Finds the contract by name among the calls made to the host, skipping the ones the host
        // sends. The contract also supplies the channel, which is why the table lists none.
        for (const channels::MethodContract& candidate : channels::HostChannelCatalogue::all())
            if (candidate.name == name && !candidate.fromHost) contract = &candidate;
        ASSERT_NE(contract, nullptr);
        const Value answer = answerOf(channelNamed(contract->channel), std::string(name), arguments);
        const channels::ContractReading read = contract->readAnswer(answer);
        // Reading without a problem is not enough: what was read must also match the original
        // answer.
        EXPECT_TRUE(read.matches(answer)) << channels::describeProblems(read.problems) << " in " << debugText(answer);
    }
    // A capture that cannot begin is refused at once, by the contract too.
    components.capture->canBegin = false;
    const Value refused = answerOf<sc::CaptureVoiceShortcut>();
    EXPECT_TRUE(sc::CaptureAnswer::decode(refused).value.refused()) << debugText(refused);
    // Decoding and encoding again must give the same value, so a key that the answer type did not
    // keep would show up here.
    EXPECT_EQ(sc::CaptureAnswer::decode(refused).value.encode(), refused) << debugText(refused);
}

TEST_F(BridgeDispatch, UnknownMethodsAnswerNotImplementedOnEveryChannel) {
    startBridge();
    // The list holds addresses because an initializer list copies its elements, and the test needs
    // the fixture's own channels.
    for (channels::MethodChannel* channel : {&inputMethod, &shortcuts, &launchIntent, &clipboard}) {
        SCOPED_TRACE(channel->name());
        EXPECT_EQ(call(*channel, "noSuchMethod", ValueMap{{"x", 1}}), MethodResponse::notImplemented());
    }
}

TEST_F(BridgeDispatch, ArgumentsThatAreNoMapTakeTheDefaults) {
    startBridge();
    // Null, a string, a list and a number stand for every shape that is not a map. Each is treated
    // like a map with no keys.
    for (const Value& arguments : {Value(), Value("text"), Value(ValueList{1, 2}), Value(42)}) {
        SCOPED_TRACE(channels::debugText(arguments));
        EXPECT_EQ(answerOf(inputMethod, "setPinyinInputScheme", arguments), Value(false));
        // A refused write still returns the full preferences. That they are all on in each round
        // also shows that no earlier round saved anything.
        EXPECT_EQ(answerOf(inputMethod, "setInputPreference", arguments),
                  Value(ValueMap{{"saved", false}, {"preferences", kAllOptionsOn}}));
        // A missing id reads as 0, and no item is listed here, so nothing is found. With an item
        // of id 0 in the list it would be copied.
        EXPECT_EQ(answerOf(clipboard, "copyItem", arguments), Value(false));
        EXPECT_EQ(answerOf(launchIntent, "openUrl", arguments), Value(false));
        EXPECT_EQ(answerOf(inputMethod, "writeClipboardContent", arguments),
                  Value(ValueMap{{"written", false}, {"sequenceNumber", std::int64_t{0}}, {"message", "clipboard_write_failed"}}));
    }
    // The false answers alone would not show that nothing happened, so the components are asked as
    // well.
    EXPECT_TRUE(components.coordinator->copied.empty());
    EXPECT_TRUE(workspace.openedUrls().empty());
}

TEST_F(BridgeDispatch, ConfigureWithoutAMapPassesNone) {
    startBridge();
    (void)answerOf(clipboard, "configure", Value("enabled"));
    // The coordinator must get no map at all rather than an empty one, so it can tell the two
    // apart.
    EXPECT_THAT(components.coordinator->configurations, ElementsAre(std::nullopt));
}

TEST_F(BridgeDispatch, OpensNoOtherChannelAndAnswersNothingAfterTeardown) {
    startBridge();
    // A channel on the same link that the bridge does not handle. Its call comes back as a
    // missing-handler error, which differs from the not-implemented answer of a handled channel.
    channels::MethodChannel localStore(link.application(), std::string(channels::kLocalStoreChannel));
    const auto missing = call(localStore, "getString", ValueMap{{"key", "x"}});
    ASSERT_TRUE(missing && missing->isError());
    EXPECT_EQ(missing->error()->code, channels::kMissingHandlerErrorCode);

    bridge.reset();
    for (channels::MethodChannel* channel : {&inputMethod, &shortcuts, &launchIntent, &clipboard}) {
        SCOPED_TRACE(channel->name());
        // The method belongs to one of the four channels only, but that no longer matters: with
        // the handlers gone, each channel gives the same missing-handler error.
        const auto response = call(*channel, "getDeviceInfo");
        ASSERT_TRUE(response && response->isError());
        EXPECT_EQ(response->error()->code, channels::kMissingHandlerErrorCode);
    }
}

// Calls the handlers that the bridge set on its components, as the real components would, and then
// looks at what arrived on the library's side.
TEST_F(BridgeDispatch, ForwardsComponentActionsAndSnapshotsAsEvents) {
    startBridge();
    components.overlay->actionHandler("cancelRecording");
    components.menu->actionHandler("openSettings");
    // The item is put in the coordinator's own list as well as in the snapshot, so both sources
    // agree on one item.
    components.coordinator->itemList.push_back({.id = 7, .text = "x"});
    components.coordinator->onSnapshot({}, components.coordinator->itemList);
    components.menu->selectionHandler(components.coordinator->itemList.front());
    deliverQueuedEvents();

    ASSERT_EQ(shortcutEvents.calls().size(), 2u);
    // The overlay and the menu share this channel. The method name tells them apart, and the order
    // of the two actions is kept.
    EXPECT_EQ(shortcutEvents.calls()[0],
              (channels::MethodCall{"voiceOverlayAction", ValueMap{{"action", "cancelRecording"}}}));
    EXPECT_EQ(shortcutEvents.calls()[1], (channels::MethodCall{"statusItemAction", ValueMap{{"action", "openSettings"}}}));
    ASSERT_EQ(clipboardEvents.calls().size(), 1u);
    EXPECT_EQ(clipboardEvents.calls()[0],
              (channels::MethodCall{"snapshotChanged",
                                    ValueMap{{"state", "ready"}, {"status", "最近 5 分钟"}, {"items", std::int64_t{1}}}}));
    // The snapshot goes to the menu too, not only to the library as an event.
    EXPECT_EQ(components.menu->lastItemCount, 1u);
    // Selecting an item in the menu ends in a copy by the coordinator, without a call from the
    // library.
    ASSERT_EQ(components.coordinator->copied.size(), 1u);
    EXPECT_EQ(components.coordinator->copied.front().id, 7);
}

TEST_F(BridgeDispatch, SendsTheDrainEventAsAPlainString) {
    startBridge();
    bridge->sendLaunchDrain();
    deliverQueuedEvents();
    // The argument is the bare string, unlike the other events here, which wrap theirs in a map.
    EXPECT_THAT(launchEvents.calls(), ElementsAre(channels::MethodCall{"launchAction", "__drain_launch_actions__"}));
}

}  // namespace
}  // namespace orvane::host::testing
