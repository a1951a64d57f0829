// The fake host's model and answers.
#include "tests/app/controller/fake_host.h"

#include "app/controller/host_calls.h"
#include "platform/channels/channel_names.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace orvane::app::testing {

using channels::MethodResponse;
using channels::Value;
using channels::ValueList;
using channels::ValueMap;

FakeHostChannel::FakeHostChannel(channels::BinaryMessenger& messenger, std::string name, FakeHost& host)
    : RecordingChannelPeer(messenger, name), name_(std::move(name)), host_(host) {}

void FakeHostChannel::answerUnscripted(const channels::MethodCall& call, channels::MethodResponder responder) {
    host_.answer(name_, call, std::move(responder));
}

void FakeHostChannel::observe(const channels::MethodCall& call) { host_.record(name_, call); }

FakeHost::FakeHost(channels::BinaryMessenger& hostEnd, base::Scheduler& scheduler)
    : inputMethod(hostEnd, std::string(channels::kInputMethodChannel), *this),
      macosShortcuts(hostEnd, std::string(channels::kMacosShortcutsChannel), *this),
      launchIntent(hostEnd, std::string(channels::kLaunchIntentChannel), *this),
      macosClipboard(hostEnd, std::string(channels::kMacosClipboardChannel), *this),
      scheduler_(scheduler),
      hostEnd_(hostEnd) {}

std::vector<std::string> FakeHost::methods() const {
    std::vector<std::string> names;
    for (const Record& record : records_) names.push_back(record.method);
    return names;
}

int FakeHost::count(const std::string& method) const {
    return static_cast<int>(std::count_if(records_.begin(), records_.end(),
                                          [&](const Record& record) { return record.method == method; }));
}

std::vector<FakeHost::Record> FakeHost::recordsOf(const std::string& method) const {
    std::vector<Record> found;
    for (const Record& record : records_)
        if (record.method == method) found.push_back(record);
    return found;
}

void FakeHost::record(const std::string& channel, const channels::MethodCall& call) {
    records_.push_back({channel, call.method, controller::jsonFromValue(call.arguments), scheduler_.clock().now()});
    checkArguments(call);
}

// The shapes the real host insists on; a malformed call fails the test.
void FakeHost::checkArguments(const channels::MethodCall& call) {
    const ValueMap* map = call.arguments.asMap();
    if (call.method == "configure") {
        ASSERT_NE(map, nullptr) << "configure without a map";
        const std::vector<std::string> keys{"enabled", "baseUrl", "accessToken", "userId", "deviceId"};
        ASSERT_EQ(map->size(), keys.size());
        for (std::size_t i = 0; i < keys.size(); ++i)
            EXPECT_EQ(*map->keyAt(i).asString(), keys[i]) << "configure key " << i;
        EXPECT_TRUE(map->get("enabled").asBool().has_value()) << "configure enabled is not a bool";
        const Value::Kind userId = map->get("userId").kind();
        EXPECT_TRUE(userId == Value::Kind::Int32 || userId == Value::Kind::Int64) << "configure userId is not an integer";
        EXPECT_NE(map->get("accessToken").asString(), nullptr);
    } else if (call.method == "registerVoiceShortcuts") {
        ASSERT_NE(map, nullptr);
        const ValueList* shortcuts = map->get("shortcuts").asList();
        ASSERT_NE(shortcuts, nullptr) << "registerVoiceShortcuts without a list";
        for (const Value& entry : *shortcuts) {
            const ValueMap* shortcut = entry.asMap();
            ASSERT_NE(shortcut, nullptr);
            for (const char* key : {"id", "triggerType", "keyCode", "mouseButton", "modifiers", "label"})
                EXPECT_NE(shortcut->find(key), nullptr) << "shortcut without " << key;
        }
    } else if (call.method == "openUrl") {
        ASSERT_NE(map, nullptr);
        EXPECT_NE(map->get("url").asString(), nullptr);
    } else if (call.method == "updateVoiceStatusOverlay") {
        ASSERT_NE(map, nullptr) << "overlay without a map";
        const std::vector<std::string> keys{"visible",     "state",  "title",           "subtitle",   "text",
                                            "copyEnabled", "seconds", "level",          "actionLabel", "action",
                                            "microphoneLabel", "microphone", "notice"};
        ASSERT_EQ(map->size(), keys.size()) << "the overlay map carries all thirteen keys";
        for (std::size_t i = 0; i < keys.size(); ++i)
            EXPECT_EQ(*map->keyAt(i).asString(), keys[i]) << "overlay key " << i;
        const Value::Kind seconds = map->get("seconds").kind();
        EXPECT_TRUE(seconds == Value::Kind::Int32 || seconds == Value::Kind::Int64) << "seconds is not an integer";
        EXPECT_EQ(map->get("level").kind(), Value::Kind::Float64) << "level is not a real, even at 0 or 1";
        EXPECT_TRUE(map->get("visible").asBool().has_value());
    } else if (call.method == "writeClipboardContent") {
        ASSERT_NE(map, nullptr);
        const std::string* type = map->get("type").asString();
        ASSERT_NE(type, nullptr) << "clipboard content without a type";
        if (*type == "image") {
            EXPECT_EQ(map->get("bytes").kind(), Value::Kind::Bytes) << "image bytes are not a byte buffer";
        } else {
            EXPECT_NE(map->get("text").asString(), nullptr);
        }
    } else if (call.method == "setInputPreference") {
        ASSERT_NE(map, nullptr);
        EXPECT_NE(map->get("key").asString(), nullptr);
        EXPECT_TRUE(map->get("enabled").asBool().has_value()) << "setInputPreference enabled is not a bool";
    }
}

void FakeHost::answer(const std::string& channel, const channels::MethodCall& call,
                      channels::MethodResponder responder) {
    if (!failEveryCall && answerCapture(call, responder)) return;
    const MethodResponse response = answerOf(channel, call);
    const auto delayed = delays_.find(call.method);
    if (delayed == delays_.end()) {
        responder.respond(response);
        return;
    }
    auto held = std::make_shared<channels::MethodResponder>(std::move(responder));
    delayed_.push_back(scheduler_.scheduleOnce(delayed->second, [held, response] { held->respond(response); }));
}

namespace {

Value cancelledCapture() {
    ValueMap cancelled;
    cancelled.set("accepted", false);
    cancelled.set("message", "已取消快捷键录入");
    return Value(std::move(cancelled));
}

// The host's three refusals and its success, in the order it tests them.
ValueMap insertionOutcome(const std::string* text, bool appRemembered, bool trusted, bool focusedEditable) {
    ValueMap answer;
    const bool blank = text == nullptr || text->find_first_not_of(" \t\r\n") == std::string::npos;
    if (blank) {
        answer.set("inserted", false);
        answer.set("message", "empty text");
    } else if (!appRemembered) {
        answer.set("inserted", false);
        answer.set("message", "当前没有外部输入框处于焦点");
    } else if (!trusted) {
        answer.set("inserted", false);
        answer.set("requiresAccessibility", true);
        answer.set("message", "需要开启辅助功能权限后才能向其他软件上屏");
    } else {
        answer.set("inserted", true);
        answer.set("focusedEditableTarget", focusedEditable);
    }
    return answer;
}

ValueMap inputMethodStatus(bool installed, bool selected) {
    ValueMap status;
    status.set("installed", installed);
    status.set("available", installed);
    status.set("enabled", installed);
    status.set("menuEnabled", installed);
    status.set("menuPrimed", installed);
    status.set("statusItemVisible", installed);
    status.set("selected", selected);
    status.set("path", installed ? "/Library/Input Methods/VernioInputMethod.app" : "");
    return status;
}

}  // namespace

MethodResponse FakeHost::answerOf(const std::string& channel, const channels::MethodCall& call) {
    if (failEveryCall) return MethodResponse::failure({"host_failure", "the host failed", {}});
    const std::string& m = call.method;
    const ValueMap& args = call.arguments.asMapOrEmpty();
    const auto ok = [](Value value) { return MethodResponse::success(std::move(value)); };
    if (channel == channels::kInputMethodChannel) {
        if (m == "getDeviceInfo") {
            if (!answersDeviceInfo) return MethodResponse::notImplemented();
            ValueMap info;
            info.set("deviceName", "测试的 Mac");
            info.set("deviceModel", "Mac14,2");
            info.set("osVersion", "Version 14.5 (Build 23F79)");
            return ok(std::move(info));
        }
        if (inputMethodReadsUntilReady &&
            (m == "isInputMethodInstalled" || m == "prepareInputMethod" || m == "selectInputMethod"))
        {
            if (m != "selectInputMethod") return ok(movingInputMethodStatus(m));
            if (inputMethodInstalled && readsSinceSelect_ < 0) readsSinceSelect_ = 0;
            return ok(inputMethodInstalled);
        }
        if (m == "isInputMethodInstalled" || m == "prepareInputMethod")
            return ok(inputMethodStatus(inputMethodInstalled, inputMethodSelected));
        if (m == "installInputMethod") {
            inputMethodInstalled = true;
            ValueMap status = inputMethodStatus(true, inputMethodSelected);
            status.set("message", "输入法已安装");
            status.set("source", "bundle");
            return ok(std::move(status));
        }
        if (m == "selectInputMethod" || m == "showInputMethodPicker") {
            inputMethodSelected = inputMethodInstalled;
            return ok(inputMethodSelected);
        }
        if (m == "isInputMethodEnabled") return ok(inputMethodInstalled);
        if (m == "isInputMethodSelected") return ok(inputMethodSelected);
        if (m == "openInputMethodSettings") return ok(true);
        if (m == "getPinyinInputScheme") return ok(pinyinScheme);
        if (m == "setPinyinInputScheme") {
            const std::string* scheme = args.get("scheme").asString();
            const bool known = scheme != nullptr && (*scheme == "full_pinyin" || *scheme == "double_pinyin_flypy" ||
                                                     *scheme == "double_pinyin_natural" ||
                                                     *scheme == "double_pinyin_microsoft");
            if (known) pinyinScheme = *scheme;
            return ok(known);
        }
        if (m == "getInputPreferences") return ok(preferencesAnswer());
        if (m == "setInputPreference") {
            const std::string* key = args.get("key").asString();
            const auto enabled = args.get("enabled").asBool();
            const bool known = key != nullptr && enabled && inputPreferences.contains(*key);
            if (known) inputPreferences[*key] = *enabled;
            ValueMap answer;
            answer.set("saved", known);
            answer.set("preferences", preferencesAnswer());
            return ok(std::move(answer));
        }
        if (m == "writeClipboardContent" && !clipboardWriteAnswers.empty()) {
            const bool scriptedWritten = clipboardWriteAnswers.front();
            clipboardWriteAnswers.pop_front();
            if (!scriptedWritten) {
                ValueMap refused;
                refused.set("written", false);
                refused.set("sequenceNumber", pasteboardChangeCount);
                refused.set("message", "clipboard_write_failed");
                return ok(std::move(refused));
            }
        }
        if (m == "writeClipboardContent") {
            const std::string* type = args.get("type").asString();
            const std::string* text = args.get("text").asString();
            const bool written = type != nullptr && ((*type == "text" && text != nullptr && !text->empty()) ||
                                                     (*type == "image" && args.get("bytes").kind() == Value::Kind::Bytes));
            if (written) {
                clipboardWrites.push_back(controller::jsonFromValue(call.arguments));
                ++pasteboardChangeCount;
            }
            ValueMap answer;
            answer.set("written", written);
            answer.set("sequenceNumber", pasteboardChangeCount);
            answer.set("message", written ? "" : "clipboard_write_failed");
            return ok(std::move(answer));
        }
        if (m == "getSystemPhrases") {
            if (systemPhrasesFail) return MethodResponse::failure({"unavailable", "text replacements unreadable", {}});
            ValueList entries;
            for (const auto& [text, code] : systemPhrases) {
                ValueMap entry;
                entry.set("text", text);
                entry.set("code", code);
                entries.emplace_back(std::move(entry));
            }
            ValueMap phrases;
            phrases.set("available", systemPhrasesAvailable);
            const bool none = entries.empty();
            phrases.set("entries", std::move(entries));
            phrases.set("message", systemPhrasesMessage.value_or(none ? "macOS 系统中还没有文本替换" : ""));
            return ok(std::move(phrases));
        }
    } else if (channel == channels::kLaunchIntentChannel) {
        if (m == "consumeLaunchAction") {
            if (launchActions.empty()) return ok("");
            std::string action = launchActions.front();
            launchActions.pop_front();
            return ok(std::move(action));
        }
        if (m == "openUrl") {
            const std::string* url = args.get("url").asString();
            if (url != nullptr) openedUrls.push_back(*url);
            return ok(url != nullptr && !url->empty());
        }
    } else if (channel == channels::kMacosShortcutsChannel) {
        if (m == "checkMicrophonePermission" || m == "requestMicrophonePermission") return ok(microphoneGranted);
        if (m == "checkAccessibilityPermission") return ok(accessibilityGranted);
        if (m == "openAccessibilitySettings" || m == "openMicrophoneSettings") return ok(true);
        if (m == "registerVoiceShortcuts") {
            const ValueList* list = args.get("shortcuts").asList();
            const auto total = static_cast<std::int32_t>(list != nullptr ? list->size() : 0);
            ValueMap answer;
            answer.set("registered", true);
            answer.set("registeredCount", std::max(total, 1));
            answer.set("total", std::max(total, 1));
            answer.set("shortcuts", list != nullptr ? Value(*list) : Value(ValueList{}));
            answer.set("nonExclusive", false);
            answer.set("globalMonitorReady", true);
            answer.set("requiresAccessibility", !accessibilityGranted);
            return ok(std::move(answer));
        }
        if (m == "listAudioInputDeviceUIDs") {
            ValueList uids;
            for (const std::string& uid : deviceUids) uids.emplace_back(uid);
            return ok(std::move(uids));
        }
        if (m == "defaultAudioInputDeviceUID") return ok(defaultDeviceUid);
        if (m == "updateVoiceStatusOverlay") return ok(true);
        if (m == "insertTextToFocusedApp") return ok(insertionAnswer(args.get("text").asString()));
    } else if (channel == channels::kMacosClipboardChannel) {
        if (m == "configure" || m == "refresh") {
            ValueMap snapshot;
            snapshot.set("enabled", true);
            return ok(std::move(snapshot));
        }
    }
    return MethodResponse::notImplemented();
}

// Installed, then enabled and listed in the menu only after the selection
// and the scripted number of status reads, as the system takes its time.
ValueMap FakeHost::movingInputMethodStatus(const std::string& method) {
    if (method == "isInputMethodInstalled" && readsSinceSelect_ >= 0) ++readsSinceSelect_;
    const bool ready = inputMethodInstalled && readsSinceSelect_ >= *inputMethodReadsUntilReady;
    ValueMap status = inputMethodStatus(inputMethodInstalled, ready);
    for (const char* flag : {"enabled", "menuEnabled", "menuPrimed", "statusItemVisible"}) status.set(flag, ready);
    return status;
}

// The five options in the host's order.
ValueMap FakeHost::preferencesAnswer() const {
    ValueMap options;
    for (const char* name : {"shiftTogglesLanguage", "chinesePunctuation", "numberSelectsCandidates",
                             "bracketControlsCandidates", "enterCommitsRawPinyin"})
        options.set(name, inputPreferences.at(name));
    return options;
}

ValueMap FakeHost::insertionAnswer(const std::string* text) {
    ValueMap answer = insertionOutcome(text, externalAppRemembered, accessibilityGranted, focusedEditableTarget);
    if (answer.get("inserted").asBool().value_or(false)) {
        insertedTexts.push_back(*text);
        externalAppRemembered = false;  // the host forgets the application after pasting
    }
    return answer;
}

// The capture's own answer waits; commit and cancel answer it.
bool FakeHost::answerCapture(const channels::MethodCall& call, channels::MethodResponder& responder) {
    if (call.method == "captureVoiceShortcut") {
        if (capture_) closeCapture(cancelledCapture());
        if (!accessibilityGranted) {
            ValueMap refused;
            refused.set("accepted", false);
            refused.set("message", "请先开启辅助功能权限，再录入快捷键");
            responder.success(Value(std::move(refused)));
            return true;
        }
        capture_ = std::make_unique<channels::MethodResponder>(std::move(responder));
        captured_.reset();
        return true;
    }
    if (call.method == "commitShortcutCapture") {
        if (!capture_ || !captured_) {
            responder.success(Value(false));
            return true;
        }
        ValueMap accepted;
        accepted.set("accepted", true);
        accepted.set("id", "custom");
        accepted.set("label", captured_->label);
        accepted.set("triggerType", "keyboard");
        accepted.set("keyCode", captured_->keyCode);
        accepted.set("mouseButton", -1);
        accepted.set("modifiers", captured_->modifiers);
        closeCapture(Value(std::move(accepted)));
        responder.success(Value(true));
        return true;
    }
    if (call.method == "cancelShortcutCapture") {
        if (capture_) closeCapture(cancelledCapture());
        responder.success(Value(true));
        return true;
    }
    return false;
}

void FakeHost::closeCapture(Value answer) {
    const std::unique_ptr<channels::MethodResponder> open = std::move(capture_);
    captured_.reset();
    open->success(std::move(answer));
}

void FakeHost::pushCapturePreview(std::string label, std::int32_t keyCode, std::int32_t modifiers) {
    // The host's capture tap exists only while a capture is open.
    ASSERT_TRUE(captureOpen()) << "a combination pressed without an open capture";
    captured_ = Captured{label, keyCode, modifiers};
    ValueMap preview;
    preview.set("label", std::move(label));
    preview.set("triggerType", "keyboard");
    preview.set("keyCode", keyCode);
    preview.set("mouseButton", -1);
    preview.set("modifiers", modifiers);
    macosShortcuts.sendEvent("shortcutCaptureChanged", Value(std::move(preview)));
}

QCoro::Task<MethodResponse> FakeHost::callLibrary(FakeHostChannel& channel, std::string method, Value arguments) {
    channels::MethodChannel caller(hostEnd_, channel.name());
    co_return co_await caller.call(std::move(method), std::move(arguments));
}

}  // namespace orvane::app::testing
