// The user dictionary sheet: the terms in list order, and the add, edit and
// delete buttons, each of which closes the sheet before it calls back.
#pragma once

#include "app/ui/sheets/closing_view_model.h"

#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace orvane::app::ui {

class DictionarySheetModel : public ClosingViewModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the code that opens the sheet")
    // Maps of "term", "hint" (trimmed; empty hides the line) and "isLast".
    Q_PROPERTY(QVariantList rows READ rows CONSTANT)

public:
    struct Callbacks {
        ViewModelCallback add;
        ViewModelCallback edit;    // with the term's map
        ViewModelCallback remove;  // with the term's map
    };

    // `terms`: maps of "term" and "hint", as the opener keeps them.
    DictionarySheetModel(QVariantList terms, Callbacks callbacks, QObject* parent = nullptr);

    QVariantList rows() const;

    Q_INVOKABLE void add();
    Q_INVOKABLE void edit(int index);
    Q_INVOKABLE void remove(int index);

private:
    void closeThenCall(const ViewModelCallback& callback, QVariantList arguments);

    QVariantList terms_;
    Callbacks callbacks_;
};

}  // namespace orvane::app::ui
