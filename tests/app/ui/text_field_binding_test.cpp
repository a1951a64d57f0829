// A QML text field bound to the in-app field's model and focus handle: real
// typing reaches the model, the model's text and selection reach the field,
// and a re-created field takes text, caret and focus back.
#include "app/ui/state/focus_handle.h"
#include "app/ui/state/text_editing_model.h"
#include "tests/support/view/view_test.h"

#include <gtest/gtest.h>

namespace orvane::testing {
namespace {

using app::ui::FocusHandle;
using app::ui::TextEditingModel;
using app::ui::TextSelection;

// The tests load a small QML scene in which a TextFieldBinding joins a TextField to a model and a
// focus handle that live in C++. Clicks and keys go in through the view and are checked on the
// model and handle; changes made on those two are checked on the field's properties. The second
// field is there to take the focus away.
constexpr const char* kFieldHost = R"(
import QtQuick
import QtQuick.Controls.Basic
import Orvane.Ui
Item {
    id: host
    required property TextEditingModel textModel
    required property FocusHandle focusHandle
    TextField { id: input; objectName: "field"; x: 20; y: 20; width: 300; height: 40 }
    TextField { objectName: "other"; x: 20; y: 100; width: 300; height: 40 }
    TextFieldBinding { field: input; model: host.textModel; focusHandle: host.focusHandle }
}
)";

class TextFieldBindingTest : public ViewTest {
protected:
    // Creates the view with its window size first, then loads the scene into it. The returned
    // reference is to the field of this load, so after another loadSource the field has to be
    // looked up by name again.
    QQuickItem& openField() {
        view({.windowSize = {400, 200}});
        view().loadSource(kFieldHost, {{QStringLiteral("textModel"), QVariant::fromValue(&model_)},
                                      {QStringLiteral("focusHandle"), QVariant::fromValue(&focus_)}});
        return view().item(QStringLiteral("field"));
    }
    int fieldInt(const char* property) { return view().read(QStringLiteral("field"), property).toInt(); }

    // The model and the handle belong to the fixture, not to the scene, which is how text, caret
    // and focus can outlast a field.
    TextEditingModel model_;
    FocusHandle focus_;
};

TEST_F(TextFieldBindingTest, TypingReachesTheModelAndFocusTheHandle) {
    QQuickItem& field = openField();
    view().click(field);
    EXPECT_TRUE(focus_.hasFocus());
    view().typeText(QStringLiteral("ab😀"));
    EXPECT_EQ(model_.text(), QStringLiteral("ab😀"));
    EXPECT_EQ(model_.selection(), TextSelection::collapsed(4));
    // The text is four units long because the emoji takes two. The first Shift+Left goes from 4 to
    // 2 across the pair, the second from 2 to 1, and the base stays at 4.
    view().pressKey(Qt::Key_Left, Qt::ShiftModifier);
    view().pressKey(Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(model_.selectionBase(), 4);
    EXPECT_EQ(model_.selectionExtent(), 1);  // the pair moves as one
    view().click(view().item(QStringLiteral("other")));
    EXPECT_FALSE(focus_.hasFocus());
}

// Typing over a selection: the field reports its new text before its new
// caret, and the half-updated selection must not be written back to it.
TEST_F(TextFieldBindingTest, TypingOverASelectionReplacesItOnce) {
    QQuickItem& field = openField();
    view().click(field);
    view().typeText(QStringLiteral("old text"));
    // All eight characters are selected, so "n" replaces them and "e" and "w" must land behind it.
    view().pressKey(Qt::Key_A, Qt::ControlModifier);
    view().typeText(QStringLiteral("new"));
    EXPECT_EQ(field.property("text").toString(), QStringLiteral("new"));
    EXPECT_EQ(model_.text(), QStringLiteral("new"));
    EXPECT_EQ(model_.selection(), TextSelection::collapsed(3));
}

TEST_F(TextFieldBindingTest, TextAndSelectionSetInTheModelShowInTheField) {
    openField();
    model_.setText(QStringLiteral("你好世界"));
    EXPECT_EQ(view().read(QStringLiteral("field"), "text").toString(), QStringLiteral("你好世界"));
    EXPECT_EQ(fieldInt("cursorPosition"), 4);
    // The field reports its selection sorted, as 1 and 3, so only the cursor at 1 shows that the
    // direction from base to extent was kept.
    model_.setSelection({.base = 3, .extent = 1});
    EXPECT_EQ(fieldInt("selectionStart"), 1);
    EXPECT_EQ(fieldInt("selectionEnd"), 3);
    EXPECT_EQ(fieldInt("cursorPosition"), 1);
    model_.setSelection(TextSelection::collapsed(2));
    EXPECT_EQ(fieldInt("cursorPosition"), 2);
    EXPECT_EQ(fieldInt("selectionStart"), fieldInt("selectionEnd"));
    focus_.requestFocus();
    view().processEvents();
    EXPECT_TRUE(view().read(QStringLiteral("field"), "activeFocus").toBool());
    focus_.unfocus();
    view().processEvents();
    EXPECT_FALSE(view().read(QStringLiteral("field"), "activeFocus").toBool());
    view().saveScreenshots("model-text");
}

TEST_F(TextFieldBindingTest, ANewFieldTakesTextCaretAndFocusBack) {
    QQuickItem& field = openField();
    view().click(field);
    view().typeText(QStringLiteral("语音输入"));
    // Moves the caret from 4 to 3, so that a new field leaving its caret at the start or the end
    // of the text would fail.
    view().pressKey(Qt::Key_Left);
    view().loadSource(kFieldHost, {{QStringLiteral("textModel"), QVariant::fromValue(&model_)},
                                  {QStringLiteral("focusHandle"), QVariant::fromValue(&focus_)}});
    view().processEvents();
    EXPECT_EQ(view().read(QStringLiteral("field"), "text").toString(), QStringLiteral("语音输入"));
    EXPECT_EQ(fieldInt("cursorPosition"), 3);
    EXPECT_TRUE(view().read(QStringLiteral("field"), "activeFocus").toBool());
    // The new field starts out empty; its initial state must not overwrite the selection held by
    // the model.
    EXPECT_EQ(model_.selection(), TextSelection::collapsed(3));
}

}  // namespace
}  // namespace orvane::testing
