// A commit key typed before the decode of the keys before it has answered:
// the commit waits for that decode and takes its candidate, whatever results
// for fewer keys are still on their way. The engine queue is stepped by the
// test, or the engine runs on a thread of its own and is held inside a decode
// while the keys arrive.
#include <functional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/macos/DizadUzazar/controller/controller_test_fixture.h"
#include "tests/macos/DizadUzazar/controller/support/decode_gate.h"
#include "tests/support/typing/us_key_map.h"

namespace orvane::ime::testing {
namespace {

using ::testing::ElementsAre;

// Each prefix has a different first candidate, so a commit from a result for
// fewer keys shows in the text: 中国 (leaving "ren" composed) or 中国热.
void scriptZhongguoren(FakePinyinEngine& engine) {
    engine.setCandidates("zhongguo", {fakeCandidate("中国", {"zhong", "guo"}, 8, Kind::exact, 9)});
    engine.setCandidates("zhongguor", {fakeCandidate("中国", {"zhong", "guo"}, 8, Kind::partial, 9)});
    engine.setCandidates("zhongguore", {fakeCandidate("中国热", {"zhong", "guo", "re"}, 10, Kind::sentence, 9),
                                        fakeCandidate("中国", {"zhong", "guo"}, 8, Kind::partial, 8)});
    engine.setCandidates("zhongguoren", {fakeCandidate("中国人", {"zhong", "guo", "ren"}, 11, Kind::exact, 9),
                                         fakeCandidate("中国", {"zhong", "guo"}, 8, Kind::partial, 8)});
}

// Where the engine stands when the commit key comes, on the manual queue.
struct ManualLag {
    std::string name;
    std::function<void(ControllerRig&)> typeKeys;  // types "zhongguoren", leaving its decode outstanding
};

// Where the engine thread stands when the commit key comes: "zhongguo" is
// shown, and the engine is held in the decode of `heldDecode` while the rest
// of "zhongguoren" is typed.
struct ThreadLag {
    std::string name;
    std::string heldDecode;
};

struct CommitKey {
    std::string name;
    std::function<bool(typing::FakeInputSystem&)> press;
};

const std::vector<CommitKey>& commitKeys() {
    static const std::vector<CommitKey> keys = {
        {"Space", [](typing::FakeInputSystem& input) { return input.press(Key::space); }},
        {"Digit1", [](typing::FakeInputSystem& input) { return input.send(*typing::keyDownTyping('1')); }},
    };
    return keys;
}

std::vector<ManualLag> manualLags() {
    return {
        {"ResultForFewerKeysWaitsOnTheMainThread",
         [](ControllerRig& rig) {
             rig.input().type("zhongguore");
             rig.manualQueue().runAll();  // its result is posted, not yet delivered
             rig.input().type("n");
         }},
        {"ResultForFewerKeysShownBeforeTheLastKey",
         [](ControllerRig& rig) {
             rig.input().type("zhongguore");
             rig.input().settle();
             rig.input().type("n");
         }},
        {"DecodeOfTheCurrentKeysDoneButNotDelivered",
         [](ControllerRig& rig) {
             rig.input().type("zhongguoren");
             rig.manualQueue().runAll();
         }},
    };
}

std::vector<ThreadLag> threadLags() {
    return {
        {"HeldInTheDecodeOfFewerKeys", "zhongguore"},
        {"HeldInTheDecodeOfTheCurrentKeys", "zhongguoren"},
    };
}

void expectCommittedFromTheCurrentDecode(ControllerRig& rig, const FakePinyinEngine& engine) {
    EXPECT_EQ(rig.document().textUtf8(), "中国人");
    EXPECT_EQ(rig.document().markedTextUtf8(), "");
    EXPECT_THAT(engine.learningLog(), ElementsAre("select choose 中国人 zhongguoren"));
}

class LaggingDecodeOnTheManualQueue : public ::testing::TestWithParam<std::tuple<ManualLag, CommitKey>> {};

TEST_P(LaggingDecodeOnTheManualQueue, TheCommitTakesTheDecodeOfAllTheKeys) {
    const auto& [lag, key] = GetParam();
    FakePinyinEngine engine;
    scriptZhongguoren(engine);
    ControllerRig rig(engine);
    rig.input().settle();
    lag.typeKeys(rig);
    EXPECT_TRUE(key.press(rig.input()));
    rig.input().settle();
    expectCommittedFromTheCurrentDecode(rig, engine);
}

INSTANTIATE_TEST_SUITE_P(Cases, LaggingDecodeOnTheManualQueue,
                         ::testing::Combine(::testing::ValuesIn(manualLags()), ::testing::ValuesIn(commitKeys())),
                         [](const auto& info) {
                             return std::get<0>(info.param).name + "_" + std::get<1>(info.param).name;
                         });

class LaggingDecodeOnTheEngineThread : public ::testing::TestWithParam<std::tuple<ThreadLag, CommitKey>> {};

TEST_P(LaggingDecodeOnTheEngineThread, TheCommitTakesTheDecodeOfAllTheKeys) {
    const auto& [lag, key] = GetParam();
    FakePinyinEngine engine;
    scriptZhongguoren(engine);
    DecodeGate gate;
    gate.closeFor(lag.heldDecode);
    engine.setDecodeHook([&gate](std::string_view input) { gate.atDecode(input); });
    ControllerRig rig(engine, EngineThread::own);
    typing::FakeInputSystem& input = rig.input();
    ASSERT_TRUE(input.settleUntil([&] { return hasLine(rig.diagnostics().lines(), "complete-lexicon ready=true"); }));
    input.type("zhongguo");
    ASSERT_TRUE(input.settleUntil([&] { return !input.panel().pending; }));
    input.type(lag.heldDecode.substr(std::string_view("zhongguo").size()));
    gate.waitUntilEntered();
    input.type(std::string_view("zhongguoren").substr(lag.heldDecode.size()));
    EXPECT_TRUE(key.press(input));
    gate.open();
    // A choice is learned right after the main thread made it, right or wrong.
    ASSERT_TRUE(input.settleUntil([&] { return !engine.learningLog().empty(); }));
    expectCommittedFromTheCurrentDecode(rig, engine);
}

INSTANTIATE_TEST_SUITE_P(Cases, LaggingDecodeOnTheEngineThread,
                         ::testing::Combine(::testing::ValuesIn(threadLags()), ::testing::ValuesIn(commitKeys())),
                         [](const auto& info) {
                             return std::get<0>(info.param).name + "_" + std::get<1>(info.param).name;
                         });

}  // namespace
}  // namespace orvane::ime::testing
