// Component cache and staged creation of module items.
#include "app/ui/module_item_factory.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>

#include <stdexcept>

namespace orvane::app::ui {
namespace {

// Creates QML items in stages so that parents and properties are in place before bindings run.
// Both create functions lead to instantiate: one with a component cached by type name, the other
// with a component compiled for that call alone. Failures at each stage become one exception text
// that joins the QML errors.
std::runtime_error creationError(const QString& name, const QList<QQmlError>& errors) {
    QString text = QStringLiteral("cannot create %1:").arg(name);
    for (const QQmlError& error : errors) text += QLatin1Char(' ') + error.toString();
    return std::runtime_error(text.toStdString());
}

}  // namespace

void addModuleImportPath(QQmlEngine& engine) { engine.addImportPath(QStringLiteral("qrc:/qt/qml")); }

ModuleItemFactory::ModuleItemFactory(QQmlEngine& engine) : engine_(engine) {}

ModuleItemFactory::~ModuleItemFactory() = default;

QQmlComponent& ModuleItemFactory::componentFor(const QString& type) {
    // Indexing inserts a null pointer for a new type, which the check below fills. A component
    // that failed to compile stays cached too, so later requests for that type throw again without
    // recompiling.
    std::shared_ptr<QQmlComponent>& cached = components_[type];
    if (!cached) {
        cached = std::make_shared<QQmlComponent>(&engine_);
        const QByteArray source = QByteArray("import ") + kModuleUri + "\n" + type.toUtf8() + " {}\n";
        // The URL gives the in-memory source a name for error messages and a base for relative
        // paths.
        cached->setData(source, QUrl(QStringLiteral("qrc:/orvane/module-item/%1.qml").arg(type)));
    }
    return *cached;
}

QQuickItem* ModuleItemFactory::create(const QString& type, const QVariantMap& properties, QQuickItem& parentItem,
                                      QObject& owner, const QVariantMap& offered) {
    return instantiate(componentFor(type), type, properties, parentItem, owner, offered);
}

QQuickItem* ModuleItemFactory::createFromSource(const QByteArray& source, const QString& name,
                                                const QVariantMap& properties, QQuickItem& parentItem,
                                                QObject& owner, const QVariantMap& offered) {
    // Lives only for this call; the created item does not need its component afterwards.
    QQmlComponent component(&engine_);
    component.setData(source, QUrl(QStringLiteral("qrc:/orvane/source-item/%1.qml").arg(name)));
    return instantiate(component, name, properties, parentItem, owner, offered);
}

// Parent and properties go in before completion, so no binding ever sees a
// missing parent or an unset required property.
QQuickItem* ModuleItemFactory::instantiate(QQmlComponent& component, const QString& name, QVariantMap properties,
                                           QQuickItem& parentItem, QObject& owner, const QVariantMap& offered) {
    if (component.isError()) throw creationError(name, component.errors());
    QObject* object = component.beginCreate(engine_.rootContext());
    auto* item = qobject_cast<QQuickItem*>(object);
    if (item == nullptr) {
        // Either nothing was created, and deleting null does nothing, or the object is not a
        // visual item and has no owner yet.
        delete object;
        throw creationError(name, component.errors());
    }
    // The two parents differ in role: the QObject parent deletes the item, while the parent item
    // places it in the visual tree.
    item->setParent(&owner);
    item->setParentItem(&parentItem);
    for (auto property = offered.begin(); property != offered.end(); ++property) {
        // Names the type lacks are skipped, because setting an undeclared property is an error in
        // QML. An offered value replaces an entry of the same name in the given properties.
        if (item->metaObject()->indexOfProperty(property.key().toUtf8().constData()) >= 0)
            properties.insert(property.key(), property.value());
    }
    component.setInitialProperties(item, properties);
    component.completeCreate();
    if (component.isError()) {
        // The item already belongs to the owner, so without this delete a half-built item would
        // stay in the tree until the owner went. Its destructor detaches it from both parents.
        delete item;
        throw creationError(name, component.errors());
    }
    return item;
}

}  // namespace orvane::app::ui
