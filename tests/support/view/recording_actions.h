// Recording callback records for view tests: every one of the 39 AppUiActions
// and 28 KeyboardActions callbacks logs its name and arguments in calling
// order, and the "done" callbacks answer as the test scripts them.
//
//   RecordingActions actions;
//   bridge.setActions(actions.appUiActions());
//   actions.script("refreshAppData", DoneOutcome::pending());
//   view.click(view.item("refresh"));
//   EXPECT_THAT(actions.calls(), ElementsAre(RecordedCall{"refreshAppData", {}}));
//   actions.release("refreshAppData", DoneOutcome::failure("网络不可用"));
#pragma once

#include "app/cloud_clipboard_item.h"
#include "app/ui/state/app_ui_actions.h"
#include "app/ui/state/keyboard_actions.h"

// moc cannot parse the standard library's C++20 headers this pulls in.
#ifndef Q_MOC_RUN
#include "base/qt/shared_promise.h"
#endif

#include <QVariantList>

#include <deque>
#include <exception>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

namespace orvane::testing {

// One call. Keyboard callbacks are named "keyboard." + their name (both
// records have an openTool). Arguments as views pass them: enumerations by
// value name ("records", "nineGrid", "roleEmail"), a history record by its
// id, a dictionary term by its text, a role by its tool's value name (an
// invalid QVariant for none), texts, bools and numbers as they are; the
// feedback record as its three texts.
struct RecordedCall {
    std::string name;
    QVariantList arguments;

    bool operator==(const RecordedCall&) const = default;
};
void PrintTo(const RecordedCall& call, std::ostream* out);

// What a "done" callback answers.
class DoneOutcome {
public:
    // Finishes at once: without a value, with true, or with no clipboard items.
    static DoneOutcome ok() { return DoneOutcome(Kind::ok); }
    static DoneOutcome value(bool answer);                              // saveRolePrompt, selectDesktopRole
    static DoneOutcome value(std::vector<app::CloudClipboardItem> items);  // loadCloudClipboardItems
    // Throws std::runtime_error(message) to the caller.
    static DoneOutcome failure(std::string message);
    // Waits until release().
    static DoneOutcome pending() { return DoneOutcome(Kind::pending); }

private:
    friend class RecordingActions;
    enum class Kind { ok, value, failure, pending };
    using Value = std::variant<std::monostate, bool, std::vector<app::CloudClipboardItem>>;
    explicit DoneOutcome(Kind kind) : kind_(kind) {}

    Kind kind_;
    Value value_;
    std::string failure_;
};

// Thread use: the GUI thread. The records it hands out refer to it: keep it
// alive while they may be called. Calls still held when it goes fail with
// base::PromiseAbandoned.
class RecordingActions {
public:
    RecordingActions();
    ~RecordingActions();
    RecordingActions(const RecordingActions&) = delete;
    RecordingActions& operator=(const RecordingActions&) = delete;

    app::ui::AppUiActions appUiActions();
    app::ui::KeyboardActions keyboardActions();

    const std::vector<RecordedCall>& calls() const { return calls_; }
    // The calls' names in order.
    std::vector<std::string> names() const;
    // The arguments of each call of `name`, in order.
    std::vector<QVariantList> argumentsOf(const std::string& name) const;
    void clear() { calls_.clear(); }

    // How later calls of the "done" callback `name` answer (ok until set).
    // Throws std::invalid_argument for a name that is not a "done" callback
    // or a value of the wrong type.
    void script(const std::string& name, DoneOutcome outcome);
    // Answers the oldest held call of `name` with `outcome` (not pending).
    // Throws std::logic_error when none is held.
    void release(const std::string& name, DoneOutcome outcome = DoneOutcome::ok());
    int heldCount(const std::string& name) const;

private:
    using Gate = base::SharedPromise<DoneOutcome>;
    enum class ResultType { none, bare, boolean, clipboardItems };

    void record(std::string name, QVariantList arguments);
    void check(const std::string& name, const DoneOutcome& outcome) const;
    // The outcome of a call now, or the gate a held call waits at.
    std::variant<DoneOutcome, Gate::Awaiter> answer(const std::string& name);
    template <typename T>
    QCoro::Task<T> done(std::string name, QVariantList arguments);
    template <typename T>
    static QCoro::Task<T> settle(std::variant<DoneOutcome, Gate::Awaiter> answer);

    std::vector<RecordedCall> calls_;
    std::map<std::string, DoneOutcome> scripts_;
    std::map<std::string, std::deque<std::shared_ptr<Gate>>> held_;
    static const std::map<std::string, ResultType>& doneCallbacks();
};

}  // namespace orvane::testing
