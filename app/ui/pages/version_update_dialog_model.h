// The update dialog's view-model: the texts the controller chose, and the two
// buttons, which hand the press back to whoever showed the dialog.
#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace orvane::app::ui {

class VersionUpdateDialogModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the code that shows the update dialog")
    Q_PROPERTY(QString icon READ icon CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString heading READ heading CONSTANT)
    Q_PROPERTY(QString releaseNotes READ releaseNotes CONSTANT)
    Q_PROPERTY(QString inAppNote READ inAppNote CONSTANT)
    Q_PROPERTY(QString missingDownload READ missingDownload CONSTANT)
    Q_PROPERTY(QString primaryLabel READ primaryLabel CONSTANT)
    Q_PROPERTY(bool primaryEnabled READ primaryEnabled CONSTANT)
    Q_PROPERTY(QString secondaryLabel READ secondaryLabel CONSTANT)

public:
    enum class Button { primary, secondary };
    using Press = std::function<void(Button)>;

    // `fields`: the controller's dialog arguments ("title", "heading", ...).
    VersionUpdateDialogModel(QVariantMap fields, Press press, QObject* parent = nullptr);

    QString icon() const { return text("icon"); }
    QString title() const { return text("title"); }
    QString heading() const { return text("heading"); }
    QString releaseNotes() const { return text("releaseNotes"); }
    QString inAppNote() const { return text("inAppNote"); }
    QString missingDownload() const { return text("missingDownload"); }
    QString primaryLabel() const { return text("primaryLabel"); }
    bool primaryEnabled() const { return fields_.value(QStringLiteral("primaryEnabled")).toBool(); }
    QString secondaryLabel() const { return text("secondaryLabel"); }

    Q_INVOKABLE void pressPrimary();
    Q_INVOKABLE void pressSecondary();

private:
    QString text(const char* key) const { return fields_.value(QString::fromLatin1(key)).toString(); }

    QVariantMap fields_;
    Press press_;
};

}  // namespace orvane::app::ui
