// The update dialog's view-model: the texts the controller chose, and the two
// buttons, which hand the press back to whoever showed the dialog.
#pragma once

#include <QObject>
#include <QString>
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

    // What the opener chose to show; an empty text is not shown.
    struct Texts {
        QString icon;
        QString title;
        QString heading;
        QString releaseNotes;
        QString inAppNote;
        QString missingDownload;
        QString primaryLabel;
        bool primaryEnabled = false;
        QString secondaryLabel;  // empty: no secondary button
    };

    VersionUpdateDialogModel(Texts texts, Press press, QObject* parent = nullptr);

    QString icon() const { return texts_.icon; }
    QString title() const { return texts_.title; }
    QString heading() const { return texts_.heading; }
    QString releaseNotes() const { return texts_.releaseNotes; }
    QString inAppNote() const { return texts_.inAppNote; }
    QString missingDownload() const { return texts_.missingDownload; }
    QString primaryLabel() const { return texts_.primaryLabel; }
    bool primaryEnabled() const { return texts_.primaryEnabled; }
    QString secondaryLabel() const { return texts_.secondaryLabel; }

    Q_INVOKABLE void pressPrimary();
    Q_INVOKABLE void pressSecondary();

private:
    Texts texts_;
    Press press_;
};

}  // namespace orvane::app::ui
