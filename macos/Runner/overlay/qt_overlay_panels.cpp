// Drawing the compact, result and notice capsules.
#include "macos/Runner/overlay/qt_overlay_panels.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace orvane::host {
namespace {

// Draws the presentations with two parentless widgets, one for the main capsule and one for the
// notice, each reused between updates while its child widgets are rebuilt. showMain clears and
// sizes the panel before rendering, because the renderers position everything from the panel's
// current width and height. Text is cut to its width before it reaches a label, and a button click
// passes its action to the stored handler. The notice is shown and hidden separately, except that
// hideAll hides both.
const QColor kPrimaryText = QColor::fromRgbF(0.10f, 0.11f, 0.13f);
const QColor kSecondaryText = QColor::fromRgbF(0.38f, 0.40f, 0.44f);
const QColor kAccent(47, 107, 255);

constexpr int kLineSpacing = 2;
constexpr int kNoticeTextInset = 14;

int points(double value) { return static_cast<int>(std::lround(value)); }

// The colour is taken by value, so shared constants such as kAccent keep their own alpha.
QColor withAlpha(QColor color, double alpha) {
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

QString rgba(const QColor& color) {
    // Style sheets take colours as text. Alpha is written with two decimals, so 0.301 becomes
    // 0.30.
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(QString::number(color.alphaF(), 'f', 2));
}

QFont fontOf(double points, QFont::Weight weight) {
    QFont font;
    font.setPointSizeF(points);
    font.setWeight(weight);
    return font;
}

QString roundButtonStyle(const QSize& size, const QColor& background, const QColor& foreground) {
    // A radius of half the height makes a square button a circle: 28 gives 14.
    return QStringLiteral("QPushButton{border:none;border-radius:%1px;background:%2;color:%3;padding:0;}")
        .arg(size.height() / 2)
        .arg(rgba(background), rgba(foreground));
}

QSize sizeOf(OverlaySize size) {
    return {static_cast<int>(std::lround(size.width)), static_cast<int>(std::lround(size.height))};
}

QLabel* makeLabel(QWidget* parent, const OverlayLine& line, const QFont& font, const QColor& color, int width) {
    auto* label = new QLabel(parent);
    label->setFont(font);
    // The text is cut for exactly this width, so the label must keep it; renderCompact passes the
    // same width to setGeometry.
    label->setText(elidedLine(QString::fromStdString(line.text), font, width, line.truncation));
    label->setToolTip(QString::fromStdString(line.tooltip));
    label->setStyleSheet(QStringLiteral("QLabel{color:%1;background:transparent;}").arg(rgba(color)));
    label->setFixedWidth(width);
    label->setObjectName(QStringLiteral("line"));
    return label;
}

}  // namespace

QString elidedLine(const QString& text, const QFont& font, int width, Truncation truncation) {
    // Qt names the side where the ellipsis goes: cutting the head means eliding on the left, which
    // keeps the end of the text.
    return QFontMetrics(font).elidedText(text, truncation == Truncation::head ? Qt::ElideLeft : Qt::ElideRight, width);
}

QString elidedLines(const QString& text, const QFont& font, int width, int lines) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    QStringList kept;
    while (kept.size() < lines) {
        QTextLine line = layout.createLine();
        // No valid line means the text is used up, so short text returns fewer lines than allowed.
        if (!line.isValid()) break;
        line.setLineWidth(width);
        // The last permitted line receives all the remaining text, not just its wrapped portion.
        // That way elidedLine can see that it overflows and add an ellipsis.
        if (kept.size() == lines - 1) {
            kept.append(elidedLine(text.mid(line.textStart()), font, width, Truncation::tail));
            break;
        }
        // Trimming drops the space left at the wrap point, which would otherwise remain at the end
        // of the line.
        kept.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return kept.join(QLatin1Char('\n'));
}

QtOverlayPanels::QtOverlayPanels() = default;
QtOverlayPanels::~QtOverlayPanels() = default;

QFont QtOverlayPanels::noticeFont() { return fontOf(12, QFont::DemiBold); }

// Must run before renderCompact, renderTextResult or makeButton, since these use panel_ without
// checking it. showMain replaces the initial size straight away.
OverlayCapsuleWidget& QtOverlayPanels::ensurePanel() {
    if (!panel_) {
        panel_ = std::make_unique<OverlayCapsuleWidget>(OverlayCapsuleWidget::Input::acceptsClicks);
        panel_->setObjectName(QStringLiteral("voiceOverlayPanel"));
        panel_->resize(248, 58);
    }
    return *panel_;
}

QPushButton* QtOverlayPanels::makeButton(const OverlayButton& button, const QString& style, const QFont& font) {
    // The panel owns the button as its parent, and the next clearContents deletes it.
    auto* pushButton = new QPushButton(QString::fromStdString(button.title), panel_.get());
    pushButton->setFont(font);
    pushButton->setFixedSize(sizeOf(button.size));
    pushButton->setStyleSheet(style);
    pushButton->setEnabled(button.enabled);
    pushButton->setFocusPolicy(Qt::NoFocus);
    pushButton->setCursor(Qt::PointingHandCursor);
    // The action is copied because `button` belongs to the presentation, which may be gone by the
    // time of a click.
    const OverlayAction action = button.action;
    // handler_ is looked up at each click, so a handler set after drawing still applies, and a
    // click without one does nothing. With the button as context, the connection ends when the
    // button is deleted.
    QObject::connect(pushButton, &QPushButton::clicked, pushButton, [this, action] {
        if (handler_) handler_(action);
    });
    return pushButton;
}

void QtOverlayPanels::showMain(const OverlayPresentation& shown, const std::optional<screens::Rect>& frame) {
    OverlayCapsuleWidget& panel = ensurePanel();
    panel.clearContents();
    const QSize size = sizeOf(shown.panelSize);
    // Only position and width come from the frame; the height is the presentation's. Without a
    // frame, resize keeps the top-left corner, so a wider capsule grows to the right.
    if (frame) {
        panel.setGeometry(static_cast<int>(std::lround(frame->x)), static_cast<int>(std::lround(frame->y)),
                          static_cast<int>(std::lround(frame->width)), size.height());
    } else {
        panel.resize(size);
    }
    if (shown.layout == OverlayPresentation::Layout::result) {
        renderTextResult(shown);
    } else {
        renderCompact(shown);
    }
    panel.show();
    panel.raise();
}

void QtOverlayPanels::renderCompact(const OverlayPresentation& shown) {
    OverlayCapsuleWidget& panel = *panel_;
    panel.setCapsuleStyle(withAlpha(QColor(252, 252, 253), 0.92), withAlpha(kAccent, 0.16));
    const int width = panel.width();
    const int height = panel.height();

    QPushButton* right = nullptr;
    if (shown.rightIsPrimaryAction) {
        right = makeButton(shown.rightButton,
                           QStringLiteral("QPushButton{border:none;border-radius:14px;background:%1;color:white;}")
                               .arg(rgba(kAccent)),
                           fontOf(12, QFont::DemiBold));
    } else {
        // The disabled button keeps the accent colour at about 0.30 alpha (0.86 × 0.35), with a
        // slightly faded glyph.
        const bool live = shown.rightButton.enabled;
        const QColor fill = live ? kAccent : withAlpha(kAccent, 0.86 * 0.35);
        const QColor glyph = live ? QColor(Qt::white) : withAlpha(QColor(Qt::white), 0.86);
        right = makeButton(shown.rightButton, roundButtonStyle({28, 28}, fill, glyph), fontOf(14, QFont::DemiBold));
    }
    right->setObjectName(QStringLiteral("rightButton"));
    // The actual panel width is used because mainPanelFrame may have made it narrower than
    // panelSize. The right button has to exist first, as its width limits the text: in a 340 wide
    // panel an 86 wide action button starts at 242 and leaves 180 for the text.
    const RowLayout row = compactRowLayout(width, right->width());
    right->move(points(row.rightButtonX), (height - right->height()) / 2);

    QPushButton* close = makeButton(shown.leftButton, roundButtonStyle({24, 24}, withAlpha(kSecondaryText, 0.12), kSecondaryText),
                                    fontOf(13, QFont::Medium));
    close->setObjectName(QStringLiteral("closeButton"));
    close->move(points(row.leftButtonX), (height - close->height()) / 2);

    const int textX = points(row.textX);
    const int textWidth = points(row.textWidth);
    QLabel* first = makeLabel(&panel, shown.firstLine, fontOf(14, QFont::DemiBold), kPrimaryText, textWidth);
    first->setObjectName(QStringLiteral("firstLine"));
    QLabel* second = makeLabel(&panel, shown.secondLine, fontOf(11, QFont::Medium), kSecondaryText, textWidth);
    second->setObjectName(QStringLiteral("secondLine"));
    const int firstHeight = first->sizeHint().height();
    const int secondHeight = second->sizeHint().height();
    const int top = (height - firstHeight - kLineSpacing - secondHeight) / 2;
    first->setGeometry(textX, top, textWidth, firstHeight);
    second->setGeometry(textX, top + firstHeight + kLineSpacing, textWidth, secondHeight);
    // Children added to a window that is already visible stay hidden until shown, which is the
    // case whenever an open capsule is redrawn.
    for (QWidget* child : panel.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) child->show();
}

void QtOverlayPanels::renderTextResult(const OverlayPresentation& shown) {
    OverlayCapsuleWidget& panel = *panel_;
    panel.setCapsuleStyle(withAlpha(QColor(Qt::white), 0.94), withAlpha(kAccent, 0.16));
    const int width = panel.width();
    const int height = panel.height();

    const RowLayout row = resultRowLayout(width);
    QPushButton* close = makeButton(shown.leftButton, roundButtonStyle({24, 24}, withAlpha(kSecondaryText, 0.12), kSecondaryText),
                                    fontOf(13, QFont::Medium));
    close->setObjectName(QStringLiteral("closeButton"));
    close->move(points(row.leftButtonX), (height - close->height()) / 2);

    QPushButton* copy = makeButton(shown.rightButton,
                                   QStringLiteral("QPushButton{border:none;border-radius:13px;background:%1;color:white;}")
                                       .arg(rgba(kAccent)),
                                   fontOf(13, QFont::DemiBold));
    copy->setObjectName(QStringLiteral("rightButton"));
    copy->move(points(row.rightButtonX), (height - copy->height()) / 2);

    const int textX = points(row.textX);
    const int textWidth = points(row.textWidth);
    const QFont font = fontOf(13, QFont::Medium);
    auto* text = new QLabel(&panel);
    text->setObjectName(QStringLiteral("firstLine"));
    text->setFont(font);
    // Line breaks are chosen here with the label's own font and width; the label does not wrap by
    // itself.
    text->setText(elidedLines(QString::fromStdString(shown.firstLine.text), font, textWidth, 2));
    text->setStyleSheet(QStringLiteral("QLabel{color:%1;background:transparent;}").arg(rgba(kPrimaryText)));
    // The label spans the full height, so vertical centring works for one line as well as two.
    text->setGeometry(textX, 0, textWidth, height);
    text->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    for (QWidget* child : panel.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) child->show();
}

double QtOverlayPanels::measureNotice(const std::string& notice) const {
    // Uses the same font as showNotice, so measured and drawn widths agree. A measured 200 becomes
    // a 234 wide capsule through noticeWidth, which leaves 206 between the insets.
    return QFontMetricsF(noticeFont()).horizontalAdvance(QString::fromStdString(notice));
}

void QtOverlayPanels::showNotice(const std::string& notice, const screens::Rect& frame) {
    if (!noticePanel_) {
        noticePanel_ = std::make_unique<OverlayCapsuleWidget>(OverlayCapsuleWidget::Input::passesClicksThrough);
        noticePanel_->setObjectName(QStringLiteral("voiceOverlayNotice"));
        noticePanel_->resize(260, 34);
    }
    OverlayCapsuleWidget& panel = *noticePanel_;
    panel.clearContents();
    panel.setCapsuleStyle(withAlpha(QColor(Qt::white), 0.96), withAlpha(kAccent, 0.18));
    panel.setGeometry(static_cast<int>(std::lround(frame.x)), static_cast<int>(std::lround(frame.y)),
                      static_cast<int>(std::lround(frame.width)), static_cast<int>(std::lround(frame.height)));
    // Taken from the panel after setGeometry, so the text is cut to the frame just applied.
    const int textWidth = panel.width() - 2 * kNoticeTextInset;
    auto* line = new QLabel(&panel);
    line->setObjectName(QStringLiteral("noticeLine"));
    line->setFont(noticeFont());
    const QString full = QString::fromStdString(notice);
    line->setText(elidedLine(full, noticeFont(), textWidth, Truncation::tail));
    line->setToolTip(full);
    line->setAlignment(Qt::AlignCenter);
    line->setStyleSheet(QStringLiteral("QLabel{color:%1;background:transparent;}").arg(rgba(kPrimaryText)));
    line->setGeometry(kNoticeTextInset, 0, textWidth, panel.height());
    line->show();
    panel.show();
    panel.raise();
}

void QtOverlayPanels::hideNotice() {
    // Hiding never creates the notice panel; before its first use there is nothing to do.
    if (noticePanel_) noticePanel_->hide();
}

void QtOverlayPanels::hideAll() {
    // The widgets are hidden, not destroyed, so a later showMain without a frame reopens the
    // capsule where it was.
    if (panel_) panel_->hide();
    hideNotice();
}

}  // namespace orvane::host
