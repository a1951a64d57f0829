// One open route of the navigator: a page, dialog or bottom sheet that closes
// once, with a value or with none.
#pragma once

// moc cannot parse the standard library's C++20 headers this pulls in.
#ifndef Q_MOC_RUN
#include "base/qt/shared_promise.h"
#endif

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace orvane::app::ui {

// Thread use: the GUI thread.
class Route : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Routes are opened by the navigator")
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(Kind kind READ kind CONSTANT)
    Q_PROPERTY(bool dismissible READ isDismissible CONSTANT)
    Q_PROPERTY(QObject* viewModel READ viewModel CONSTANT)

public:
    enum class Kind { Page, Dialog, BottomSheet };
    Q_ENUM(Kind)
    enum class Dismissal { dismissible, notDismissible };

    using Result = std::optional<QVariant>;

    Route(Kind kind, QString name, Dismissal dismissal, QObject* parent);
    ~Route() override;

    QString name() const { return name_; }
    Kind kind() const { return kind_; }
    bool isDismissible() const { return dismissal_ == Dismissal::dismissible; }
    QObject* viewModel() const { return viewModel_; }
    bool isOpen() const { return !closing_; }

    // The route's frame (barrier, placement) and the content inside it.
    QQuickItem* frame() const { return frame_; }
    QQuickItem* content() const { return content_; }

    // Closes with `value`; a closed route ignores it.
    Q_INVOKABLE void close(const QVariant& value);
    // Closes with none.
    Q_INVOKABLE void closeWithNone();
    // A tap on the barrier or Escape: closes with none when dismissible.
    Q_INVOKABLE void dismiss();

    auto result() const { return result_.wait(); }

    void adoptViewModel(QObject* viewModel);
    void setItems(QQuickItem* frame, QQuickItem* content);

signals:
    // Closing, before the result reaches its waiters.
    void closed();

private:
    void finish(Result result);

    Kind kind_;
    QString name_;
    Dismissal dismissal_;
    QPointer<QObject> viewModel_;
    QPointer<QQuickItem> frame_;
    QPointer<QQuickItem> content_;
    bool closing_ = false;
    base::SharedPromise<Result> result_;
};

}  // namespace orvane::app::ui
