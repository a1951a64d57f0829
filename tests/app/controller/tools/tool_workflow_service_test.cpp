// What a dictation sends the service for each tool, role, external mode and
// set of text options: the work mode, command, process-text flag and target
// language of the stream's start message and of the multipart upload.
#include "tests/app/controller/dictation_scenario.h"

#include "app/controller/tools/tool_workflow.h"
#include "app/role_tool_spec.h"

#include <gmock/gmock.h>

namespace orvane::app::testing {
namespace {

using namespace std::chrono_literals;

// Commands are compared as whole strings, so this has to match the controller's prompt to the
// character, punctuation included.
const std::string kReadingBase =
    "请根据参考原文，对用户跟读内容做简短反馈。指出是否基本一致，列出明显漏读、错读或卡顿问题，"
    "最后给一句鼓励和一条改进建议。不要长篇解释。";
const std::string kFirstReadingExample = "明天下午三点开会，我稍后把地址发给你。";

// recordKey uses the home page's start and finish actions, shortcut goes through dictate(). The
// two treat an open text tool differently, as the cases below show.
enum class Start { recordKey, shortcut };

// The fields up to `start` set the scene; the last four are what the service must receive.
struct SentCase {
    const char* name;
    DictationTransport transport;
    // When null, the default settings are saved unchanged.
    std::function<void(AppSettings&)> settings;
    std::optional<std::string> emailOverride;
    std::vector<ToolAction> opened;  // in order, before the dictation
    QString typed;                   // typed into the input before the start
    Start start;
    std::string mode;
    std::string command;
    bool processText;
    std::string translateTo;
};

void PrintTo(const SentCase& c, std::ostream* out) { *out << c.name; }

// The four fields as the service received them.
struct Sent {
    std::string mode, command, translateTo;
    bool processText = false;
    // Compares all four fields at once, so a mismatch prints both complete sets.
    bool operator==(const Sent&) const = default;
};
void PrintTo(const Sent& sent, std::ostream* out) {
    *out << "{" << sent.mode << ", \"" << sent.command << "\", " << sent.processText << ", " << sent.translateTo << "}";
}

class SentWorkflowTest : public DictationRoadTest, public ::testing::WithParamInterface<SentCase> {
protected:
    Sent streamed() const {
        for (const tools::StreamRecord& stream : startedStreams()) {
            // A standby connection may have sent its start message without ever carrying a
            // dictation. Only a stream with audio shows what this dictation asked for.
            if (stream.audio.isEmpty()) continue;
            const base::Json start = base::Json::parse(stream.received.front().head.toStdString());
            return {start["mode"], start["command"], start["translate_to"], start["process_text"].get<bool>()};
        }
        ADD_FAILURE() << "no stream carried audio";
        return {};
    }
    Sent uploaded() const {
        const auto requests = service.requestsTo(QStringLiteral("/v1/account/dictate"));
        // The fields are read from the first request, so a second upload would go unnoticed
        // without this check.
        if (requests.size() != 1) {
            ADD_FAILURE() << requests.size() << " uploads";
            return {};
        }
        // A part that was not sent reads as an empty string, so a missing process_text counts as
        // false. The form carries the flag as the text "true", where the stream has a JSON
        // boolean.
        std::map<QString, std::string> fields;
        for (const tools::MultipartPart& part : requests.front().parts) fields[part.name] = part.body.toStdString();
        return {fields["mode"], fields["command"], fields["translate_to"], fields["process_text"] == "true"};
    }
};

TEST_P(SentWorkflowTest, TheServiceReceivesTheToolsWorkflow) {
    const SentCase& c = GetParam();
    prepareSignedIn();
    AppSettings settings;
    if (c.settings) c.settings(settings);
    // Settings, prompt override and runtime configuration are all in place before launch(), so the
    // controller starts with them.
    run(store->saveSettings(settings));
    if (c.emailOverride) run(store->saveRolePromptOverride("roleEmail", *c.emailOverride));
    if (c.transport == DictationTransport::upload)
        service.settings().runtimeConfig = base::Json{{"asr_input_mode", "upload"}, {"asr_stream_enabled", false}};
    launch();
    // The transport follows from the service's configuration, so the dictation must not begin
    // until the state shows it.
    waitFor([&] { return state().dictationTransport == c.transport; }, "the transport");
    // The practice example is the one at now-in-ms mod 3: the first.
    clock.setWallTime(base::Instant::fromMillisecondsSinceEpoch(1772323203000));
    // Settling and pumping a frame after each tool lets it take effect before the next one is
    // opened, which the cases about replacing a tool depend on.
    for (const ToolAction action : c.opened) {
        views.home()->actions.openTool(action);
        settle();
        views.pumpFrame();
    }
    if (!c.typed.isEmpty()) views.home()->state.inputController->setText(c.typed);

    if (c.start == Start::shortcut) {
        dictate();
    } else {
        views.home()->keyboardActions.startRecording();
        waitFor([&] { return state().dictation.recording(); }, "the recording");
        advance(1300ms, 100ms);
        views.home()->keyboardActions.finishRecording();
    }
    // Both flags are also false before anything has happened; the history entry is what shows that
    // the dictation has finished.
    waitFor([&] { return !state().dictation.recording() && !state().dictation.processing() && !state().history.empty(); },
            "the result");
    // Sent lists translateTo before processText, the reverse of SentCase, so the order here is
    // deliberate.
    const Sent expected{c.mode, c.command, c.translateTo, c.processText};
    EXPECT_EQ(c.transport == DictationTransport::streaming ? streamed() : uploaded(), expected);
}

const std::string kEmailPrompt(roleToolSpecFor(ToolAction::roleEmail)->prompt);
const std::string kSummary = "请总结语音内容，保留重点、结论和下一步。";

// With the text options off, a true process-text flag in a case must come from the tool or the
// shortcut and not from the settings.
void optionsOff(AppSettings& settings) { settings.options = {false, false, false, false}; }

std::vector<SentCase> sentCases() {
    std::vector<SentCase> cases;
    // Each of the 11 rows is added once per transport, 22 cases in all. add() fills in the
    // transport that the rows leave empty.
    for (const DictationTransport transport : {DictationTransport::streaming, DictationTransport::upload}) {
        const auto add = [&](SentCase c) {
            c.transport = transport;
            cases.push_back(std::move(c));
        };
        add({"no_tool_options_off", {}, optionsOff, {}, {}, {}, Start::recordKey, "dictate", "", false, "auto"});
        // Differs from the row above only in its settings: the defaults turn process-text on even
        // without a tool.
        add({"no_tool_options_on", {}, nullptr, {}, {}, {}, Start::recordKey, "dictate", "", true, "auto"});
        add({"translate_to_english", {}, [](AppSettings& s) { optionsOff(s); s.translateTo = "en"; }, {},
             {ToolAction::translate}, {}, Start::recordKey, "translate", "", true, "en"});
        add({"summary_replaced_translate", {}, optionsOff, {}, {ToolAction::translate, ToolAction::summary}, {},
             Start::recordKey, "edit", kSummary, true, "auto"});
        add({"role_with_its_built_in_prompt", {}, optionsOff, {}, {ToolAction::roleEmail}, {}, Start::recordKey, "edit",
             kEmailPrompt, true, "auto"});
        // The spaces around the override are gone from the command, and the built-in prompt is
        // replaced rather than extended.
        add({"role_with_an_override", {}, optionsOff, "  只写三句话  ", {ToolAction::roleEmail}, {},
             Start::recordKey, "edit", "只写三句话", true, "auto"});
        add({"role_stays_on_for_the_shortcut", {}, optionsOff, {}, {ToolAction::roleEmail}, {}, Start::shortcut,
             "edit", kEmailPrompt, true, "auto"});
        // Unlike the role above, the summary does not survive the shortcut: mode and command are
        // those of a plain dictation, yet process-text is on although the options are off.
        add({"shortcut_drops_a_text_tool_for_the_clean_up", {}, optionsOff, {}, {ToolAction::summary}, {},
             Start::shortcut, "dictate", "", true, "auto"});
        add({"voice_note_clears_the_role", {}, optionsOff, {}, {ToolAction::roleEmail, ToolAction::voiceNote}, {},
             Start::recordKey, "dictate", "", false, "auto"});
        add({"reading_practice_with_an_empty_input", {}, optionsOff, {}, {ToolAction::readingPractice}, {},
             Start::recordKey, "edit", kReadingBase + "\n\n参考原文：" + kFirstReadingExample, true, "auto"});
        // The start empties the input before it asks for the workflow, so a
        // text left there (a typed one, or the last attempt's feedback) is
        // never taken for the reference.
        add({"reading_practice_with_text_left_in_the_input", {}, optionsOff, {}, {ToolAction::readingPractice},
             QStringLiteral("  上一次的反馈 "), Start::recordKey, "edit",
             kReadingBase + "\n\n参考原文：" + kFirstReadingExample, true, "auto"});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Workflows, SentWorkflowTest, ::testing::ValuesIn(sentCases()), [](const auto& info) {
    // Both transports share the row names, and GoogleTest needs unique ones, hence the prefix, as
    // in upload_no_tool_options_off.
    return std::string(info.param.transport == DictationTransport::streaming ? "stream_" : "upload_") +
           info.param.name;
});

// The practice command follows the input's text at the moment it is asked
// for: what the phone hooks get through the tool table.
TEST_F(DictationRoadTest, ThePracticeCommandTakesTheTypedTextAsItsReference) {
    startSignedIn();
    clock.setWallTime(base::Instant::fromMillisecondsSinceEpoch(1772323203000));
    views.home()->actions.openTool(ToolAction::readingPractice);
    settle();
    // Asks again on every call, so the two expectations see the input as it is at that moment:
    // empty gives the example, typed text gives itself without its outer spaces.
    const auto command = [&] { return home->tools().toolWorkflow(ToolAction::readingPractice)->command; };
    EXPECT_EQ(command(), kReadingBase + "\n\n参考原文：" + kFirstReadingExample);
    views.home()->state.inputController->setText(QStringLiteral("  我自己的句子 "));
    EXPECT_EQ(command(), kReadingBase + "\n\n参考原文：我自己的句子");
    EXPECT_EQ(home->tools().toolWorkflow(ToolAction::voiceNote), std::nullopt);
}

// A changed role prompt: the next dictation opens its own connection with
// the new prompt rather than a standby made before the change.
TEST_F(DictationRoadTest, AChangedRolePromptMakesTheNextDictationConnectWithIt) {
    startSignedIn();
    // The standby must already have sent its start message with the old state; otherwise there
    // would be nothing outdated for the new prompt to avoid.
    waitFor([&] { return startedStreams().size() == 1; }, "the standby's start message");
    views.home()->actions.openTool(ToolAction::roleEmail);
    settle();
    const RoleToolSpec& email = *roleToolSpecFor(ToolAction::roleEmail);
    EXPECT_TRUE(finish(views.home()->actions.saveRolePrompt(email, QStringLiteral("改成英文邮件"))));
    EXPECT_EQ(state().activeVoiceTool, ToolAction::roleEmail) << "the role stays on";
    views.home()->keyboardActions.startRecording();
    waitFor([&] { return state().dictation.recording(); }, "the recording");
    advance(1300ms, 100ms);
    views.home()->keyboardActions.finishRecording();
    waitFor([&] { return !state().dictation.recording() && !state().dictation.processing() && !state().history.empty(); },
            "the result");
    std::vector<std::string> commandsWithAudio;
    for (const tools::StreamRecord& stream : startedStreams())
        if (!stream.audio.isEmpty())
            commandsWithAudio.push_back(base::Json::parse(stream.received.front().head.toStdString())["command"]);
    // Exactly one stream carried audio, and it was started with the new prompt.
    EXPECT_THAT(commandsWithAudio, ::testing::ElementsAre("改成英文邮件"));
    // The first stream is the standby waited for at the top, so its empty audio shows that the
    // dictation went over another connection.
    EXPECT_TRUE(startedStreams().front().audio.isEmpty()) << "the standby heard nothing";
    EXPECT_THAT(logs.allMessages(), ::testing::HasSubstr("prewarmed=false"));
}

}  // namespace
}  // namespace orvane::app::testing
