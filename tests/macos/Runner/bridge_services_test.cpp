// The services the bridge answers itself: input-method options, device
// information, settings openers, permissions, audio devices, clipboard
// writing and the overlay and clipboard-item routing.
#include "macos/Runner/input_method_options.h"
#include "macos/Runner/settings_openers.h"
#include "tests/macos/Runner/clipboard/clipboard_images.h"
#include "tests/macos/Runner/host_fixture.h"

#include <QBuffer>
#include <QImage>

#include <gmock/gmock.h>

#include <functional>
#include <thread>

namespace orvane::host::testing {
namespace {

using channels::Value;
using channels::ValueList;
using channels::ValueMap;
using ::testing::ElementsAre;

// Checks the answers the bridge works out itself, by setting the state of fake system services and
// then asking over the typed channel calls. The bridge is already running when a test changes a
// fake, so the expected answers depend on it reading that state at the time of the call. Where an
// answer could be right by accident, the test also looks at the other side: the stored preference,
// the addresses opened or the item handed to the coordinator. The preferences domain below is
// shared by the scheme and the option tests.
constexpr std::string_view kDomain = InputMethodOptions::kPinyinSchemePreferencesDomain;

class BridgeServices : public HostFixture {
protected:
    // Runs before each test on a fresh fixture, so saved preferences and recorded calls do not
    // carry over from one test to the next.
    void SetUp() override { startBridge(); }
};

TEST_F(BridgeServices, SetsAndReadsBackTheSchemeAndRefusesOthers) {
    EXPECT_EQ(answerOf<im::SetPinyinInputScheme>(ValueMap{{"scheme", "double_pinyin_natural"}}), Value(true));
    EXPECT_EQ(answerOf<im::GetPinyinInputScheme>(), Value("double_pinyin_natural"));
    // Looks at the store itself, since the answer above would be the same if the scheme were only
    // kept in memory.
    EXPECT_EQ(preferences.text(kDomain, "pinyin.input_scheme.v1"), "double_pinyin_natural");

    // An unknown scheme, a missing one, a number and a known name with a leading space. The last
    // shows that scheme names are compared exactly, without trimming.
    for (const Value& arguments : {Value(ValueMap{{"scheme", "wubi"}}), Value(ValueMap{}), Value(ValueMap{{"scheme", 1}}),
                                   Value(ValueMap{{"scheme", " full_pinyin"}})}) {
        EXPECT_EQ(answerOf<im::SetPinyinInputScheme>(arguments), Value(false));
    }
    // The refused calls must leave the earlier choice in place, not reset it to the default.
    EXPECT_EQ(preferences.text(kDomain, "pinyin.input_scheme.v1"), "double_pinyin_natural");
}

TEST_F(BridgeServices, AFailedWriteAnswersFalseThoughThisProcessSeesTheValue) {
    // The answer has to come from the result of the write. Reading the value back would report
    // success, because this process sees it despite the failure.
    preferences.failWrites(kDomain);
    EXPECT_EQ(answerOf<im::SetPinyinInputScheme>(ValueMap{{"scheme", "double_pinyin_flypy"}}), Value(false));
    const ValueMap answer =
        answerOf<im::SetInputPreference>(ValueMap{{"key", "chinesePunctuation"}, {"enabled", false}}).asMapOrEmpty();
    EXPECT_EQ(answer.get("saved"), Value(false));
}

TEST_F(BridgeServices, ForeignSchemeValuesReadAsFullPinyin) {
    // A string that names no scheme, a boolean and a number: wrong content and wrong types both
    // end at the default.
    for (const prefs::Value& stored : {prefs::Value("shuangpin"), prefs::Value(true), prefs::Value(3)}) {
        preferences.changeFromOutside(kDomain, "pinyin.input_scheme.v1", stored);
        EXPECT_EQ(answerOf<im::GetPinyinInputScheme>(), Value("full_pinyin"));
    }
    // A known scheme written from outside shows up on the next read, so the bridge must not hold
    // on to an earlier value.
    preferences.changeFromOutside(kDomain, "pinyin.input_scheme.v1", prefs::Value("double_pinyin_microsoft"));
    EXPECT_EQ(answerOf<im::GetPinyinInputScheme>(), Value("double_pinyin_microsoft"));
}

TEST_F(BridgeServices, OptionsAreAllOnFreshAndSaveOneAtATime) {
    const Value fresh = answerOf<im::GetInputPreferences>();
    // Goes through the host's own table of options, so an option added there is checked here
    // without a change to this test.
    for (const auto& option : InputMethodOptions::kInputPreferenceStorageKeys) {
        EXPECT_EQ(fresh.asMapOrEmpty().get(option.channelName), Value(true)) << option.channelName;
    }
    // This is the string "false", not a boolean. It must not switch the option off.
    preferences.changeFromOutside(kDomain, "input.enter_commits_raw_pinyin.v1", prefs::Value("false"));

    const ValueMap answer =
        answerOf<im::SetInputPreference>(ValueMap{{"key", "chinesePunctuation"}, {"enabled", false}}).asMapOrEmpty();
    // The answer carries the result of the save and all the preferences after it, so the caller
    // needs no second read.
    EXPECT_EQ(answer.get("saved"), Value(true));
    EXPECT_EQ(answer.get("preferences").asMapOrEmpty().get("chinesePunctuation"), Value(false));
    // A value of another type counts as the default.
    EXPECT_EQ(answer.get("preferences").asMapOrEmpty().get("enterCommitsRawPinyin"), Value(true));
    // The stored key differs from the name used on the channel: chinesePunctuation is kept as
    // input.chinese_punctuation.v1.
    EXPECT_EQ(preferences.boolean(kDomain, "input.chinese_punctuation.v1"), false);
}

TEST_F(BridgeServices, OptionWritesWithoutABooleanOrWithAnUnknownKeyWriteNothing) {
    // Forgets what was recorded up to here, so the loop at the end sees only the four calls below.
    preferences.clearCalls();
    // In turn: a string in place of the boolean, no boolean, an unknown key and no key.
    for (const ValueMap& arguments : {ValueMap{{"key", "chinesePunctuation"}, {"enabled", "false"}},
                                      ValueMap{{"key", "chinesePunctuation"}},
                                      ValueMap{{"key", "autoCorrect"}, {"enabled", true}},
                                      ValueMap{{"enabled", true}}}) {
        SCOPED_TRACE(channels::debugText(arguments));
        EXPECT_EQ(answerOf<im::SetInputPreference>(arguments).asMapOrEmpty().get("saved"), Value(false));
    }
    for (const auto& recorded : preferences.calls()) {
        // Reads are allowed, since the answer still reports the current preferences. Only a Set
        // would be wrong.
        EXPECT_NE(recorded.operation, prefs::RecordingPreferenceStore::Operation::Set) << recorded.key;
    }
}

TEST_F(BridgeServices, DeviceInfoFallsBackToTheModelAndThenToMac) {
    struct Case {
        std::string host, model;
        std::string deviceName, deviceModel;
    };
    // A host name of only a space and a newline counts as blank, so the device name becomes
    // "Mac14,2". With the model empty too, both become "Mac". In the last row only the model is
    // missing, and the name stays "studio".
    for (const Case& row : {Case{"Wang's Mac", "Mac14,2", "Wang's Mac", "Mac14,2"}, Case{" \n", "Mac14,2", "Mac14,2", "Mac14,2"},
                            Case{"", "", "Mac", "Mac"}, Case{"studio", "", "studio", "Mac"}}) {
        systemInfo.host = row.host;
        systemInfo.model = row.model;
        const ValueMap info = answerOf<im::GetDeviceInfo>().asMapOrEmpty();
        EXPECT_EQ(info.get("deviceName"), Value(row.deviceName));
        EXPECT_EQ(info.get("deviceModel"), Value(row.deviceModel));
        EXPECT_EQ(info.get("osVersion"), Value("Version 15.2 (Build 24C101)"));
    }
}

TEST_F(BridgeServices, SettingsOpenersStopAtTheFirstAddressThatOpens) {
    // Only the third microphone page is set to open, so the first two attempts fail and the opener
    // has to go on.
    workspace.script(std::string(SettingsPages::microphone[2]), true);
    EXPECT_EQ(answerOf<sc::OpenMicrophoneSettings>(), Value(true));
    // The fake records attempts, not successes, which is why the two failed addresses are listed
    // as well.
    EXPECT_THAT(workspace.openedUrls(), ElementsAre(SettingsPages::microphone[0], SettingsPages::microphone[1],
                                                    SettingsPages::microphone[2]));
    EXPECT_EQ(answerOf<sc::OpenAccessibilitySettings>(), Value(false));
    // No accessibility page opens, so each one is tried once before the answer is false. They add
    // to the three attempts already recorded.
    EXPECT_EQ(workspace.openedUrls().size(), 3u + SettingsPages::accessibility.size());
}

TEST_F(BridgeServices, TheAccessibilityCheckRefreshesFirstAndNeverPrompts) {
    // Gives the refresh something to repair, which makes it visible in the log as reenableTap.
    components.monitors->tapEnabled = false;
    components.log.clear();
    const int questionsBefore = accessibility.questionCount;
    EXPECT_EQ(answerOf<sc::CheckAccessibilityPermission>(), Value(true));
    EXPECT_THAT(components.log, ElementsAre("monitors.reenableTap", "monitors.install(trusted)"));
    // The trust is asked for again on the check, not remembered from the start. The change to
    // false further down relies on this.
    EXPECT_GT(accessibility.questionCount, questionsBefore);
    accessibility.trusted = false;
    EXPECT_EQ(answerOf<sc::CheckAccessibilityPermission>(), Value(false));
}

TEST_F(BridgeServices, DecidedMicrophoneRequestsAnswerAtOnceWithoutActivating) {
    // These three states are already decided, and only authorized counts as granted.
    const std::vector<std::pair<audio::AuthorizationStatus, bool>> cases = {
        {audio::AuthorizationStatus::authorized, true},
        {audio::AuthorizationStatus::denied, false},
        {audio::AuthorizationStatus::restricted, false}};
    for (const auto& [status, granted] : cases) {
        microphone.current = status;
        EXPECT_EQ(answerOf<sc::RequestMicrophonePermission>(), Value(granted));
        EXPECT_EQ(answerOf<sc::CheckMicrophonePermission>(), Value(granted));
    }
    // Asking the system again would be pointless once it has decided, so neither a request nor an
    // activation may happen.
    EXPECT_EQ(microphone.requestCount, 0);
    EXPECT_EQ(workspace.activationCount(), 0);
}

TEST_F(BridgeServices, AnUndecidedRequestActivatesAndAnswersOnceOnTheMainThreadWhenAnsweredFromAnother) {
    // The callback shares ownership of the list, because the answer comes long after the call that
    // registered it.
    auto answers = std::make_shared<std::vector<channels::MethodResponse>>();
    shortcuts.invokeMethod(std::string(sc::RequestMicrophonePermission::kName), Value(),
                           [answers](channels::MethodResponse response) { answers->push_back(std::move(response)); });
    deliverQueuedEvents();
    // The fake keeps the completion instead of calling it, so the request stays open until the
    // test answers it.
    ASSERT_EQ(microphone.pending.size(), 1u);
    EXPECT_EQ(workspace.activationCount(), 1);
    EXPECT_TRUE(answers->empty());

    // The thread gets its own copy of the completion and calls it twice, as a system callback on
    // another thread might.
    std::thread system([completion = microphone.pending.front()] {
        completion(true);
        completion(false);  // a second call back must not answer again
    });
    // Joining first means both completions have run before the queue is emptied, so a second
    // answer could not slip in after the check.
    system.join();
    deliverQueuedEvents();
    EXPECT_THAT(*answers, ElementsAre(channels::MethodResponse::success(true)));
}

TEST_F(BridgeServices, AudioDevicesSkipWhatCannotRecordAndPutTheDefaultFirst) {
    using Device = audio::FakeAudioDevice;
    // In the system's order: the UID, then what differs from a usable microphone.
    const std::vector<std::pair<std::optional<std::string>, std::function<void(Device&)>>> devices = {
        {"usb-mic", [](Device&) {}},
        {"dead", [](Device& d) { d.alive = false; }},
        {"unknown-alive", [](Device& d) { d.alive = std::nullopt; }},
        {"speakers", [](Device& d) { d.configurationSize = audio::kEmptyStreamConfigurationSize; }},
        {"no-channels", [](Device& d) { d.channelCounts = std::vector<std::uint32_t>{0, 0}; }},
        {"unreadable-configuration", [](Device& d) { d.channelCounts = std::nullopt; }},
        {"loopback", [](Device& d) { d.transport = audio::kTransportVirtual; }},
        {"  unknown-transport \n", [](Device& d) { d.transport = std::nullopt; }},
        {std::nullopt, [](Device&) {}},
        {" \t", [](Device&) {}},
        {"VPAUAggregateAudioDevice-0x1", [](Device&) {}},
        {"agg-2", [](Device& d) { d.name = "CADefaultDeviceAggregate-1234-5"; }},
        {"usb-mic", [](Device&) {}},  // a duplicate UID
        {" built-in ", [](Device&) {}},
    };
    // Ids are counted from 1 in the order of the table, so a device's id is its position there.
    // The default input 14 is therefore the last row, " built-in ".
    audio::AudioDeviceId id = 0;
    for (const auto& [uid, difference] : devices) {
        Device device;
        device.uid = uid;
        difference(device);
        audio.add(++id, device);
    }
    audio.defaultInput = 14;

    // The default moves from last to first, UIDs are trimmed and the second usb-mic is dropped.
    // What cannot be read is not treated alike: an unknown alive state or configuration excludes a
    // device, an unknown transport does not.
    EXPECT_EQ(answerOf<sc::ListAudioInputDeviceUIDs>(),
              Value(ValueList{"built-in", "usb-mic", "unknown-transport"}));
    // The default is answered with its spaces, as the system gives it, while the list above holds
    // the trimmed form.
    EXPECT_EQ(answerOf<sc::DefaultAudioInputDeviceUID>(), Value(" built-in "));

    // A default device without a UID gives an empty string, and so does having no default device,
    // which is id 0 below.
    audio.devices[14].uid = std::nullopt;
    EXPECT_EQ(answerOf<sc::DefaultAudioInputDeviceUID>(), Value(""));
    audio.defaultInput = 0;
    EXPECT_EQ(answerOf<sc::DefaultAudioInputDeviceUID>(), Value(""));
    // Without its UID the former default leaves the list, and the rest keep the system's order.
    EXPECT_EQ(answerOf<sc::ListAudioInputDeviceUIDs>(), Value(ValueList{"usb-mic", "unknown-transport"}));
    // When the devices cannot be listed at all, the answer is an empty list, not an error.
    audio.order = std::nullopt;
    EXPECT_EQ(answerOf<sc::ListAudioInputDeviceUIDs>(), Value(ValueList{}));
}

// Encodes a tiny image in memory, so the test needs no file and the bytes are a real, decodable
// PNG.
channels::ByteBuffer pngBytes() {
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return channels::ByteBuffer(encoded.begin(), encoded.end());
}

// Decodable in a few megabytes, yet wider than any image the host takes.
Bytes tooWidePng() {
    // At one bit per pixel a row of 41,000 pixels takes 5,128 bytes, so both rows fit in about 10
    // KB. The refusal must then come from the width, not from the amount of data.
    QImage image(41'000, 2, QImage::Format_Mono);
    image.fill(0);
    return encoded(image, "png");
}

TEST_F(BridgeServices, WritesTextsAndImagesThroughTheCoordinator) {
    // Moves the clock off its starting value and then leaves it there, so the creation time can be
    // compared exactly.
    clock.advanceBy(std::chrono::milliseconds(1234));
    const std::int64_t now = clock.now().millisecondsSinceEpoch();
    const channels::ByteBuffer png = pngBytes();
    // The same image as a list of integers, the other form in which the bytes may arrive.
    ValueList pngList;
    for (const std::uint8_t byte : png) pngList.emplace_back(static_cast<std::int32_t>(byte));

    struct Case {
        std::string name;
        ValueMap arguments;
        bool handedOver;
        std::string mimeType;
    };
    // The type is matched after trimming and without regard to case. A MIME type is trimmed, and a
    // blank or missing one becomes image/png. The value 300 does not fit in a byte, so that whole
    // list is refused rather than cut down.
    const std::vector<Case> cases = {
        {"text", ValueMap{{"type", " TEXT "}, {"text", "你好"}}, true, ""},
        {"empty text", ValueMap{{"type", "text"}, {"text", ""}}, false, ""},
        {"image as buffer", ValueMap{{"type", "image"}, {"bytes", png}}, true, "image/png"},
        {"image as list", ValueMap{{"type", "image"}, {"bytes", pngList}, {"mimeType", " image/x-png "}}, true, "image/x-png"},
        {"blank mime type", ValueMap{{"type", "image"}, {"bytes", png}, {"mimeType", "  "}}, true, "image/png"},
        {"list holding 300", ValueMap{{"type", "image"}, {"bytes", ValueList{137, 80, 300}}}, false, ""},
        {"not an image", ValueMap{{"type", "image"}, {"bytes", channels::ByteBuffer{1, 2, 3, 4}}}, false, ""},
        {"image 41000 pixels wide", ValueMap{{"type", "image"}, {"bytes", tooWidePng()}}, false, ""},
        {"no bytes", ValueMap{{"type", "image"}}, false, ""},
        {"another type", ValueMap{{"type", "file"}, {"text", "x"}}, false, ""},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        components.coordinator->copied.clear();
        pasteboard.simulateExternalCopyText(row.name);
        const ValueMap answer = answerOf<im::WriteClipboardContent>(row.arguments).asMapOrEmpty();
        EXPECT_EQ(answer.get("written"), Value(row.handedOver));
        // The pasteboard's current count is reported whether or not the content was accepted.
        EXPECT_EQ(answer.get("sequenceNumber"), Value(pasteboard.changeCount()));
        EXPECT_EQ(answer.get("message"), Value(row.handedOver ? "" : "clipboard_write_failed"));
        ASSERT_EQ(components.coordinator->copied.size(), row.handedOver ? 1u : 0u);
        // Nothing was copied for a refused row, so taking the front of the list would be invalid.
        if (!row.handedOver) continue;
        const MacosCloudClipboardItem& item = components.coordinator->copied.front();
        // The item is made from the call and is not one of the listed items, so it carries -1 in
        // place of a list id.
        EXPECT_EQ(item.id, -1);
        EXPECT_EQ(item.platform, "macos");
        EXPECT_EQ(item.createdAtMs, now);
        EXPECT_EQ(item.mimeType, row.mimeType);
        if (item.kind == MacosCloudClipboardItem::Kind::text) {
            EXPECT_EQ(item.text, "你好");
            // The size is in UTF-8 bytes, not characters: each of the two characters takes three.
            EXPECT_EQ(item.contentSize, 6);
            EXPECT_FALSE(item.imageData.has_value());
        } else {
            // Buffer and list must both arrive as the same bytes, unchanged and not encoded again.
            EXPECT_EQ(item.imageData, png);
            EXPECT_EQ(item.contentSize, static_cast<std::int64_t>(png.size()));
        }
    }
}

TEST_F(BridgeServices, AWriteTheCoordinatorRefusesAnswersFalse) {
    // The content is valid here and only the coordinator says no. The caller sees the same message
    // as for content that was never handed over.
    components.coordinator->copyAnswer = false;
    const ValueMap answer =
        answerOf<im::WriteClipboardContent>(ValueMap{{"type", "text"}, {"text", "x"}}).asMapOrEmpty();
    EXPECT_EQ(answer.get("written"), Value(false));
    EXPECT_EQ(answer.get("message"), Value("clipboard_write_failed"));
}

TEST_F(BridgeServices, CopyItemFindsTheItemByItsIntegerId) {
    components.coordinator->itemList = {{.id = 0, .text = "zero"}, {.id = 42, .text = "forty-two"}};
    // The fraction of 42.9 is dropped and "+42" is a number, so both find item 42. Text that is no
    // integer, such as "4 2", and a missing id read as 0, which here finds the item named zero.
    const std::vector<std::pair<Value, std::string>> cases = {
        {Value("42"), "forty-two"}, {Value(42), "forty-two"}, {Value(42.9), "forty-two"}, {Value("+42"), "forty-two"},
        {Value("x"), "zero"},       {Value("4 2"), "zero"},   {Value(), "zero"},          {Value("-0"), "zero"},
    };
    for (const auto& [id, copiedText] : cases) {
        SCOPED_TRACE(channels::debugText(id));
        components.coordinator->copied.clear();
        ValueMap arguments;
        // A null id stands for leaving the key out altogether.
        if (!id.isNull()) arguments.set("id", id);
        EXPECT_EQ(answerOf<cb::CopyItem>(arguments), Value(true));
        ASSERT_EQ(components.coordinator->copied.size(), 1u);
        EXPECT_EQ(components.coordinator->copied.front().text, copiedText);
    }
    // With no item 0 in the list, the unreadable id finds nothing and the answer is false.
    components.coordinator->itemList = {{.id = 42}};
    EXPECT_EQ(answerOf<cb::CopyItem>(ValueMap{{"id", "x"}}), Value(false));
}

TEST_F(BridgeServices, TheOverlayUpdateAnswersTheAndOfBothAndPassesNoneWithoutAMap) {
    // Overlay answer, menu answer and the expected result, which is true only when both are.
    const std::vector<std::tuple<bool, bool, bool>> answers = {{true, true, true}, {false, true, false}, {true, false, false}};
    for (const auto& [overlay, menu, expected] : answers) {
        components.overlay->answer = overlay;
        components.menu->answer = menu;
        EXPECT_EQ(answerOf<sc::UpdateVoiceStatusOverlay>(ValueMap{{"state", "done"}}), Value(expected));
    }
    (void)answerOf<sc::UpdateVoiceStatusOverlay>(Value("done"));
    // A plain string is no map, so both components are told that there is no state.
    EXPECT_EQ(components.overlay->updates.back(), std::nullopt);
    EXPECT_EQ(components.menu->updates.back(), std::nullopt);
    // Three rows and the string call make four updates for each component. The menu must therefore
    // be updated even when the overlay has already answered false.
    EXPECT_EQ(components.overlay->updates.size(), 4u);
    EXPECT_EQ(components.menu->updates.size(), 4u);
}

}  // namespace
}  // namespace orvane::host::testing
