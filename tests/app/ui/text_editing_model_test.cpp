// The in-app field's model: clamping, surrogate pairs and one signal per change.
#include "app/ui/state/text_editing_model.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace orvane::app::ui {
namespace {

// These tests drive a TextEditingModel directly from C++ and check both the values it keeps and
// the signals it sends. Spies attaches a QSignalSpy to each of three change signals. It is built
// after a test's set-up calls, so its counts cover only the calls that follow it. The clamping
// tests look only at the stored result.
struct Spies {
    explicit Spies(TextEditingModel& model)
        : text(&model, &TextEditingModel::textChanged),
          selection(&model, &TextEditingModel::selectionChanged),
          composing(&model, &TextEditingModel::composingChanged) {}
    QSignalSpy text;
    QSignalSpy selection;
    QSignalSpy composing;
};

TEST(TextEditingModelTest, SetTextPutsTheCaretAtTheEndAndClearsComposing) {
    TextEditingModel model;
    // "ni" and "你好" are both two UTF-16 units long, so moving the caret to the end leaves it at 2.
    // A longer or shorter new text would move the caret and break the expected count of 0.
    model.setValue(QStringLiteral("ni"), TextSelection::collapsed(2), {0, 2});
    Spies spies(model);
    model.setText(QStringLiteral("你好"));
    EXPECT_EQ(model.selection(), TextSelection::collapsed(2));
    EXPECT_EQ(model.composing(), TextRange{});
    EXPECT_EQ(spies.text.count(), 1);
    EXPECT_EQ(spies.selection.count(), 0);  // the caret stayed at 2
    EXPECT_EQ(spies.composing.count(), 1);
}

TEST(TextEditingModelTest, OnlyWhatChangedSignals) {
    TextEditingModel model;
    model.setText(QStringLiteral("abc"));
    Spies spies(model);
    // A backwards selection: start() and end() sort the positions to 1 and 3, while base and
    // extent keep the direction, 3 to 1. The identical second call must stay silent.
    model.setSelection({.base = 3, .extent = 1, .affinity = TextAffinity::upstream, .isDirectional = true});
    model.setSelection({.base = 3, .extent = 1, .affinity = TextAffinity::upstream, .isDirectional = true});
    model.setValue(QStringLiteral("abc"), model.selection(), {});
    EXPECT_EQ(spies.text.count(), 0);
    EXPECT_EQ(spies.selection.count(), 1);
    EXPECT_EQ(spies.composing.count(), 0);
    EXPECT_EQ(model.selection().start(), 1);
    EXPECT_EQ(model.selection().end(), 3);
    EXPECT_EQ(model.selectionBase(), 3);
    EXPECT_EQ(model.selectionExtent(), 1);
}

struct ClampCase {
    const char* name;
    TextSelection given;
    TextSelection kept;
};

class TextSelectionClampTest : public ::testing::TestWithParam<ClampCase> {};

// "a😀b": the pair occupies units 1 and 2.
TEST_P(TextSelectionClampTest, PositionsStayInsideTheTextAndOutsidePairs) {
    TextEditingModel model;
    // The text is four units long, so 9 becomes 4. Position 2 would split the pair and moves back
    // to 1. A negative base drops the whole selection instead of being raised to 0.
    model.setValue(QStringLiteral("a😀b"), GetParam().given);
    EXPECT_EQ(model.selection(), GetParam().kept);
}

INSTANTIATE_TEST_SUITE_P(
    Selections, TextSelectionClampTest,
    ::testing::Values(ClampCase{"PastTheEnd", {.base = 9, .extent = 9}, {.base = 4, .extent = 4}},
                      ClampCase{"InsideThePair", {.base = 0, .extent = 2}, {.base = 0, .extent = 1}},
                      ClampCase{"AroundThePair", {.base = 1, .extent = 3}, {.base = 1, .extent = 3}},
                      ClampCase{"NoSelection", {.base = -1, .extent = 2}, {}},
                      ClampCase{"KeepsAffinity",
                                {.base = 4, .extent = 0, .affinity = TextAffinity::upstream},
                                {.base = 4, .extent = 0, .affinity = TextAffinity::upstream}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextEditingModelTest, ComposingRangeIsClampedOrDropped) {
    TextEditingModel model;
    model.setText(QStringLiteral("a😀b"));
    model.setComposing({1, 9});
    EXPECT_EQ(model.composing(), (TextRange{1, 4}));
    // A range that ends before it starts is dropped, not swapped into {2, 3}.
    model.setComposing({3, 2});
    EXPECT_EQ(model.composing(), TextRange{});
}

}  // namespace
}  // namespace orvane::app::ui
