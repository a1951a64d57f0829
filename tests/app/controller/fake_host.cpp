// The fake host's model and answers.
#include "tests/app/controller/fake_host.h"

#include "app/controller/host/host_calls.h"
#include "platform/channels/channel_names.h"
#include "platform/channels/host_channel_catalogue.h"
#include "platform/channels/input_method_channel.h"
#include "platform/channels/launch_intent_channel.h"
#include "platform/channels/macos_clipboard_channel.h"
#include "platform/channels/macos_shortcuts_channel.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace orvane::app::testing {

using channels::MethodResponse;
using channels::Value;
using channels::ValueList;
using channels::ValueMap;
namespace im = channels::input_method;
namespace sc = channels::macos_shortcuts;
namespace li = channels::launch_intent;
namespace cb = channels::macos_clipboard;

// Plays the host's side of four method channels for controller tests, with replies computed from a
// model the test can set. Each channel peer passes its calls to the one FakeHost: observe leads to
// record, which logs and checks them, and answerUnscripted leads to answer, which replies. A reply
// goes out at once, after a delay on the scheduler or, for a shortcut capture, when a later call
// closes it. The model is shared, so one call changes what later ones see. In the other direction,
// callLibrary and pushCapturePreview act as the host and send to the library.
FakeHostChannel::FakeHostChannel(channels::BinaryMessenger& messenger, std::string name, FakeHost& host)
    : RecordingChannelPeer(messenger, name), name_(std::move(name)), host_(host) {}

// The duty to reply moves on with the responder. The channel name goes along because answerOf
// chooses by channel before it looks at the method.
void FakeHostChannel::answerUnscripted(const channels::MethodCall& call, channels::MethodResponder responder) {
    host_.answer(name_, call, std::move(responder));
}

void FakeHostChannel::observe(const channels::MethodCall& call) { host_.record(name_, call); }

// The peers receive *this before the host is fully built. That works because FakeHostChannel's
// constructor just binds the reference; the host's own members are first needed when a call
// arrives.
FakeHost::FakeHost(channels::BinaryMessenger& hostEnd, base::Scheduler& scheduler)
    : inputMethod(hostEnd, std::string(channels::kInputMethodChannel), *this),
      macosShortcuts(hostEnd, std::string(channels::kMacosShortcutsChannel), *this),
      launchIntent(hostEnd, std::string(channels::kLaunchIntentChannel), *this),
      macosClipboard(hostEnd, std::string(channels::kMacosClipboardChannel), *this),
      scheduler_(scheduler),
      hostEnd_(hostEnd) {}

// Names come in order of arrival with repeats kept, so a test can compare whole sequences. The
// channel is dropped; recordsOf keeps it.
std::vector<std::string> FakeHost::methods() const {
    std::vector<std::string> names;
    for (const Record& record : records_) names.push_back(record.method);
    return names;
}

// Matches on the method name alone, so equal names on two channels would be counted together.
int FakeHost::count(const std::string& method) const {
    return static_cast<int>(std::count_if(records_.begin(), records_.end(),
                                          [&](const Record& record) { return record.method == method; }));
}

// Returns copies, which stay valid when later calls make records_ grow.
std::vector<FakeHost::Record> FakeHost::recordsOf(const std::string& method) const {
    std::vector<Record> found;
    for (const Record& record : records_)
        if (record.method == method) found.push_back(record);
    return found;
}

void FakeHost::record(const std::string& channel, const channels::MethodCall& call) {
    // Logged before the checks, so a call that breaks its contract still shows up in the log. The
    // time comes from the scheduler's clock, the same scheduler that runs the delayed replies.
    records_.push_back({channel, call.method, controller::jsonFromValue(call.arguments), scheduler_.clock().now()});
    // The two checks are separate functions because a failed ASSERT leaves just the function it
    // stands in: checkArguments still runs after checkContract has given up.
    checkContract(channel, call);
    checkArguments(call);
}

// Every call is one of the channel's methods, with arguments that match it.
void FakeHost::checkContract(const std::string& channel, const channels::MethodCall& call) {
    const channels::MethodContract* contract = channels::HostChannelCatalogue::find(channel, call.method);
    // Must be an ASSERT, since the lines below dereference the contract; an EXPECT would carry on
    // with a null pointer.
    ASSERT_NE(contract, nullptr) << call.method << " is no method of " << channel;
    ASSERT_FALSE(contract->fromHost) << call.method << " goes from the host to the library";
    const auto problems = contract->readArguments(call.arguments).problems;
    EXPECT_TRUE(problems.empty()) << call.method << " arguments: " << channels::describeProblems(problems);
}

// The shapes the real host insists on beyond the contract; a malformed call
// fails the test.
void FakeHost::checkArguments(const channels::MethodCall& call) {
    // Null when the arguments are no map, so each branch asserts it before use. A method without a
    // branch here is held to its contract alone.
    const ValueMap* map = call.arguments.asMap();
    if (call.method == cb::Configure::kName) {
        ASSERT_NE(map, nullptr) << "configure without a map";
        const std::vector<std::string> keys{"enabled", "baseUrl", "accessToken", "userId", "deviceId"};
        // The size has to match before the loop, which reads positions up to keys.size(). Equal
        // size plus a match at each position also rules out extra, missing and reordered keys.
        ASSERT_EQ(map->size(), keys.size());
        for (std::size_t i = 0; i < keys.size(); ++i)
            EXPECT_EQ(*map->keyAt(i).asString(), keys[i]) << "configure key " << i;
        EXPECT_TRUE(map->get("enabled").asBool().has_value()) << "configure enabled is not a bool";
        // Either integer width passes; a real number or a string does not.
        const Value::Kind userId = map->get("userId").kind();
        EXPECT_TRUE(userId == Value::Kind::Int32 || userId == Value::Kind::Int64) << "configure userId is not an integer";
        EXPECT_NE(map->get("accessToken").asString(), nullptr);
    } else if (call.method == sc::RegisterVoiceShortcuts::kName) {
        ASSERT_NE(map, nullptr);
        const ValueList* shortcuts = map->get("shortcuts").asList();
        ASSERT_NE(shortcuts, nullptr) << "registerVoiceShortcuts without a list";
        // An empty list passes. For each entry the keys must be present, but the kinds of their
        // values are left to the contract.
        for (const Value& entry : *shortcuts) {
            const ValueMap* shortcut = entry.asMap();
            ASSERT_NE(shortcut, nullptr);
            for (const char* key : {"id", "triggerType", "keyCode", "mouseButton", "modifiers", "label"})
                EXPECT_NE(shortcut->find(key), nullptr) << "shortcut without " << key;
        }
    } else if (call.method == li::OpenUrl::kName) {
        ASSERT_NE(map, nullptr);
        EXPECT_NE(map->get("url").asString(), nullptr);
    } else if (call.method == sc::UpdateVoiceStatusOverlay::kName) {
        ASSERT_NE(map, nullptr) << "overlay without a map";
        const std::vector<std::string> keys{"visible",     "state",  "title",           "subtitle",   "text",
                                            "copyEnabled", "seconds", "level",          "actionLabel", "action",
                                            "microphoneLabel", "microphone", "notice"};
        // As with configure, the order counts as well as the set of keys: swapping "state" and
        // "title" fails at positions 1 and 2.
        ASSERT_EQ(map->size(), keys.size()) << "the overlay map carries all thirteen keys";
        for (std::size_t i = 0; i < keys.size(); ++i)
            EXPECT_EQ(*map->keyAt(i).asString(), keys[i]) << "overlay key " << i;
        const Value::Kind seconds = map->get("seconds").kind();
        EXPECT_TRUE(seconds == Value::Kind::Int32 || seconds == Value::Kind::Int64) << "seconds is not an integer";
        EXPECT_EQ(map->get("level").kind(), Value::Kind::Float64) << "level is not a real, even at 0 or 1";
        EXPECT_TRUE(map->get("visible").asBool().has_value());
    } else if (call.method == im::WriteClipboardContent::kName) {
        ASSERT_NE(map, nullptr);
        const std::string* type = map->get("type").asString();
        ASSERT_NE(type, nullptr) << "clipboard content without a type";
        // Any type other than "image" is held to the text rule.
        if (*type == "image") {
            EXPECT_EQ(map->get("bytes").kind(), Value::Kind::Bytes) << "image bytes are not a byte buffer";
        } else {
            EXPECT_NE(map->get("text").asString(), nullptr);
        }
    } else if (call.method == im::SetInputPreference::kName) {
        ASSERT_NE(map, nullptr);
        EXPECT_NE(map->get("key").asString(), nullptr);
        EXPECT_TRUE(map->get("enabled").asBool().has_value()) << "setInputPreference enabled is not a bool";
    }
}

void FakeHost::answer(const std::string& channel, const channels::MethodCall& call,
                      channels::MethodResponder responder) {
    // Capture calls come first because their reply may have to wait for another call. With
    // failEveryCall set they skip this step, so answerOf fails them like the rest. The responder
    // is still usable below because answerCapture moves from it only when it returns true.
    if (!failEveryCall && answerCapture(call, responder)) return;
    // The answer is worked out now even if it is delivered later. With a 500 ms delay on an
    // insertion, the text is in insertedTexts at once and the reply, holding the state as it was
    // at the call, follows 500 ms later.
    const MethodResponse response = answerOf(channel, call);
    const auto delayed = delays_.find(call.method);
    if (delayed == delays_.end()) {
        responder.respond(response);
        return;
    }
    // The timer's closure shares ownership of the responder, which keeps it alive after this
    // function has returned.
    auto held = std::make_shared<channels::MethodResponder>(std::move(responder));
    delayed_.push_back(scheduler_.scheduleOnce(delayed->second, [held, response] { held->respond(response); }));
}

namespace {

// A refusal is an ordinary value with accepted set to false, not a channel error, so the library
// receives it as a successful reply.
Value refusedCapture(std::string message) {
    return sc::CaptureAnswer{.accepted = false, .message = std::move(message)}.encode();
}

// The host's three refusals and its success, in the order it tests them.
sc::InsertTextResult insertionOutcome(const std::string& text, bool appRemembered, bool trusted, bool focusedEditable) {
    // Text of nothing but spaces, tabs and line breaks is blank, and so is empty text, for which
    // the search finds nothing either.
    const bool blank = text.find_first_not_of(" \t\r\n") == std::string::npos;
    if (blank) return {.message = "empty text"};
    // Tested before the permission: when both are missing, the caller hears about the application
    // and is not asked for accessibility.
    if (!appRemembered) return {.message = "当前没有外部输入框处于焦点"};
    if (!trusted) return {.requiresAccessibility = true, .message = "需要开启辅助功能权限后才能向其他软件上屏"};
    return {.inserted = true, .focusedEditableTarget = focusedEditable};
}

// One flag drives all the readiness fields, so an installed input method looks enabled and primed
// at once. movingInputMethodStatus overrides this for tests that need the steps in between.
im::InputMethodStatus inputMethodStatus(bool installed, bool selected) {
    return {.installed = installed,
            .available = installed,
            .enabled = installed,
            .menuEnabled = installed,
            .menuPrimed = installed,
            .statusItemVisible = installed,
            .selected = selected,
            .path = installed ? "/Library/Input Methods/VernioInputMethod.app" : ""};
}

template <class M>
typename M::Arguments argumentsOf(const channels::MethodCall& call) {
    // Takes the decoded value alone; malformed arguments are reported by checkContract.
    return M::Arguments::decode(call.arguments).value;
}

}  // namespace

MethodResponse FakeHost::answerOf(const std::string& channel, const channels::MethodCall& call) {
    if (failEveryCall) return MethodResponse::failure({"host_failure", "the host failed", {}});
    const std::string& m = call.method;
    const ValueMap& args = call.arguments.asMapOrEmpty();
    const auto ok = [](Value value) { return MethodResponse::success(std::move(value)); };
    if (channel == channels::kInputMethodChannel) {
        if (m == im::GetDeviceInfo::kName) {
            // Switched off, this replies as a host that lacks the method, which a caller can tell
            // apart from a host that failed.
            if (!answersDeviceInfo) return MethodResponse::notImplemented();
            return ok(im::DeviceInfo{.deviceName = "测试的 Mac",
                                     .deviceModel = "Mac14,2",
                                     .osVersion = "Version 14.5 (Build 23F79)"}
                          .encode());
        }
        // With a read count scripted, these three methods are caught here, ahead of the plain
        // branches below that would report an installed input method as ready straight away.
        if (inputMethodReadsUntilReady && (m == im::IsInputMethodInstalled::kName ||
                                           m == im::PrepareInputMethod::kName || m == im::SelectInputMethod::kName))
        {
            if (m != im::SelectInputMethod::kName) return ok(movingInputMethodStatus(m).encode());
            // A negative count means no selection is under way. Selecting again does not restart
            // the count, and selecting before installation does not start it.
            if (inputMethodInstalled && readsSinceSelect_ < 0) readsSinceSelect_ = 0;
            // Tells that the selection was accepted, not that it has taken effect; that shows in
            // later status reads.
            return ok(inputMethodInstalled);
        }
        if (m == im::IsInputMethodInstalled::kName || m == im::PrepareInputMethod::kName)
            return ok(inputMethodStatus(inputMethodInstalled, inputMethodSelected).encode());
        if (m == im::InstallInputMethod::kName) {
            inputMethodInstalled = true;
            im::InputMethodStatus status = inputMethodStatus(true, inputMethodSelected);
            status.message = "输入法已安装";
            status.source = "bundle";
            return ok(status.encode());
        }
        if (m == im::SelectInputMethod::kName || m == im::ShowInputMethodPicker::kName) {
            // Selecting works only once installed; without an installation it also clears an
            // earlier selection. Showing the picker counts as picking this input method.
            inputMethodSelected = inputMethodInstalled;
            return ok(inputMethodSelected);
        }
        if (m == im::IsInputMethodEnabled::kName) return ok(inputMethodInstalled);
        if (m == im::IsInputMethodSelected::kName) return ok(inputMethodSelected);
        if (m == im::OpenInputMethodSettings::kName) return ok(true);
        if (m == im::GetPinyinInputScheme::kName) return ok(pinyinScheme);
        if (m == im::SetPinyinInputScheme::kName) {
            const std::string scheme = argumentsOf<im::SetPinyinInputScheme>(call).scheme;
            const bool known = scheme == "full_pinyin" || scheme == "double_pinyin_flypy" ||
                               scheme == "double_pinyin_natural" || scheme == "double_pinyin_microsoft";
            // An unknown scheme is answered false and leaves the stored one in place.
            if (known) pinyinScheme = scheme;
            return ok(known);
        }
        if (m == im::GetInputPreferences::kName) return ok(preferencesAnswer().encode());
        if (m == im::SetInputPreference::kName) {
            const im::InputPreferenceArguments asked = argumentsOf<im::SetInputPreference>(call);
            // asked.enabled is tested for presence, not for its value, so switching a preference
            // off is a valid request. The contains test keeps the assignment below from adding
            // unknown keys.
            const bool known = asked.enabled && inputPreferences.contains(asked.key);
            if (known) inputPreferences[asked.key] = *asked.enabled;
            // Read after the change, so the reply shows the new value, or the unchanged
            // preferences after a refusal.
            return ok(im::InputPreferenceResult{.saved = known, .preferences = preferencesAnswer()}.encode());
        }
        // Each write uses up one scripted answer. False fails the write and leaves the change
        // count alone; true merely lets it go on to the normal rules below, which can still refuse
        // it.
        if (m == im::WriteClipboardContent::kName && !clipboardWriteAnswers.empty()) {
            const bool scriptedWritten = clipboardWriteAnswers.front();
            clipboardWriteAnswers.pop_front();
            if (!scriptedWritten) {
                return ok(im::ClipboardWriteResult{.written = false,
                                                   .sequenceNumber = pasteboardChangeCount,
                                                   .message = "clipboard_write_failed"}
                              .encode());
            }
        }
        if (m == im::WriteClipboardContent::kName) {
            const im::ClipboardContent content = argumentsOf<im::WriteClipboardContent>(call);
            // Text must not be empty, while an image needs just a byte buffer of any length.
            const bool written =
                (content.type == im::ClipboardContent::kText && content.text && !content.text->empty()) ||
                (content.type == im::ClipboardContent::kImage && args.get("bytes").kind() == Value::Kind::Bytes);
            if (written) {
                clipboardWrites.push_back(controller::jsonFromValue(call.arguments));
                // Moves on successful writes alone, and before the reply is built: from 7, a good
                // write reports 8 and a refused one reports 7.
                ++pasteboardChangeCount;
            }
            return ok(im::ClipboardWriteResult{.written = written,
                                               .sequenceNumber = pasteboardChangeCount,
                                               .message = written ? "" : "clipboard_write_failed"}
                          .encode());
        }
        if (m == im::GetSystemPhrases::kName) {
            if (systemPhrasesFail) return MethodResponse::failure({"unavailable", "text replacements unreadable", {}});
            im::SystemPhrases phrases{.available = systemPhrasesAvailable};
            for (const auto& [text, code] : systemPhrases) phrases.entries.push_back({text, code});
            // A message set by the test wins whether or not there are entries; the default depends
            // on the list being empty.
            phrases.message = systemPhrasesMessage.value_or(phrases.entries.empty() ? "macOS 系统中还没有文本替换" : "");
            return ok(phrases.encode());
        }
    } else if (channel == channels::kLaunchIntentChannel) {
        if (m == li::ConsumeLaunchAction::kName) {
            if (launchActions.empty()) return ok("");
            // Copied out before the pop, which destroys the element front() refers to. Each action
            // is thus handed out once, in queue order.
            std::string action = launchActions.front();
            launchActions.pop_front();
            return ok(std::move(action));
        }
        if (m == li::OpenUrl::kName) {
            const std::string* url = args.get("url").asString();
            // Logged even when the address is empty, although the reply is then false. Nothing is
            // really opened.
            if (url != nullptr) openedUrls.push_back(*url);
            return ok(url != nullptr && !url->empty());
        }
    } else if (channel == channels::kMacosShortcutsChannel) {
        // Requesting gives the same answer as checking and grants nothing; a test changes the
        // outcome through microphoneGranted.
        if (m == sc::CheckMicrophonePermission::kName || m == sc::RequestMicrophonePermission::kName)
            return ok(microphoneGranted);
        if (m == sc::CheckAccessibilityPermission::kName) return ok(accessibilityGranted);
        if (m == sc::OpenAccessibilitySettings::kName || m == sc::OpenMicrophoneSettings::kName) return ok(true);
        // The list comes back as it was sent (this fake keeps no registrations).
        if (m == sc::RegisterVoiceShortcuts::kName) {
            const ValueList* list = args.get("shortcuts").asList();
            const auto total = static_cast<std::int32_t>(list != nullptr ? list->size() : 0);
            ValueMap answer;
            answer.set("registered", true);
            // Held to at least one: an empty or missing list reports 1 of 1 and three shortcuts
            // report 3 of 3, while the echoed list keeps its real length.
            answer.set("registeredCount", std::max(total, 1));
            answer.set("total", std::max(total, 1));
            answer.set("shortcuts", list != nullptr ? Value(*list) : Value(ValueList{}));
            answer.set("nonExclusive", false);
            answer.set("globalMonitorReady", true);
            answer.set("requiresAccessibility", !accessibilityGranted);
            return ok(std::move(answer));
        }
        if (m == sc::ListAudioInputDeviceUIDs::kName)
            return ok(channels::ContractCodec<std::vector<std::string>>::encode(deviceUids));
        if (m == sc::DefaultAudioInputDeviceUID::kName) return ok(defaultDeviceUid);
        if (m == sc::UpdateVoiceStatusOverlay::kName) return ok(true);
        if (m == sc::InsertTextToFocusedApp::kName)
            return ok(insertionAnswer(argumentsOf<sc::InsertTextToFocusedApp>(call).text).encode());
    } else if (channel == channels::kMacosClipboardChannel) {
        // The snapshot says enabled whatever the configure call asked for.
        if (m == cb::Configure::kName || m == cb::Refresh::kName) {
            ValueMap snapshot;
            snapshot.set("enabled", true);
            return ok(std::move(snapshot));
        }
    }
    // Reached by a method its channel's branch does not handle, including one sent on the wrong
    // channel.
    return MethodResponse::notImplemented();
}

// Installed, then enabled and listed in the menu only after the selection
// and the scripted number of status reads, as the system takes its time.
im::InputMethodStatus FakeHost::movingInputMethodStatus(const std::string& method) {
    // Only IsInputMethodInstalled reads advance the count; PrepareInputMethod sees the state
    // without moving it. The count rises before the comparison, so with 2 reads scripted the first
    // read after the selection gives 1, not ready, and the second gives 2, ready.
    if (method == im::IsInputMethodInstalled::kName && readsSinceSelect_ >= 0) ++readsSinceSelect_;
    // The optional is dereferenced unchecked, so call this only while inputMethodReadsUntilReady
    // is set, as answerOf does.
    const bool ready = inputMethodInstalled && readsSinceSelect_ >= *inputMethodReadsUntilReady;
    im::InputMethodStatus status = inputMethodStatus(inputMethodInstalled, ready);
    // Replaces the values inputMethodStatus took from the installation; installed, available and
    // the path stay as they were.
    status.enabled = status.menuEnabled = status.menuPrimed = status.statusItemVisible = ready;
    return status;
}

im::InputPreferences FakeHost::preferencesAnswer() const {
    im::InputPreferences options;
    // Each option pairs a key with the field it fills. at() throws for a missing key, so an option
    // added to kOptions also needs an entry in inputPreferences.
    for (const im::InputPreferences::Option& option : im::InputPreferences::kOptions)
        options.*option.field = inputPreferences.at(std::string(option.key));
    return options;
}

// A refused insertion changes nothing. After a successful one, a second in a row is refused for
// want of an application until externalAppRemembered is set again, as a new shortcut press does.
sc::InsertTextResult FakeHost::insertionAnswer(const std::string& text) {
    sc::InsertTextResult answer =
        insertionOutcome(text, externalAppRemembered, accessibilityGranted, focusedEditableTarget);
    if (answer.inserted) {
        insertedTexts.push_back(text);
        externalAppRemembered = false;  // the host forgets the application after pasting
    }
    return answer;
}

// The capture's own answer waits; commit and cancel answer it.
bool FakeHost::answerCapture(const channels::MethodCall& call, channels::MethodResponder& responder) {
    if (call.method == sc::CaptureVoiceShortcut::kName) {
        // The earlier capture gets its reply before its responder is replaced, or its caller would
        // be left waiting. This precedes the permission check, so even a refused new capture ends
        // the old one.
        if (capture_) closeCapture(refusedCapture("已取消快捷键录入"));
        if (!accessibilityGranted) {
            responder.success(refusedCapture("请先开启辅助功能权限，再录入快捷键"));
            return true;
        }
        // A non-null capture_ marks the capture as open. No reply is sent here; the library's call
        // stays pending until closeCapture.
        capture_ = std::make_unique<channels::MethodResponder>(std::move(responder));
        captured_.reset();
        return true;
    }
    if (call.method == sc::CommitShortcutCapture::kName) {
        // Committing before a combination was pressed answers false and leaves the capture open
        // for another try.
        if (!capture_ || !captured_) {
            responder.success(Value(false));
            return true;
        }
        // Built before closeCapture, which clears captured_.
        channels::ShortcutMap shortcut = capturedMap(*captured_);
        shortcut.id = "custom";
        // The waiting capture call is answered first, the commit call after it.
        closeCapture(sc::CaptureAnswer{.accepted = true, .shortcut = std::move(shortcut)}.encode());
        responder.success(Value(true));
        return true;
    }
    if (call.method == sc::CancelShortcutCapture::kName) {
        // Cancelling with nothing open is harmless and is answered true as well.
        if (capture_) closeCapture(refusedCapture("已取消快捷键录入"));
        responder.success(Value(true));
        return true;
    }
    return false;
}

// Shared by the preview event and the commit, so both describe the same combination. The id is
// left unset here; a commit fills it in.
channels::ShortcutMap FakeHost::capturedMap(const Captured& captured) {
    return {.label = captured.label,
            .triggerType = "keyboard",
            .keyCode = captured.keyCode,
            .mouseButton = -1,
            .modifiers = captured.modifiers};
}

void FakeHost::closeCapture(Value answer) {
    // Needs an open capture, which the callers check. The state is cleared before the reply goes
    // out, so a new capture started in response to it finds none open and is not wiped afterwards.
    const std::unique_ptr<channels::MethodResponder> open = std::move(capture_);
    captured_.reset();
    open->success(std::move(answer));
}

void FakeHost::pushCapturePreview(std::string label, std::int32_t keyCode, std::int32_t modifiers) {
    // The host's capture tap exists only while a capture is open.
    ASSERT_TRUE(captureOpen()) << "a combination pressed without an open capture";
    // Each combination replaces the one before, and a commit takes the latest. It is stored before
    // the event is sent, so a commit made in response already finds it.
    captured_ = Captured{std::move(label), keyCode, modifiers};
    macosShortcuts.sendEvent(std::string(sc::ShortcutCaptureChanged::kName), capturedMap(*captured_).encode());
}

// Calls from the host's end under the peer's channel name. The method and arguments are taken by
// value and the caller is a local, so the coroutine frame keeps all three alive while the reply is
// awaited.
QCoro::Task<MethodResponse> FakeHost::callLibrary(FakeHostChannel& channel, std::string method, Value arguments) {
    channels::MethodChannel caller(hostEnd_, channel.name());
    co_return co_await caller.call(std::move(method), std::move(arguments));
}

}  // namespace orvane::app::testing
