// The translation target dialog: three fixed targets, the stored one marked
// after normalising; choosing one closes the dialog with its value.
#pragma once

#include "app/ui/sheets/closing_view_model.h"

#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace orvane::app::ui {

class TranslationTargetModel : public ClosingViewModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the code that opens the dialog")
    // Maps of "value", "icon", "title", "description", "selected" and "isLast".
    Q_PROPERTY(QVariantList options READ options CONSTANT)

public:
    explicit TranslationTargetModel(const QString& current, QObject* parent = nullptr);

    QVariantList options() const;
    // Closes with `value` when it is one of the three, also the marked one.
    Q_INVOKABLE void choose(const QString& value);

private:
    QString selected_;
};

}  // namespace orvane::app::ui
