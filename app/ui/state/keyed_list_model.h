// A list of records for QML whose rows are identified by a key, so an update
// inserts, removes and moves rows instead of rebuilding the list.
#pragma once

#include <QtQml/qqmlregistration.h>

#include <QAbstractListModel>
#include <QByteArrayList>
#include <QList>
#include <QVariantMap>

namespace orvane::app::ui {

// One row: its key (unique in the list) and its values by role name.
struct KeyedRow {
    QString key;
    QVariantMap values;
    bool operator==(const KeyedRow&) const = default;
};

// Delegates of rows whose key survives an update survive it too: update()
// never resets the model. The role "key" holds the row's key.
//
// Thread use: the GUI thread.
class KeyedListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Lists of the UI state come from the bridge")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    KeyedListModel(QByteArrayList roles, QObject* parent = nullptr);

    int count() const { return static_cast<int>(rows_.size()); }
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Rows absent from `rows` are removed, rows new to it inserted, the rest
    // moved into place and changed where their values differ.
    void update(QList<KeyedRow> rows);
    // -1 when no row has the key.
    Q_INVOKABLE int indexOfKey(const QString& key) const;

signals:
    void countChanged();

private:
    void removeRowsMissingFrom(const QList<KeyedRow>& rows);
    void placeRow(int position, KeyedRow row);

    QByteArrayList roles_;  // role Qt::UserRole + 1 + i; "key" is Qt::UserRole
    QList<KeyedRow> rows_;
};

}  // namespace orvane::app::ui
