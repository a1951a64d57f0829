// Closing a route once and handing its result to the waiters.
#include "app/ui/route.h"

namespace orvane::app::ui {

Route::Route(Kind kind, QString name, Dismissal dismissal, QObject* parent)
    : QObject(parent), kind_(kind), name_(std::move(name)), dismissal_(dismissal) {}

// A route destroyed unclosed (its navigator torn down) answers none.
// The items go before the view-model they bind to.
Route::~Route() {
    closing_ = true;
    delete content_.data();
    delete frame_.data();
    result_.setValue(Result());
}

void Route::close(const QVariant& value) { finish(Result(value)); }

void Route::closeWithNone() { finish(Result()); }

void Route::dismiss() {
    if (isDismissible()) closeWithNone();
}

void Route::adoptViewModel(QObject* viewModel) {
    viewModel_ = viewModel;
    if (viewModel != nullptr) viewModel->setParent(this);
}

void Route::setItems(QQuickItem* frame, QQuickItem* content) {
    frame_ = frame;
    content_ = content;
}

// The navigator takes the route off screen first, so waiters see the stack
// without it. Waiters run inside setValue and may open or close routes or
// tear the navigator down: nothing here touches members after it.
void Route::finish(Result result) {
    if (closing_) return;
    closing_ = true;
    emit closed();
    result_.setValue(std::move(result));
}

}  // namespace orvane::app::ui
