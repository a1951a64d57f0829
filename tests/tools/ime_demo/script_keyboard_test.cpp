// The demo's typing script as key events: a {shift} tap reads as Shift held
// on its press and up on its release, as the window system's events do, and
// the system input state shows Shift held from the press to the release.
#include <QKeyEvent>
#include <QWidget>

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/events/fake_system_input_state.h"
#include "platform/events/qt_modifiers.h"
#include "tools/ime-demo/demo_script.h"
#include "tools/ime-demo/script_keyboard.h"
#include "tools/ime-demo/scripted_system_input_state.h"

namespace orvane::tools {
namespace {

using ::testing::ElementsAre;

std::string flagsText(events::ModifierFlags flags) {
    return flags.contains(events::Modifier::shift) ? "shift" : "none";
}

// Writes down each key event as the demo's editor reads it, with the hardware
// modifiers the controller would read at that moment.
class RecordingWidget final : public QWidget {
public:
    explicit RecordingWidget(const events::SystemInputState& systemInput) : systemInput_(systemInput) {}
    std::vector<std::string> lines;

protected:
    void keyPressEvent(QKeyEvent* event) override { note("down", *event); }
    void keyReleaseEvent(QKeyEvent* event) override { note("up", *event); }

private:
    void note(const std::string& what, const QKeyEvent& event) {
        const std::string key = event.key() == Qt::Key_Shift ? "Shift" : event.text().toStdString();
        lines.push_back(what + " " + key + " event=" + flagsText(events::modifierFlagsFromQt(event.modifiers())) +
                        " hardware=" + flagsText(systemInput_.hardwareModifiers()));
    }
    const events::SystemInputState& systemInput_;
};

struct Typing {
    events::FakeSystemInputState system;
    ScriptedSystemInputState scripted{system};
    RecordingWidget widget{scripted};

    std::vector<std::string> stepThrough(const std::string& script) {
        std::string error;
        ScriptKeyboard keyboard(widget, scripted, parseDemoScript(script, error).value());
        std::vector<std::string> afterEachStep;
        while (keyboard.step()) afterEachStep.push_back(flagsText(scripted.hardwareModifiers()));
        return afterEachStep;
    }
};

TEST(ScriptKeyboard, AShiftTapIsHeldForOneStepAndReadsLikeARealOne) {
    Typing typing;
    const std::vector<std::string> held = typing.stepThrough("a{shift}b");
    EXPECT_THAT(typing.widget.lines, ElementsAre("down a event=none hardware=none",
                                                 "down Shift event=shift hardware=shift",
                                                 "up Shift event=none hardware=none",
                                                 "down b event=none hardware=none"));
    EXPECT_THAT(held, ElementsAre("none", "shift", "none", "none"));
}

TEST(ScriptKeyboard, AShiftPressedOutsideTheScriptIsTappedAtOnce) {
    Typing typing;
    ScriptKeyboard keyboard(typing.widget, typing.scripted, {});
    keyboard.press({Qt::Key_Shift});
    EXPECT_THAT(typing.widget.lines,
                ElementsAre("down Shift event=shift hardware=shift", "up Shift event=none hardware=none"));
    EXPECT_FALSE(keyboard.step());
}

}  // namespace
}  // namespace orvane::tools
