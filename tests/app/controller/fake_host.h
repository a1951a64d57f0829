// The host's end of the channels for controller tests: every method the
// library calls, answered with the host's map shapes from a small model of
// the host's state, and scriptable per method.
#pragma once

#include "base/json_reader.h"
#include "base/scheduler.h"
#include "platform/channels/binary_messenger.h"
#include "platform/channels/input_method_channel.h"
#include "platform/channels/macos_shortcuts_channel.h"
#include "platform/channels/method_channel.h"
#include "platform/channels/recording_channel_peer.h"

#include <QCoro/QCoroTask>

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <string>
#include <vector>

namespace orvane::app::testing {

class FakeHost;

// One channel of the fake host. Scripted and held methods answer as the
// recording peer does; the rest go to the host's model.
class FakeHostChannel : public channels::RecordingChannelPeer {
public:
    FakeHostChannel(channels::BinaryMessenger& messenger, std::string name, FakeHost& host);
    const std::string& name() const { return name_; }

protected:
    void answerUnscripted(const channels::MethodCall& call, channels::MethodResponder responder) override;
    void observe(const channels::MethodCall& call) override;

private:
    std::string name_;
    FakeHost& host_;
};

class FakeHost {
public:
    struct Record {
        std::string channel;
        std::string method;
        base::Json arguments;
        base::Instant at;
    };

    FakeHost(channels::BinaryMessenger& hostEnd, base::Scheduler& scheduler);

    FakeHostChannel inputMethod;
    FakeHostChannel macosShortcuts;
    FakeHostChannel launchIntent;
    FakeHostChannel macosClipboard;

    // The host's state the answers come from.
    bool accessibilityGranted = false;
    bool microphoneGranted = false;
    std::string pinyinScheme = "full_pinyin";
    std::map<std::string, bool> inputPreferences{{"shiftTogglesLanguage", true},
                                                 {"chinesePunctuation", true},
                                                 {"numberSelectsCandidates", true},
                                                 {"bracketControlsCandidates", true},
                                                 {"enterCommitsRawPinyin", true}};
    bool inputMethodInstalled = true;
    bool inputMethodSelected = false;
    std::vector<std::string> deviceUids{"BuiltInMicrophoneDevice"};
    std::string defaultDeviceUid = "BuiltInMicrophoneDevice";
    std::deque<std::string> launchActions;
    bool answersDeviceInfo = true;
    // Insertion: an application remembered at the last shortcut press, and
    // whether it had a focused editable element.
    bool externalAppRemembered = true;
    bool focusedEditableTarget = true;
    std::vector<std::string> insertedTexts;
    std::vector<std::string> openedUrls;
    // The user's text replacements, as text and shortcut code.
    std::vector<std::pair<std::string, std::string>> systemPhrases;
    // How "getSystemPhrases" answers: its "available" flag and "message" (none:
    // a message only when the list is empty), or a channel error.
    bool systemPhrasesAvailable = true;
    std::optional<std::string> systemPhrasesMessage;
    bool systemPhrasesFail = false;
    // What the library wrote to the pasteboard, and the pasteboard's change count.
    std::vector<base::Json> clipboardWrites;
    std::int64_t pasteboardChangeCount = 0;

    // The input method's status moves as the host's does: when set, an
    // installed input method reports its ready flags only once
    // "selectInputMethod" has been asked and this many status reads followed.
    std::optional<int> inputMethodReadsUntilReady;
    // How the coming "writeClipboardContent" calls answer "written", oldest
    // first; a false one writes nothing. Once used up, writes succeed.
    std::deque<bool> clipboardWriteAnswers;

    // A capture holds its answer until commit or cancel; each combination
    // the user presses meanwhile is pushed to the library as a preview.
    bool captureOpen() const { return static_cast<bool>(capture_); }
    void pushCapturePreview(std::string label, std::int32_t keyCode, std::int32_t modifiers);

    // Every unscripted call fails with a channel error.
    bool failEveryCall = false;
    // Unscripted answers of `method` come this much later in virtual time.
    void delay(std::string method, base::Microseconds by) { delays_[std::move(method)] = by; }

    const std::vector<Record>& records() const { return records_; }
    std::vector<std::string> methods() const;
    int count(const std::string& method) const;
    std::vector<Record> recordsOf(const std::string& method) const;

    // A call from the host to the library, answered with the library's reply.
    QCoro::Task<channels::MethodResponse> callLibrary(FakeHostChannel& channel, std::string method,
                                                      channels::Value arguments = {});

private:
    friend class FakeHostChannel;
    void record(const std::string& channel, const channels::MethodCall& call);
    void checkContract(const std::string& channel, const channels::MethodCall& call);
    void answer(const std::string& channel, const channels::MethodCall& call, channels::MethodResponder responder);
    channels::MethodResponse answerOf(const std::string& channel, const channels::MethodCall& call);
    void checkArguments(const channels::MethodCall& call);

    // A combination pressed while a capture was open.
    struct Captured {
        std::string label;
        std::int32_t keyCode;
        std::int32_t modifiers;
    };
    static channels::ShortcutMap capturedMap(const Captured& captured);
    channels::macos_shortcuts::InsertTextResult insertionAnswer(const std::string& text);
    channels::input_method::InputMethodStatus movingInputMethodStatus(const std::string& method);
    int readsSinceSelect_ = -1;  // -1: not selected yet
    channels::input_method::InputPreferences preferencesAnswer() const;
    bool answerCapture(const channels::MethodCall& call, channels::MethodResponder& responder);
    void closeCapture(channels::Value answer);

    base::Scheduler& scheduler_;
    channels::BinaryMessenger& hostEnd_;
    std::unique_ptr<channels::MethodResponder> capture_;
    std::optional<Captured> captured_;
    std::map<std::string, base::Microseconds> delays_;
    std::vector<base::TimerHandle> delayed_;
    std::vector<Record> records_;
};

}  // namespace orvane::app::testing
