// Typing double pinyin through the controller: the keys stay as typed in the
// composition and the text, the engine and the learning see full pinyin.
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "platform/input_method_kit/utf16_text.h"
#include "tests/macos/DizadUzazar/controller/controller_test_fixture.h"

namespace orvane::ime::testing {
namespace {

class DoublePinyinTyping : public ControllerTest {
protected:
    DoublePinyinTyping() {
        rig_.settings().setScheme(PinyinInputScheme::flypy);
        settle();
    }
    std::string original() { return imk::toUtf8(controller().originalString(imk::Sender::none())); }
    bool learned(const std::string& line) {
        const auto log = learning();
        return std::find(log.begin(), log.end(), line) != log.end();
    }
};

TEST_F(DoublePinyinTyping, TheKeysShowAsPairsAndTheEngineGetsTheirSyllables) {
    typeSettled("nihc");
    EXPECT_EQ(marked(), "ni′hc");
    EXPECT_EQ(engine_.decodeCalls().back().input, "ni'hao");
    EXPECT_EQ(panel().candidates.front(), "你好");
    press(Key::space);
    settle();
    EXPECT_EQ(text(), "你好");
    EXPECT_TRUE(learned("select choose 你好 nihao"));
}

TEST_F(DoublePinyinTyping, AChoiceLearnsFullPinyinWhileItsBlockKeepsTheRawKeys) {
    typeSettled("nihc");
    type("2");  // 你, covering the pair "ni"
    settle();
    EXPECT_EQ(original(), "nihc");
    EXPECT_EQ(marked(), "你hc");
    EXPECT_TRUE(learned("select choose 你 ni"));
    for (const std::string& line : learning()) EXPECT_EQ(line.find("hc"), std::string::npos) << line;
    // Backspace takes the keys, then returns the block to its keys.
    for (int i = 0; i < 3; ++i) press(Key::deleteKey);
    settle();
    EXPECT_EQ(original(), "ni");
    EXPECT_EQ(marked(), "ni");
    EXPECT_TRUE(learned("select undo 你 ni"));
}

TEST_F(DoublePinyinTyping, ReturnInsertsTheKeysAsTyped) {
    typeSettled("nihc");
    press(Key::returnKey);
    EXPECT_EQ(text(), "nihc");
}

TEST_F(DoublePinyinTyping, ACompositionIsCompleteOnItsDecodedLetters) {
    // 你好 consumes the five letters of ni'hao, not the four keys.
    typeSettled("nihc");
    type(".");
    EXPECT_EQ(text(), "你好。");
}

}  // namespace
}  // namespace orvane::ime::testing
