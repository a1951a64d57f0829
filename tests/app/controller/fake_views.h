// Views for controller tests: they record what the controller shows, answer
// per kind, hand over the callbacks, and run rebuilds only on pumpFrame().
#pragma once

#include "app/controller/views/controller_views.h"
#include "base/clock.h"
#include "base/qt/shared_promise.h"

#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <variant>
#include <vector>

namespace orvane::app::testing {

class FakeViews final : public controller::ControllerViews {
public:
    struct Presented {
        controller::ViewKind kind;
        controller::ViewRequest request;
        int frame = 0;  // the frames drawn before it was presented
    };
    struct Toast {
        QString text;
        bool isError;
    };

    ~FakeViews() override;

    // How a kind answers from now on: with `answer` (its kind's), dismissed
    // (none), or held open until close() (the default).
    template <typename Answer>
    void answerWith(Answer answer) {
        controller::ViewAnswer value(std::move(answer));
        const controller::ViewKind kind = controller::viewKindOf(value);
        replies_[kind] = std::optional<controller::ViewAnswer>(std::move(value));
    }
    void answerDismissed(controller::ViewKind kind) { replies_[kind] = std::optional<controller::ViewAnswer>(); }
    void holdOpen(controller::ViewKind kind) { replies_.erase(kind); }
    // Presenting `kind` fails from now on with `message`, as a view that
    // cannot be built does.
    void failToPresent(controller::ViewKind kind, std::string message) { failures_[kind] = std::move(message); }
    // Closes the oldest open view of `kind`, with an answer of its kind or
    // none; false when none is open.
    bool close(controller::ViewKind kind, std::optional<controller::ViewAnswer> answer);
    template <typename Answer>
    bool close(Answer answer) {
        controller::ViewAnswer value(std::move(answer));
        const controller::ViewKind kind = controller::viewKindOf(value);
        return close(kind, std::move(value));
    }
    int openCount(controller::ViewKind kind) const;
    // A tap on the barrier or the back gesture: closes the oldest open view
    // of `kind` with none unless it was presented as not dismissible.
    bool dismissByGesture(controller::ViewKind kind);

    const std::vector<Presented>& presented() const { return presented_; }
    int presentedCount(controller::ViewKind kind) const;
    // A copy of the newest request of its type presented, so that calling
    // its callbacks does not depend on this list; throws when there is none.
    template <typename Request>
    Request newest() const {
        for (auto shown = presented_.rbegin(); shown != presented_.rend(); ++shown)
            if (const auto* request = std::get_if<Request>(&shown->request)) return *request;
        throw std::logic_error("no such view was presented");
    }
    const std::vector<Toast>& toasts() const { return toasts_; }
    const std::optional<controller::HomeView>& home() const { return home_; }
    int homeCount() const { return homeCount_; }
    std::optional<ui::ThemeMode> themeMode() const { return themeMode_; }
    bool hasLifecycleListener() const { return static_cast<bool>(lifecycle_); }
    bool rebuildPending() const { return static_cast<bool>(pendingRebuild_); }

    // Runs the pending rebuild, then the after-frame callbacks, until none is left.
    void pumpFrame();
    // Frames drawn so far: each round of pumpFrame is one, so work scheduled
    // from an after-frame callback runs in a later frame.
    int framesDrawn() const { return framesDrawn_; }
    void sendLifecycle(controller::LifecycleState state) {
        if (lifecycle_) lifecycle_(state);
    }

    void showCenterToast(const QString& text, bool isError) override { toasts_.push_back({text, isError}); }
    void hideCurrentSnackBar() override { snackBar_.reset(); }
    void showSnackBar(controller::SnackBar snackBar) override;
    // The snack bar showing (none once hidden or expired on `clock`).
    const std::optional<controller::SnackBar>& snackBar() const;
    // Presses the showing snack bar's action as the user would; false when none shows.
    bool pressSnackBarAction();
    // The clock that ends snack bars; without one they never expire.
    void setClock(const base::Clock* clock) { clock_ = clock; }
    void requestRebuild(std::function<void()> rebuild) override { pendingRebuild_ = std::move(rebuild); }
    void afterNextFrame(std::function<void()> callback) override { afterFrame_.push_back(std::move(callback)); }
    void showHome(const controller::HomeView& view) override {
        home_ = view;
        ++homeCount_;
    }
    void setThemeMode(ui::ThemeMode mode) override { themeMode_ = mode; }
    void setLifecycleListener(std::function<void(controller::LifecycleState)> listener) override {
        lifecycle_ = std::move(listener);
    }

private:
    using Answer = base::SharedPromise<std::optional<controller::ViewAnswer>>;

    QCoro::Task<std::optional<controller::ViewAnswer>> presentView(controller::ViewRequest request) override;

    std::map<controller::ViewKind, std::optional<controller::ViewAnswer>> replies_;
    std::map<controller::ViewKind, std::string> failures_;
    std::vector<std::pair<controller::ViewKind, std::shared_ptr<Answer>>> open_;
    std::vector<Presented> presented_;
    std::vector<Toast> toasts_;
    std::optional<controller::HomeView> home_;
    int homeCount_ = 0;
    std::optional<ui::ThemeMode> themeMode_;
    std::function<void()> pendingRebuild_;
    std::vector<std::function<void()>> afterFrame_;
    std::function<void(controller::LifecycleState)> lifecycle_;
    mutable std::optional<controller::SnackBar> snackBar_;
    base::SteadyTime snackShownAt_{};
    const base::Clock* clock_ = nullptr;
    int framesDrawn_ = 0;
};

}  // namespace orvane::app::testing
