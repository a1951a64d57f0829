// The fake views' answers and frames.
#include "tests/app/controller/fake_views.h"

#include <algorithm>
#include <stdexcept>

namespace orvane::app::testing {

// Views still open close with none, as the navigator does at teardown.
FakeViews::~FakeViews() {
    // open_ is emptied before any promise is set, so a waiter resumed inside setValue cannot
    // change the list being walked.
    for (auto& entry : std::exchange(open_, {})) entry.second->setValue(std::nullopt);
}

QCoro::Task<std::optional<controller::ViewAnswer>> FakeViews::presentView(controller::ViewRequest request) {
    // Read first, because the request is moved into presented_ next. That record comes before the
    // failure and reply lookups, so a presentation that throws is counted too.
    const controller::ViewKind kind = controller::viewKindOf(request);
    presented_.push_back({kind, std::move(request), framesDrawn_});
    if (const auto failure = failures_.find(kind); failure != failures_.end())
        throw std::runtime_error(failure->second);
    // An entry holding none is a scripted dismissal and returns at once; only a missing entry
    // leaves the view open.
    if (const auto reply = replies_.find(kind); reply != replies_.end()) co_return reply->second;
    auto answer = std::make_shared<Answer>();
    // The list and this coroutine share the promise, so close() can erase the entry while the wait
    // is still pending.
    open_.emplace_back(kind, answer);
    co_return co_await answer->wait();
}

bool FakeViews::close(controller::ViewKind kind, std::optional<controller::ViewAnswer> value) {
    if (value && controller::viewKindOf(*value) != kind) throw std::logic_error("an answer of another view's kind");
    const auto found =
        std::find_if(open_.begin(), open_.end(), [kind](const auto& entry) { return entry.first == kind; });
    if (found == open_.end()) return false;
    const std::shared_ptr<Answer> answer = found->second;
    // Erased before the answer is set, so code resumed by it already sees this view as closed.
    open_.erase(found);
    answer->setValue(std::move(value));
    return true;
}

// One view of a kind is open at a time where this matters, so the newest
// presentation of `kind` carries the open view's arguments.
bool FakeViews::dismissByGesture(controller::ViewKind kind) {
    const auto newest = std::find_if(presented_.rbegin(), presented_.rend(),
                                     [kind](const Presented& shown) { return shown.kind == kind; });
    if (newest == presented_.rend()) return false;
    // Only version update dialogs can refuse the gesture; other kinds go straight to close().
    if (const auto* dialog = std::get_if<controller::VersionUpdateDialogRequest>(&newest->request);
        dialog != nullptr && !dialog->dismissible)
        return false;
    return close(kind, std::nullopt);
}

int FakeViews::openCount(controller::ViewKind kind) const {
    return static_cast<int>(
        std::count_if(open_.begin(), open_.end(), [kind](const auto& entry) { return entry.first == kind; }));
}

int FakeViews::presentedCount(controller::ViewKind kind) const {
    return static_cast<int>(std::count_if(presented_.begin(), presented_.end(),
                                          [kind](const Presented& shown) { return shown.kind == kind; }));
}

void FakeViews::showSnackBar(controller::SnackBar snackBar) {
    snackBar_ = std::move(snackBar);
    if (clock_ != nullptr) snackShownAt_ = clock_->steadyNow();
}

const std::optional<controller::SnackBar>& FakeViews::snackBar() const {
    // Expiry is applied on reading. With a duration of 4 s, a bar shown at 10 s is still there at
    // 13.9 s and gone at 14 s.
    if (snackBar_ && clock_ != nullptr && clock_->steadyNow() - snackShownAt_ >= snackBar_->duration) snackBar_.reset();
    return snackBar_;
}

bool FakeViews::pressSnackBarAction() {
    if (!snackBar()) return false;
    // The bar is cleared before its action runs, so a new bar shown by the action stays.
    const std::function<void()> action = std::exchange(snackBar_, std::nullopt)->onAction;
    if (action) action();
    return true;
}

void FakeViews::pumpFrame() {
    // Both queues are taken out before they run. A callback added by the rebuild runs in the same
    // frame, while work requested by a callback waits for the next round. A callback that always
    // queues another would keep this loop from ending.
    while (pendingRebuild_ || !afterFrame_.empty()) {
        ++framesDrawn_;
        if (auto rebuild = std::exchange(pendingRebuild_, {})) rebuild();
        for (auto& callback : std::exchange(afterFrame_, {})) callback();
    }
}

}  // namespace orvane::app::testing
