// Typing into the real controller with the table-driven engine and the
// engine queue stepped by the harness.
#pragma once

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/macos/DizadUzazar/controller/support/controller_rig.h"
#include "tests/support/input_method/fake_pinyin_engine.h"

namespace orvane::ime::testing {

using Kind = engine::MacOSPinyinCandidate::Kind;
using typing::Key;

// Puts the real controller between a fake input system, which sends keys and holds the document,
// and a fake engine that answers from a table. type() and press() only deliver keys; decodes,
// learning and their results wait until settle() runs them, so a test can look at the state before
// and after. Text, marked text and panel are read from the client's side, the learning log and
// decode calls from the engine's. The constructor fills the table but does not settle, which
// leaves the engine's preparation to the derived fixture or the test.
class ControllerTest : public ::testing::Test {
protected:
    ControllerTest() {
        // The rows the cases below rely on, whatever the engine's default table holds.
        engine_.setCandidates("n", {fakeCandidate("你", {"ni"}, 1, Kind::initials, 3)});
        engine_.setCandidates("ni", {fakeCandidate("你", {"ni"}, 2, Kind::exact, 9),
                                     fakeCandidate("尼", {"ni"}, 2, Kind::exact, 8),
                                     fakeCandidate("泥", {"ni"}, 2, Kind::exact, 7)});
        engine_.setCandidates("nih", {fakeCandidate("你好", {"ni", "hao"}, 3, Kind::initials, 8),
                                      fakeCandidate("你", {"ni"}, 2, Kind::partial, 5)});
        engine_.setCandidates("niha", {fakeCandidate("你哈", {"ni", "ha"}, 4, Kind::exact, 6),
                                       fakeCandidate("你", {"ni"}, 2, Kind::partial, 5)});
        // 你好 covers all five keys, so choosing it completes the composition. 你 and 尼 cover two and
        // leave "hao" to be decoded by its own row.
        engine_.setCandidates("nihao", {fakeCandidate("你好", {"ni", "hao"}, 5, Kind::exact, 9),
                                        fakeCandidate("你", {"ni"}, 2, Kind::partial, 5),
                                        fakeCandidate("尼", {"ni"}, 2, Kind::partial, 4)});
        engine_.setCandidates("hao", {fakeCandidate("好", {"hao"}, 3, Kind::exact, 9),
                                      fakeCandidate("号", {"hao"}, 3, Kind::exact, 8),
                                      fakeCandidate("哈", {"ha"}, 2, Kind::partial, 4)});
        engine_.setCandidates("ha", {fakeCandidate("哈", {"ha"}, 2, Kind::exact, 9)});
        engine_.setCandidates("h", {fakeCandidate("好", {"hao"}, 1, Kind::initials, 9)});
        engine_.setCandidates("o", {fakeCandidate("哦", {"o"}, 1, Kind::exact, 9)});
    }

    typing::FakeInputSystem& input() { return rig_.input(); }
    typing::FakeTextDocument& document() { return rig_.document(); }
    VernioInputController& controller() { return rig_.controller(); }

    void type(std::string_view keys) { input().type(keys); }
    bool press(Key key, events::ModifierFlags modifiers = {}) { return input().press(key, modifiers); }
    void settle() { input().settle(); }
    // Types and lets every result arrive.
    void typeSettled(std::string_view keys) {
        // The keys go in without settling between them, so their decodes replace one another and
        // the last composition is the one decoded.
        type(keys);
        settle();
    }

    std::string text() { return document().textUtf8(); }
    std::string marked() { return document().markedTextUtf8(); }
    typing::PanelView panel() { return input().panel(); }
    // Reads the log without settling, so learning still on the queue is not in it.
    std::vector<std::string> learning() const { return engine_.learningLog(); }
    std::vector<std::string> lines() { return rig_.diagnostics().lines(); }
    // The edits and reads of the document since the last clearCalls.
    std::vector<std::string> edits() { return document().editLines(); }

    // Must stay declared before rig_, which is constructed with it; members are built in this
    // order and destroyed in reverse, so the engine outlives the rig.
    FakePinyinEngine engine_;
    ControllerRig rig_{engine_};
};

// The input of every decode that ran, in order.
inline std::vector<std::string> decodedInputs(const FakePinyinEngine& engine) {
    std::vector<std::string> inputs;
    for (const auto& call : engine.decodeCalls()) inputs.push_back(call.input);
    return inputs;
}

// True when some line starts with `prefix`.
inline bool hasLine(const std::vector<std::string>& lines, std::string_view prefix) {
    for (const std::string& line : lines) {
        if (line.starts_with(prefix)) return true;
    }
    return false;
}

}  // namespace orvane::ime::testing
