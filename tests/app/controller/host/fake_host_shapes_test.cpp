// The fake host answers every method the library calls, through the real
// channels, in the shapes the host sends, and refuses malformed arguments.
#include "tests/app/controller/controller_scenario.h"

#include "platform/channels/channel_names.h"

#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>

namespace orvane::app::testing {
namespace {

using channels::Value;
using channels::ValueList;
using channels::ValueMap;

// A compact picture of a value's shape: kinds, map keys in order, list items.
std::string shapeOf(const Value& value) {
    switch (value.kind()) {
        case Value::Kind::Null: return "null";
        case Value::Kind::Bool: return "bool";
        // Both integer widths give the same word, so an expected shape does not depend on the
        // width used. Float64 stays apart, which keeps 0 and 0.0 distinct.
        case Value::Kind::Int32:
        case Value::Kind::Int64: return "int";
        case Value::Kind::Float64: return "real";
        case Value::Kind::String: return "text";
        case Value::Kind::Bytes: return "bytes";
        case Value::Kind::List: {
            std::string shape = "[";
            // The shape begins as the bracket alone, so a size of 1 means no item has been written
            // and no comma is due. Two texts give [text,text], an empty list gives [].
            for (const Value& item : *value.asList()) shape += (shape.size() > 1 ? "," : "") + shapeOf(item);
            return shape + "]";
        }
        case Value::Kind::Map: {
            std::string shape = "{";
            // Keys appear in the order the map yields them, without sorting, so an expected shape
            // has to list them in that order. Each key is read as a string unchecked, so only maps
            // with string keys may be passed.
            for (const auto& entry : *value.asMap())
                shape += (shape.size() > 1 ? "," : "") + *entry.key.asString() + ":" + shapeOf(entry.value);
            return shape + "}";
        }
        default: return "other";
    }
}

// Fills in a complete set of overlay arguments and leaves only the level to the caller, so that
// one test can send 0.0 as a valid value and another the integer 0 as a malformed one. Keys set to
// Value() are present with an empty value, which is not the same as leaving them out.
ValueMap overlayMap(Value level) {
    ValueMap overlay;
    overlay.set("visible", true);
    overlay.set("state", "recording");
    overlay.set("title", "正在听写");
    overlay.set("subtitle", "再次按快捷键结束录音");
    overlay.set("text", Value());
    overlay.set("copyEnabled", false);
    overlay.set("seconds", 3);
    overlay.set("level", std::move(level));
    overlay.set("actionLabel", Value());
    overlay.set("action", Value());
    overlay.set("microphoneLabel", Value());
    overlay.set("microphone", "系统默认麦克风");
    overlay.set("notice", Value());
    return overlay;
}

// The entries of an initializer list are const, so each value is copied into the map rather than
// moved.
Value mapOf(std::initializer_list<std::pair<const char*, Value>> entries) {
    ValueMap map;
    for (const auto& [key, value] : entries) map.set(key, value);
    return Value(std::move(map));
}

struct ShapeCase {
    const char* channel;
    const char* method;
    Value arguments;
    const char* shape;
};

// Ends without its closing brace on purpose: two answers close it directly, while
// installInputMethod continues with message and source first. Every use has to add the end itself.
const char* const kStatus =
    "{installed:bool,available:bool,enabled:bool,menuEnabled:bool,menuPrimed:bool,statusItemVisible:bool,"
    "selected:bool,path:text";
// Closed, unlike the status shape, because it is used whole: once as the answer of
// getInputPreferences and once nested under preferences in the answer of setInputPreference.
const char* const kOptions =
    "{shiftTogglesLanguage:bool,chinesePunctuation:bool,numberSelectsCandidates:bool,"
    "bracketControlsCandidates:bool,enterCommitsRawPinyin:bool}";

// Gives the tests one way to call the fake host from the application's end of the link and wait
// for its response. A call that the host holds open cannot go through callHost, which returns only
// with an answer; the capture test therefore starts that call by itself.
class FakeHostShapesTest : public ControllerScenario {
protected:
    channels::MethodResponse callHost(const std::string& channel, const std::string& method, Value arguments) {
        channels::MethodChannel caller(link.application(), channel);
        return run(caller.call(method, std::move(arguments)), 0.0);
    }
};

// Each row names a channel, a method, its arguments and the expected shape. Shapes are compared as
// text, so a missing, added or reordered key fails just as a wrong type does, while the values
// themselves are not looked at.
TEST_F(FakeHostShapesTest, EveryMethodAnswersInTheHostsShape) {
    // One complete shortcut for registerVoiceShortcuts. The answer lists it again with the same
    // seven keys in the same order, the key code, mouse button and modifiers as integers.
    ValueMap preset;
    for (const auto& [key, value] : {std::pair<const char*, Value>{"id", Value("control_option_space")},
                                     {"preset", Value("control_option_space")}, {"triggerType", Value("keyboard")},
                                     {"keyCode", Value(49)}, {"mouseButton", Value(-1)}, {"modifiers", Value(6144)},
                                     {"label", Value("⌃⌥ Space")}})
        preset.set(key, value);
    const std::string status = kStatus;
    const std::string options = kOptions;
    const std::string im(channels::kInputMethodChannel), sc(channels::kMacosShortcutsChannel),
        li(channels::kLaunchIntentChannel), cb(channels::kMacosClipboardChannel);
    // Empty braces in the third place make a default Value, which is a call without arguments.
    const std::vector<std::tuple<std::string, std::string, Value, std::string>> cases{
        {im, "getDeviceInfo", {}, "{deviceName:text,deviceModel:text,osVersion:text}"},
        {im, "isInputMethodInstalled", {}, status + "}"},
        {im, "prepareInputMethod", {}, status + "}"},
        {im, "installInputMethod", {}, status + ",message:text,source:text}"},
        {im, "selectInputMethod", {}, "bool"},
        {im, "isInputMethodEnabled", {}, "bool"},
        {im, "isInputMethodSelected", {}, "bool"},
        {im, "openInputMethodSettings", {}, "bool"},
        {im, "showInputMethodPicker", {}, "bool"},
        {im, "getPinyinInputScheme", {}, "text"},
        {im, "setPinyinInputScheme", mapOf({{"scheme", Value("double_pinyin_flypy")}}), "bool"},
        {im, "getInputPreferences", {}, options},
        {im, "setInputPreference", mapOf({{"key", Value("chinesePunctuation")}, {"enabled", Value(false)}}),
         "{saved:bool,preferences:" + options + "}"},
        {im, "writeClipboardContent", mapOf({{"type", Value("text")}, {"text", Value("你好")}}),
         "{written:bool,sequenceNumber:int,message:text}"},
        {im, "getSystemPhrases", {}, "{available:bool,entries:[{text:text,code:text}],message:text}"},
        {li, "consumeLaunchAction", {}, "text"},
        {li, "openUrl", mapOf({{"url", Value("https://example.com/download")}}), "bool"},
        {sc, "checkMicrophonePermission", {}, "bool"},
        {sc, "requestMicrophonePermission", {}, "bool"},
        {sc, "checkAccessibilityPermission", {}, "bool"},
        {sc, "openAccessibilitySettings", {}, "bool"},
        {sc, "openMicrophoneSettings", {}, "bool"},
        {sc, "registerVoiceShortcuts", mapOf({{"shortcuts", Value(ValueList{Value(preset)})}}),
         "{registered:bool,registeredCount:int,total:int,shortcuts:[{id:text,preset:text,triggerType:text,keyCode:int,"
         "mouseButton:int,modifiers:int,label:text}],nonExclusive:bool,globalMonitorReady:bool,"
         "requiresAccessibility:bool}"},
        {sc, "commitShortcutCapture", {}, "bool"},
        {sc, "cancelShortcutCapture", {}, "bool"},
        {sc, "listAudioInputDeviceUIDs", {}, "[text]"},
        {sc, "defaultAudioInputDeviceUID", {}, "text"},
        {sc, "updateVoiceStatusOverlay", Value(overlayMap(Value(0.0))), "bool"},
        {sc, "insertTextToFocusedApp", mapOf({{"text", Value("你好")}}),
         "{inserted:bool,requiresAccessibility:bool,message:text}"},
        {cb, "configure",
         mapOf({{"enabled", Value(true)}, {"baseUrl", Value("http://127.0.0.1")}, {"accessToken", Value("")},
                {"userId", Value(0)}, {"deviceId", Value("")}}),
         "{enabled:bool}"},
        {cb, "refresh", {}, "{enabled:bool}"},
    };
    // An empty list would print as [] and hide the shape of its items, so one phrase is set before
    // getSystemPhrases is called in the loop.
    host->systemPhrases = {{"我的邮箱", "yx"}};
    for (const auto& [channel, method, arguments, shape] : cases) {
        const channels::MethodResponse answer = callHost(channel, method, arguments);
        // Has to stop the test, since the next line dereferences the value.
        ASSERT_NE(answer.value(), nullptr) << method << " gave no value";
        EXPECT_EQ(shapeOf(*answer.value()), shape) << method;
    }
    // With the held capture, every one of the 32 methods was called.
    EXPECT_EQ(cases.size() + 1, 32u);
    // The set keeps a name once however often it was called. A row repeated by mistake would
    // therefore leave it smaller than the 31 rows, even though the count above still came out
    // right.
    std::set<std::string> called;
    for (const auto& record : host->records()) called.insert(record.method);
    EXPECT_EQ(called.size(), cases.size());
}

// Held until commit, with each pressed combination pushed to the library.
TEST_F(FakeHostShapesTest, ACaptureIsHeldUntilCommitOrCancel) {
    host->accessibilityGranted = true;
    // Empty as long as the host holds the call open; a value means that the call was answered.
    std::optional<channels::MethodResponse> capture;
    channels::MethodChannel caller(link.application(), std::string(channels::kMacosShortcutsChannel));
    const auto startCapture = [&] {
        capture.reset();
        // The coroutine takes the channel and the result as parameters and captures nothing. The
        // lambda object is gone at the end of this statement while the coroutine is still
        // suspended, so captures would dangle; references passed as parameters lead to the test's
        // own locals, which live on.
        [](channels::MethodChannel& caller, std::optional<channels::MethodResponse>& out) -> QCoro::Task<> {
            out = co_await caller.call("captureVoiceShortcut", {});
        }(caller, capture);
        // Lets the call reach the host, so that an empty result afterwards means held and not
        // merely unsent.
        settle();
    };
    startCapture();
    EXPECT_FALSE(capture.has_value()) << "held open";
    EXPECT_EQ(shapeOf(*callHost(std::string(channels::kMacosShortcutsChannel), "commitShortcutCapture", {}).value()),
              "bool");
    EXPECT_FALSE(capture.has_value()) << "nothing captured yet: commit answers false and the capture stays";
    // Gives the capture a combination to commit, so the same commit call that changed nothing
    // before now completes it.
    host->pushCapturePreview("⌘ K", 40, 1048576);
    callHost(std::string(channels::kMacosShortcutsChannel), "commitShortcutCapture", {});
    settle();
    ASSERT_TRUE(capture.has_value());
    EXPECT_EQ(shapeOf(*capture->value()),
              "{accepted:bool,id:text,label:text,triggerType:text,keyCode:int,mouseButton:int,modifiers:int}");

    // Starting again empties the result first, so the value read below belongs to this second
    // capture and not to the committed one.
    startCapture();
    callHost(std::string(channels::kMacosShortcutsChannel), "cancelShortcutCapture", {});
    settle();
    ASSERT_TRUE(capture.has_value());
    // A cancelled capture is answered with an ordinary value carrying a message, not with a failed
    // call.
    EXPECT_EQ(controller::jsonFromValue(*capture->value()).at("message"), "已取消快捷键录入");
}

// The steps build on one another and must stay in this order: the permission is still missing for
// the first two calls, and the last refusal depends on the successful paste before it.
TEST_F(FakeHostShapesTest, InsertionHasThreeRefusalsAndASuccess) {
    const std::string sc(channels::kMacosShortcutsChannel);
    const auto insert = [&](const char* text) {
        return controller::jsonFromValue(*callHost(sc, "insertTextToFocusedApp", mapOf({{"text", Value(text)}})).value());
    };
    // Two blanks count as empty, and the text is judged before the permission, which is also
    // missing at this point.
    EXPECT_EQ(insert("  ").at("message"), "empty text");
    EXPECT_EQ(insert("你好").at("requiresAccessibility"), true);
    host->accessibilityGranted = true;
    EXPECT_EQ(insert("你好").at("inserted"), true);
    EXPECT_EQ(insert("再来").at("message"), "当前没有外部输入框处于焦点") << "the application is forgotten after a paste";
    // Only the successful call leaves its text behind; the three refused ones add nothing.
    EXPECT_THAT(host->insertedTexts, ::testing::ElementsAre("你好"));
}

// A malformed argument fails the test that sent it.
TEST_F(FakeHostShapesTest, MalformedArgumentsFailTheTest) {
    // The second row sends userId as the text "7" where the accepted call above sends an integer.
    // The third sends the image's bytes as a list holding an integer.
    const std::vector<std::pair<std::string, Value>> malformed{
        {"updateVoiceStatusOverlay", Value(overlayMap(Value(0)))},  // "level" an integer at 0
        {"configure", mapOf({{"enabled", Value(true)}, {"baseUrl", Value("")}, {"accessToken", Value("")},
                             {"userId", Value("7")}, {"deviceId", Value("")}})},
        {"writeClipboardContent", mapOf({{"type", Value("image")}, {"bytes", Value(ValueList{Value(1)})}})},
    };
    // Each round collects failures in an array of its own. The reporter takes them over only
    // inside the inner block and only from the current thread, so the check after the block
    // reports to the real test again.
    for (const auto& [method, arguments] : malformed) {
        ::testing::TestPartResultArray failures;
        {
            ::testing::ScopedFakeTestPartResultReporter reporter(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
            // The rows carry no channel, so it is derived from the method. Any other name falls
            // through to the shortcut channel, and a new row for another channel needs its own
            // branch.
            const std::string channel(method == "configure" ? channels::kMacosClipboardChannel
                                      : method == "writeClipboardContent" ? channels::kInputMethodChannel
                                                                          : channels::kMacosShortcutsChannel);
            callHost(channel, method, arguments);
        }
        // One malformed argument may raise several failures, so only the lack of any counts as
        // accepted.
        EXPECT_GE(failures.size(), 1) << method << " was accepted";
    }
}

}  // namespace
}  // namespace orvane::app::testing
