// A whole input method in one test: the process context over a given engine,
// the real server with VernioInputController as its controller, and the
// typing harness, on virtual time. The engine queue is either stepped by the
// harness on the test's thread or a real thread of its own.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

#include "base/main_thread_poster.h"
#include "base/virtual_clock.h"
#include "base/virtual_scheduler.h"
#include "macos/DizadUzazar/app/input_method_context.h"
#include "macos/DizadUzazar/controller/vernio_input_controller.h"
#include "macos/DizadUzazar/engine/worker/manual_job_queue.h"
#include "platform/events/fake_system_input_state.h"
#include "platform/input_method_kit/server.h"
#include "tests/support/input_method/recording_diagnostics.h"
#include "tests/support/typing/fake_input_system.h"

namespace orvane::ime::testing {

namespace typing = orvane::testing::typing;

enum class EngineThread {
    manual,  // the harness runs engine jobs on the test's thread when it settles
    own,     // a real engine thread, as in the program
};

// Settings a test sets; read by the controller whenever it re-reads them.
class FakeInputSettings final : public InputSettings {
public:
    PinyinInputScheme scheme() const override { return scheme_; }
    InputBehaviorPreferences preferences() const override { return preferences_; }
    void setScheme(PinyinInputScheme scheme) { scheme_ = scheme; }
    InputBehaviorPreferences& preferences() { return preferences_; }

private:
    PinyinInputScheme scheme_ = PinyinInputScheme::fullPinyin;
    InputBehaviorPreferences preferences_;
};

// The main thread's queue as the test's thread pumps it, with a wait for the
// engine thread's results. Thread use: post from any thread; pump and wait on
// the test's thread.
class WaitableMainThreadPoster final : public base::MainThreadPoster {
public:
    void post(Task task) override;
    // Runs every waiting task, including those posted meanwhile; true when any ran.
    bool pump();
    // True when a task waits, or arrives within `limit`.
    bool waitForTask(std::chrono::milliseconds limit);

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<Task> tasks_;  // guarded by mutex_
};

class ControllerRig final : public typing::PanelProbe {
public:
    // The engine must outlive the rig. A document is opened and activated.
    explicit ControllerRig(PinyinEngine& engine, EngineThread thread = EngineThread::manual);
    ~ControllerRig() override;
    ControllerRig(const ControllerRig&) = delete;
    ControllerRig& operator=(const ControllerRig&) = delete;

    typing::FakeInputSystem& input() { return *input_; }
    typing::FakeTextDocument& document() { return input_->focused().document(); }
    // The focused session's controller.
    VernioInputController& controller() const;
    InputMethodContext& context() { return *context_; }
    imk::Server& server() { return *server_; }
    RecordingDiagnostics& diagnostics() { return *diagnostics_; }
    FakeInputSettings& settings() { return settings_; }
    events::FakeSystemInputState& systemInput() { return systemInput_; }
    base::VirtualClock& clock() { return clock_; }
    WaitableMainThreadPoster& mainThread() { return mainThread_; }
    // Throws std::logic_error for an engine on its own thread.
    engine::ManualJobQueue& manualQueue() const;

    // typing::PanelProbe, for the focused session.
    typing::PanelView view() const override;
    void clickCandidate(std::size_t index) override;

private:
    base::VirtualClock clock_;
    base::VirtualScheduler scheduler_{clock_};
    WaitableMainThreadPoster mainThread_;
    std::unique_ptr<RecordingDiagnostics> diagnostics_;
    events::FakeSystemInputState systemInput_;
    FakeInputSettings settings_;
    engine::ManualJobQueue* manualQueue_ = nullptr;  // engineQueue_'s, when manual
    std::unique_ptr<engine::JobQueue> engineQueue_;
    std::unique_ptr<InputMethodContext> context_;
    std::unique_ptr<imk::Server> server_;
    std::unique_ptr<typing::FakeInputSystem> input_;
};

}  // namespace orvane::ime::testing
