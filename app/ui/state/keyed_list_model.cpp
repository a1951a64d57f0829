// Keyed updates of a list model: removals, then moves and insertions in order.
#include "app/ui/state/keyed_list_model.h"

#include <QSet>

namespace orvane::app::ui {

// Brings the rows in line with a new list while telling attached views of every step. Rows whose
// keys are gone are removed first; then the new list is walked from the top, and each row is moved
// up, inserted or changed in place. Each change of structure lies between its begin and end call,
// which the Qt model contract demands.
KeyedListModel::KeyedListModel(QByteArrayList roles, QObject* parent)
    : QAbstractListModel(parent), roles_(std::move(roles)) {}

// A flat list: a valid parent is a row, and rows have no children.
int KeyedListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant KeyedListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= count()) return {};
    const KeyedRow& row = rows_.at(index.row());
    if (role == Qt::UserRole) return row.key;
    // Qt::UserRole is the key, so the named roles start one above it: Qt::UserRole + 1 is
    // roles_[0]. roleNames must use the same offset.
    const int roleIndex = role - Qt::UserRole - 1;
    if (roleIndex < 0 || roleIndex >= roles_.size()) return {};
    return row.values.value(QString::fromUtf8(roles_.at(roleIndex)));
}

QHash<int, QByteArray> KeyedListModel::roleNames() const {
    QHash<int, QByteArray> names{{Qt::UserRole, QByteArrayLiteral("key")}};
    for (int i = 0; i < roles_.size(); ++i) names.insert(Qt::UserRole + 1 + i, roles_.at(i));
    return names;
}

int KeyedListModel::indexOfKey(const QString& key) const {
    for (int i = 0; i < count(); ++i) {
        if (rows_.at(i).key == key) return i;
    }
    return -1;
}

void KeyedListModel::update(QList<KeyedRow> rows) {
    const int before = count();
    // Removal comes first so that every row left has a place in the new list and none remains
    // behind the last one placed.
    removeRowsMissingFrom(rows);
    for (int position = 0; position < rows.size(); ++position) placeRow(position, std::move(rows[position]));
    // Compares only the totals: one row removed and another inserted emits no countChanged.
    if (count() != before) emit countChanged();
}

void KeyedListModel::removeRowsMissingFrom(const QList<KeyedRow>& rows) {
    QSet<QString> kept;
    for (const KeyedRow& row : rows) kept.insert(row.key);
    // Backwards, so that a removal does not shift the rows still to be checked.
    for (int i = count() - 1; i >= 0; --i) {
        if (kept.contains(rows_.at(i).key)) continue;
        beginRemoveRows({}, i, i);
        rows_.removeAt(i);
        endRemoveRows();
    }
}

// Rows before `position` are final; the row for it is moved up from further
// down, or inserted, then its values brought up to date.
void KeyedListModel::placeRow(int position, KeyedRow row) {
    // Earlier positions are settled, so the search starts here; a row already in place is found at
    // once.
    int current = position;
    while (current < count() && rows_.at(current).key != row.key) ++current;
    if (current == count()) {
        beginInsertRows({}, position, position);
        rows_.insert(position, std::move(row));
        endInsertRows();
        return;
    }
    if (current != position) {
        beginMoveRows({}, current, current, {}, position);
        rows_.move(current, position);
        endMoveRows();
    }
    if (rows_.at(position).values != row.values) {
        rows_[position].values = std::move(row.values);
        // No roles are listed, which tells views that any role of the row may have changed.
        emit dataChanged(index(position), index(position));
    }
}

}  // namespace orvane::app::ui
