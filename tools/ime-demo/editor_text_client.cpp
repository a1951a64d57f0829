// The editor's text, selection and caret as the framework's client reports them.
#include "tools/ime-demo/editor_text_client.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTextBlock>

#include <algorithm>

namespace orvane::tools {
namespace {

// Lets an input method read and edit a QPlainTextEdit through ranges of UTF-16 units. Both editing
// calls follow one path: target picks the range, replace writes the text, then marked_ is updated,
// the caret is moved and the underline is redrawn from marked_. The reading calls answer from the
// editor's current document and cursor, with requested positions clamped to the text.
QString toQString(std::u16string_view text) {
    return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

std::u16string toUtf16(const QString& text) { return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())); }

}  // namespace

// Fits a range into the text instead of refusing it: with 5 characters, {3, 10} becomes {3, 2} and
// {9, 1} becomes {5, 0}. The start is clamped first, so the limit for the length cannot be
// negative.
imk::Range EditorTextClient::clamped(imk::Range range) const {
    const std::int64_t size = editor_.document()->characterCount() - 1;  // without the final paragraph mark
    const std::int64_t start = std::clamp<std::int64_t>(range.location, 0, size);
    const std::int64_t length = std::clamp<std::int64_t>(range.length, 0, size - start);
    return {start, length};
}

// Picks what an edit overwrites: an explicit range first, then the marked text, then the
// selection, which is an empty range at the caret when nothing is selected. marked_ is clamped
// because the editor's own edits do not update it.
imk::Range EditorTextClient::target(imk::Range replacementRange) const {
    if (replacementRange.location != imk::kNotFound) return clamped(replacementRange);
    if (marked_.location != imk::kNotFound) return clamped(marked_);
    const QTextCursor cursor = editor_.textCursor();
    return {cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()};
}

// Works through a cursor of its own: the second setPosition keeps the anchor, so the range is
// selected and insertText overwrites it. The range must already fit the document, which target
// sees to.
void EditorTextClient::replace(imk::Range range, std::u16string_view text) {
    QTextCursor cursor(editor_.document());
    cursor.setPosition(static_cast<int>(range.location));
    cursor.setPosition(static_cast<int>(range.location + range.length), QTextCursor::KeepAnchor);
    cursor.insertText(toQString(text));
}

void EditorTextClient::setMarkedText(const imk::MarkedText& text, imk::Range selectionRange,
                                     imk::Range replacementRange) {
    const imk::Range range = target(replacementRange);
    replace(range, text.text);
    // Later calls replace this range, so it has to cover exactly the new text. Empty text ends the
    // marking; otherwise target would keep choosing an empty marked range over the selection.
    marked_ = text.text.empty() ? imk::Range{imk::kNotFound, 0}
                                : imk::Range{range.location, static_cast<std::int64_t>(text.text.size())};
    QTextCursor caret = editor_.textCursor();
    // selectionRange counts from the start of the marked text: with the text at 10 and a location
    // of 2 the caret goes to 12. It stops at the end of the text, and the selection's length is
    // not used.
    caret.setPosition(static_cast<int>(range.location + std::min<std::int64_t>(selectionRange.location,
                                                                               static_cast<std::int64_t>(text.text.size()))));
    editor_.setTextCursor(caret);
    underlineMarkedText();
}

void EditorTextClient::insertText(std::u16string_view text, imk::Range replacementRange) {
    const imk::Range range = target(replacementRange);
    replace(range, text);
    // Cleared only after target has used it, so the committed text takes the place of the marked
    // text. The underline call below then finds nothing marked and removes the line.
    marked_ = {imk::kNotFound, 0};
    QTextCursor caret = editor_.textCursor();
    caret.setPosition(static_cast<int>(range.location + static_cast<std::int64_t>(text.size())));
    editor_.setTextCursor(caret);
    underlineMarkedText();
}

// Extra selections are drawn over the text without changing the document's formatting. Setting the
// list replaces the previous one, so an empty list clears the underline.
void EditorTextClient::underlineMarkedText() {
    QList<QTextEdit::ExtraSelection> selections;
    if (marked_.location != imk::kNotFound) {
        QTextEdit::ExtraSelection selection;
        selection.cursor = QTextCursor(editor_.document());
        selection.cursor.setPosition(static_cast<int>(marked_.location));
        selection.cursor.setPosition(static_cast<int>(marked_.location + marked_.length), QTextCursor::KeepAnchor);
        selection.format.setFontUnderline(true);
        selections.push_back(selection);
    }
    editor_.setExtraSelections(selections);
}

imk::Range EditorTextClient::markedRange() { return marked_; }

imk::Range EditorTextClient::selectedRange() {
    const QTextCursor cursor = editor_.textCursor();
    return {cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()};
}

std::int64_t EditorTextClient::length() { return editor_.document()->characterCount() - 1; }

imk::PlainTextRead EditorTextClient::stringFromRange(imk::Range range) {
    const imk::Range actual = clamped(range);
    const QString all = editor_.toPlainText();
    // The clamped range goes back with the text, so the caller can see which part of its request
    // was answered. Line breaks are one unit in the plain text, as in the document, so positions
    // agree.
    return {toUtf16(all.mid(static_cast<qsizetype>(actual.location), static_cast<qsizetype>(actual.length))), actual};
}

std::optional<imk::AttributedSubstring> EditorTextClient::attributedSubstringFromRange(imk::Range range) {
    const imk::PlainTextRead read = stringFromRange(range);
    return imk::AttributedSubstring{read.text.value_or(u""), imk::TextList::absent};
}

// The caret rectangle before character `index`, mapped to the screen and
// flipped to y-up points with the primary screen's height.
imk::CharacterAttributes EditorTextClient::attributesForCharacterIndex(std::int64_t index) {
    QTextCursor cursor(editor_.document());
    cursor.setPosition(static_cast<int>(clamped({index, 0}).location));
    const QRect local = editor_.cursorRect(cursor);
    // cursorRect answers in viewport coordinates, so the mapping must start from the viewport, not
    // from the editor widget around it.
    const QPoint topLeft = editor_.viewport()->mapToGlobal(local.topLeft());
    const QScreen* primary = QGuiApplication::primaryScreen();
    const double height = primary != nullptr ? primary->geometry().height() : 0;
    imk::CharacterAttributes answer;
    answer.attributes = imk::TextAttributes{};
    // In y-up points the origin is the lower edge: on a screen 1080 high, a caret 20 high with its
    // top at 100 gets y = 960. The width is at least 1, so the rectangle never has zero width.
    answer.lineHeightRectangle = {static_cast<double>(topLeft.x()), height - topLeft.y() - local.height(),
                                  static_cast<double>(std::max(local.width(), 1)), static_cast<double>(local.height())};
    return answer;
}

}  // namespace orvane::tools
