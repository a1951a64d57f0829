// The dictionary sheet's rows and its three callbacks.
#include "app/ui/sheets/dictionary_sheet_model.h"

namespace orvane::app::ui {

// Turns the opener's term maps into display rows and sends button presses back to the opener. Rows
// are built fresh from the stored terms on each read, and a row's position is the index that edit
// and remove expect. Each button goes through closeThenCall, which asks for the close first and
// then starts the callback without waiting for it.
DictionarySheetModel::DictionarySheetModel(QVariantList terms, Callbacks callbacks, QObject* parent)
    : ClosingViewModel(parent), terms_(std::move(terms)), callbacks_(std::move(callbacks)) {}

QVariantList DictionarySheetModel::rows() const {
    QVariantList rows;
    for (qsizetype i = 0; i < terms_.size(); ++i) {
        const QVariantMap term = terms_[i].toMap();
        rows.append(QVariantMap{{QStringLiteral("term"), term.value(QStringLiteral("term")).toString().trimmed()},
                                {QStringLiteral("hint"), term.value(QStringLiteral("hint")).toString().trimmed()},
                                {QStringLiteral("isLast"), i + 1 == terms_.size()}});
    }
    return rows;
}

void DictionarySheetModel::add() { closeThenCall(callbacks_.add, {}); }

void DictionarySheetModel::edit(int index) {
    // The callback gets the opener's own map, not the trimmed row; an index outside the list is
    // ignored and the sheet stays open.
    if (index >= 0 && index < terms_.size()) closeThenCall(callbacks_.edit, {terms_[index]});
}

void DictionarySheetModel::remove(int index) {
    if (index >= 0 && index < terms_.size()) closeThenCall(callbacks_.remove, {terms_[index]});
}

// The sheet and this model may go once it closes: the callback is a copy.
void DictionarySheetModel::closeThenCall(const ViewModelCallback& callback, QVariantList arguments) {
    ViewModelCallback call = callback;
    emit dismissRequested();
    // Only locals are used after the signal, since its handlers may have destroyed this model.
    callDetached(std::move(call), std::move(arguments));
}

}  // namespace orvane::app::ui
