// The tray icon, its menu built from the value, and the symbol drawings.
#include "platform/status_item/linux_status_item.h"

#include <QAction>
#include <QApplication>
#include <QFont>
#include <QKeySequence>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace orvane::status_item {
namespace {

// Shows a status item as a system tray icon with a menu, and draws a fixed set of named symbols.
// show() takes the whole look and menu each time: it makes an icon from the image or the title,
// empties the menu and has fillMenu() rebuild it recursively. A chosen item comes back through the
// event loop to handler_. LinuxSymbolImages works apart from the tray: it finds a drawing function
// by name and runs it on a fresh canvas.
QString toQString(const std::string& text) { return QString::fromStdString(text); }

// The title's first character as an icon, for a button without an image.
QIcon letterIcon(const std::string& title) {
    const QString text = toQString(title).trimmed();
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = painter.font();
    font.setPixelSize(22);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QApplication::palette().color(QPalette::WindowText));
    // A title that is empty or only spaces falls back to a fixed letter, so the icon is never
    // blank.
    painter.drawText(pixmap.rect(), Qt::AlignCenter, text.isEmpty() ? QStringLiteral("O") : text.left(1));
    return QIcon(pixmap);
}

// A template image takes the desktop's text colour, as the system tints
// templates to match the bar; only its alpha is kept.
QImage tinted(const QImage& image) {
    QImage result = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&result);
    // SourceIn scales the fill by the alpha already in the image: a clear pixel stays clear, and
    // one at alpha 128 takes an opaque text colour at alpha 128.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    // The painter works in device-independent units, so the rectangle is given in them too; an
    // image 36 pixels wide at ratio 2 is filled as 18 units.
    painter.fillRect(QRectF(QPointF(0, 0), result.deviceIndependentSize()), QApplication::palette().color(QPalette::WindowText));
    painter.end();
    return result;
}

// Symbols are drawn on an 18-point square, at twice that many pixels.
constexpr qreal kSymbolPoints = 18;
constexpr qreal kSymbolScale = 2;

QImage symbolCanvas() {
    QImage image(static_cast<int>(kSymbolPoints * kSymbolScale), static_cast<int>(kSymbolPoints * kSymbolScale),
                 QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so it is cleared before anything is drawn.
    image.fill(Qt::transparent);
    // Set before a painter opens the image, this lets the drawings below use points: the centre
    // (9, 9) falls on pixel (18, 18) of 36.
    image.setDevicePixelRatio(kSymbolScale);
    return image;
}

// The round cap is what turns drawPoint() into a round dot. Black is only a placeholder for images
// that show() tints; one not marked as a template stays black.
QPen symbolPen(qreal width) { return QPen(Qt::black, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

// Replaces the caller's pen. For the shield, top 5.5 and length 4.8 end the stroke at y 10.3 and
// put the dot at 12.9.
void drawExclamation(QPainter& painter, QPointF top, qreal length) {
    painter.setPen(symbolPen(1.6));
    painter.drawLine(top, top + QPointF(0, length));
    painter.drawPoint(top + QPointF(0, length + 2.6));
}

void drawWaveform(QPainter& painter) {
    painter.setPen(symbolPen(1.6));
    const qreal heights[] = {4, 9, 13, 7, 11, 5};
    for (int bar = 0; bar < 6; ++bar) {
        // The six bars run from x 2.5 to 2.5 + 5 * 2.6 = 15.5, each centred on y 9; the tallest,
        // 13, spans 2.5 to 15.5. The loop's bound must match the number of heights.
        const qreal x = 2.5 + bar * 2.6;
        painter.drawLine(QPointF(x, 9 - heights[bar] / 2), QPointF(x, 9 + heights[bar] / 2));
    }
}

void drawWandAndStars(QPainter& painter) {
    painter.setPen(symbolPen(1.6));
    painter.drawLine(QPointF(3, 15), QPointF(11, 7));
    painter.setPen(symbolPen(1.1));
    // A star is a cross of two strokes, each twice the radius long; the first one below spans x 11
    // to 16 and y 2 to 7.
    const auto star = [&painter](QPointF centre, qreal radius) {
        painter.drawLine(centre - QPointF(radius, 0), centre + QPointF(radius, 0));
        painter.drawLine(centre - QPointF(0, radius), centre + QPointF(0, radius));
    };
    star(QPointF(13.5, 4.5), 2.5);
    star(QPointF(7, 3.5), 1.5);
    star(QPointF(15, 10.5), 1.5);
}

void drawShield(QPainter& painter) {
    QPainterPath shield;
    shield.moveTo(9, 1.8);
    shield.lineTo(15.2, 4.2);
    shield.cubicTo(15.2, 10.5, 12.5, 14.2, 9, 16.2);
    // Mirrors the curve before it about x 9: 15.2 and 2.8 both lie 6.2 away. A change to one side
    // needs the same change to the other.
    shield.cubicTo(5.5, 14.2, 2.8, 10.5, 2.8, 4.2);
    shield.closeSubpath();
    painter.setPen(symbolPen(1.3));
    painter.drawPath(shield);
    drawExclamation(painter, QPointF(9, 5.5), 4.8);
}

void drawCircle(QPainter& painter) {
    painter.setPen(symbolPen(1.3));
    // A radius of 7.2 plus half the 1.3 pen reaches 7.85 from the centre, which keeps the ring
    // inside the 18-point square.
    painter.drawEllipse(QPointF(9, 9), 7.2, 7.2);
}

void drawExclamationCircle(QPainter& painter) {
    drawCircle(painter);
    drawExclamation(painter, QPointF(9, 4.8), 5.2);
}

void drawCheckmarkCircle(QPainter& painter) {
    drawCircle(painter);
    painter.setPen(symbolPen(1.6));
    painter.drawPolyline(QPolygonF({QPointF(5.5, 9.2), QPointF(8, 11.8), QPointF(12.6, 6.4)}));
}

}  // namespace

LinuxStatusItem::LinuxStatusItem() : menu_(std::make_unique<QMenu>()) {
    menu_->setToolTipsVisible(true);
    // Asked only once: if no tray is available now, tray_ stays null for this object's life, and
    // show() still builds the icon and the menu.
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        tray_ = std::make_unique<QSystemTrayIcon>();
        // QSystemTrayIcon does not take ownership of its context menu, so menu_ must stay alive
        // while the tray uses it.
        tray_->setContextMenu(menu_.get());
    }
}

LinuxStatusItem::~LinuxStatusItem() = default;

void LinuxStatusItem::show(const ButtonLook& look, const Menu& menu) {
    look_ = look;
    if (look.image.isNull()) {
        icon_ = letterIcon(look.title);
    } else {
        // The palette is read at this moment, so a changed text colour shows only after the next
        // show().
        icon_ = QIcon(QPixmap::fromImage(look.imageIsTemplate ? tinted(look.image) : look.image));
    }
    // The same QMenu is refilled, not replaced, because the tray and the queued connections hold
    // on to it; without the clearing, old items would stay above the new ones.
    menu_->clear();
    fillMenu(*menu_, menu);
    if (!tray_) return;
    tray_->setIcon(icon_);
    tray_->setToolTip(toQString(look.toolTip));
    tray_->show();
}

// Submenus are children of the menu that holds them, so clear() frees them.
void LinuxStatusItem::fillMenu(QMenu& target, const Menu& menu) {
    target.setTitle(toQString(menu.title));
    for (const MenuItem& item : menu.items) {
        if (item.kind == MenuItem::Kind::separator) {
            target.addSeparator();
            continue;
        }
        QAction* action = nullptr;
        if (item.submenu) {
            auto* submenu = new QMenu(&target);
            submenu->setToolTipsVisible(true);
            fillMenu(*submenu, *item.submenu);
            // Comes after the recursion, which sets the title from the nested menu's own; the
            // item's title is the one that must show.
            submenu->setTitle(toQString(item.title));
            action = target.addMenu(submenu);
        } else {
            action = target.addAction(toQString(item.title));
        }
        action->setEnabled(item.enabled);
        // Without a tooltip of its own, a QAction offers one derived from its text.
        if (!item.toolTip.empty()) action->setToolTip(toQString(item.toolTip));
        if (!item.image.isNull()) action->setIcon(QIcon(QPixmap::fromImage(item.image)));
        // The command key is mapped to Ctrl, so a key of q becomes Ctrl+Q.
        if (item.commandKey) action->setShortcut(QKeySequence(QStringLiteral("Ctrl+") + QChar(*item.commandKey)));
        // An item that opens a submenu, or that names no action, gets no connection and never
        // reaches the handler.
        if (item.action.empty() || item.submenu) continue;
        // Queued: the handler may rebuild the menu, which deletes this action.
        QObject::connect(
            action, &QAction::triggered, menu_.get(),
            [this, item] {
                // The item was captured by value, so it outlives a rebuild of the menu. The
                // handler is read when the event arrives, so one set after show() is used, and
                // without one the choice is dropped.
                if (handler_) handler_(item);
            },
            Qt::QueuedConnection);
    }
}

std::optional<QImage> LinuxSymbolImages::symbol(std::string_view name) const {
    using Drawing = void (*)(QPainter&);
    // Names must match exactly. A new symbol needs a function that draws in 18-point coordinates
    // and an entry here.
    static constexpr std::pair<std::string_view, Drawing> kDrawings[] = {
        {"waveform", drawWaveform},
        {"wand.and.stars", drawWandAndStars},
        {"exclamationmark.shield", drawShield},
        {"exclamationmark.circle", drawExclamationCircle},
        {"checkmark.circle", drawCheckmarkCircle},
    };
    for (const auto& [symbolName, draw] : kDrawings) {
        if (symbolName != name) continue;
        QImage image = symbolCanvas();
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        draw(painter);
        // The painter has to finish with the image before it is returned.
        painter.end();
        return image;
    }
    // An unknown name gives no image, not a substitute, so the caller must handle the empty case.
    return std::nullopt;
}

}  // namespace orvane::status_item
