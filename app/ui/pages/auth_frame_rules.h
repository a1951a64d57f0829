// Where the sign-in frame puts its panels: the layout chosen by the width
// offered, and how tall the desktop card's scrolling content must be.
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace orvane::app::ui {

// Widths from here on show the two-panel card; narrower ones the column.
inline constexpr qreal kAuthDesktopMinWidth = 880;

bool authUsesDesktopLayout(qreal availableWidth);

// The desktop content is never shorter than the available height minus 64
// (0 when that is not positive).
qreal authDesktopContentMinHeight(qreal availableHeight);

// The top bar shows `topBarTitle`, or the page's title when there is none.
QString authTopBarTitle(const QString& topBarTitle, const QString& title);

// QML singleton: AuthFrameRules.usesDesktopLayout(width), .desktopContentMinHeight(height),
// .topBarTitle(topBarTitle, title).
class AuthFrameRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    static AuthFrameRules* create(QQmlEngine*, QJSEngine*) { return new AuthFrameRules(); }

    Q_INVOKABLE bool usesDesktopLayout(qreal width) const { return authUsesDesktopLayout(width); }
    Q_INVOKABLE qreal desktopContentMinHeight(qreal height) const { return authDesktopContentMinHeight(height); }
    Q_INVOKABLE QString topBarTitle(const QString& topBarTitle, const QString& title) const {
        return authTopBarTitle(topBarTitle, title);
    }
};

}  // namespace orvane::app::ui
