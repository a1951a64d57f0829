// The in-app field's text, selection and composing range, owned by the
// controller and shared with whichever field shows it.
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <algorithm>

namespace orvane::app::ui {

// Which side of a position the caret belongs to where a line wraps.
enum class TextAffinity { downstream, upstream };

// Positions are UTF-16 units. The base stays where the selection started,
// the extent moves (the caret is the extent); base == extent is a caret.
struct TextSelection {
    int base = -1;  // -1: no selection at all
    int extent = -1;
    TextAffinity affinity = TextAffinity::downstream;
    bool isDirectional = false;  // extending it moves the extent only

    static TextSelection collapsed(int offset) { return {offset, offset}; }
    int start() const { return std::min(base, extent); }
    int end() const { return std::max(base, extent); }
    bool operator==(const TextSelection&) const = default;
};

// The text an input method is still composing; -1/-1 when none.
struct TextRange {
    int start = -1;
    int end = -1;
    bool operator==(const TextRange&) const = default;
};

// Setters clamp positions into the text, never split a surrogate pair, and
// emit only what changed. Thread use: the GUI thread.
class TextEditingModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The in-app field's model is the controller's")
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(int selectionBase READ selectionBase NOTIFY selectionChanged)
    Q_PROPERTY(int selectionExtent READ selectionExtent NOTIFY selectionChanged)
    Q_PROPERTY(int composingStart READ composingStart NOTIFY composingChanged)
    Q_PROPERTY(int composingEnd READ composingEnd NOTIFY composingChanged)

public:
    explicit TextEditingModel(QObject* parent = nullptr);

    QString text() const { return text_; }
    TextSelection selection() const { return selection_; }
    TextRange composing() const { return composing_; }
    int selectionBase() const { return selection_.base; }
    int selectionExtent() const { return selection_.extent; }
    int composingStart() const { return composing_.start; }
    int composingEnd() const { return composing_.end; }

    // New text with the caret at its end and no composing range.
    void setText(const QString& text);
    // Text, selection and composing range at once (one signal each that changed).
    void setValue(const QString& text, TextSelection selection, TextRange composing = {});
    void setSelection(TextSelection selection);
    void setComposing(TextRange composing);
    // Empty text, caret at 0.
    Q_INVOKABLE void clear();

signals:
    void textChanged();
    void selectionChanged();
    void composingChanged();

private:
    TextSelection clamped(TextSelection selection) const;
    TextRange clamped(TextRange range) const;
    int clampedOffset(int offset) const;

    QString text_;
    TextSelection selection_ = TextSelection::collapsed(0);
    TextRange composing_;
};

}  // namespace orvane::app::ui
