// Makes items of the QML module's types from C++ with their parent item and
// initial (also required) properties set before bindings first run.
#pragma once

#include <QHash>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <memory>

class QQmlComponent;
class QQmlEngine;
class QQuickItem;

namespace orvane::app::ui {

// The module's import name; QML files import it to reach each other and the
// singletons.
inline constexpr const char* kModuleUri = "Orvane.Ui";

// Thread use: the GUI thread. The engine must outlive the factory.
class ModuleItemFactory {
public:
    explicit ModuleItemFactory(QQmlEngine& engine);
    ~ModuleItemFactory();
    ModuleItemFactory(const ModuleItemFactory&) = delete;
    ModuleItemFactory& operator=(const ModuleItemFactory&) = delete;

    // An instance of `type` (a type of the module, or any type QML source
    // `typeSource` names when given) under `parentItem`, QObject-owned by
    // `owner`. Throws std::runtime_error with QML's errors when the type
    // cannot be made. `offered` properties are set only where the type
    // declares them (a route offers every content its route).
    QQuickItem* create(const QString& type, const QVariantMap& properties, QQuickItem& parentItem, QObject& owner,
                       const QVariantMap& offered = {});

    // The same from QML source (tests' stand-in views); `name` only labels errors.
    QQuickItem* createFromSource(const QByteArray& source, const QString& name, const QVariantMap& properties,
                                 QQuickItem& parentItem, QObject& owner, const QVariantMap& offered = {});

    QQmlEngine& engine() const { return engine_; }

private:
    QQmlComponent& componentFor(const QString& type);
    QQuickItem* instantiate(QQmlComponent& component, const QString& name, QVariantMap properties,
                            QQuickItem& parentItem, QObject& owner, const QVariantMap& offered);

    QQmlEngine& engine_;
    QHash<QString, std::shared_ptr<QQmlComponent>> components_;
};

// Makes the engine find the module compiled into the library.
void addModuleImportPath(QQmlEngine& engine);

}  // namespace orvane::app::ui
