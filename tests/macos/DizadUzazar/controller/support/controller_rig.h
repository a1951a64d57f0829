// A whole input method in one test: the process context over a given engine,
// the real server with VernioInputController as its controller, and the
// typing harness, on virtual time. The engine queue is either stepped by the
// harness on the test's thread or a real thread of its own.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "base/virtual_clock.h"
#include "base/virtual_scheduler.h"
#include "macos/DizadUzazar/app/input_method_context.h"
#include "macos/DizadUzazar/controller/vernio_input_controller.h"
#include "macos/DizadUzazar/engine/worker/manual_job_queue.h"
#include "platform/events/fake_system_input_state.h"
#include "platform/input_method_kit/server.h"
#include "platform/workspace/recording_workspace.h"
#include "tests/macos/DizadUzazar/controller/support/headless_surfaces.h"
#include "tests/support/input_method/recording_diagnostics.h"
#include "tests/support/typing/fake_input_system.h"
#include "tests/support/typing/waitable_main_thread_poster.h"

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
    // The controller's writes land in the same settings, as in the store.
    void saveScheme(PinyinInputScheme scheme) const override {
        scheme_ = scheme;
        ++schemeWrites_;
    }
    void saveChinesePunctuation(bool enabled) const override { preferences_.chinesePunctuation = enabled; }
    void setScheme(PinyinInputScheme scheme) { scheme_ = scheme; }
    InputBehaviorPreferences& preferences() { return preferences_; }
    int schemeWrites() const { return schemeWrites_; }

private:
    mutable PinyinInputScheme scheme_ = PinyinInputScheme::fullPinyin;
    mutable InputBehaviorPreferences preferences_;
    mutable int schemeWrites_ = 0;
};

class ControllerRig final : public typing::PanelProbe {
public:
    // What the context draws and traces with; by default the headless surfaces as they are.
    using SurfacesChoice = std::function<InputMethodSurfaces(HeadlessSurfaces&, base::Scheduler&)>;

    // The engine must outlive the rig. A document is opened and activated.
    // With `storedSettings` (which must outlive the rig) the controllers read
    // and write those instead of settings().
    explicit ControllerRig(PinyinEngine& engine, EngineThread thread = EngineThread::manual,
                           const SurfacesChoice& surfaces = {}, const InputSettings* storedSettings = nullptr);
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
    HeadlessSurfaces& surfaces() { return *surfaces_; }
    FakeInputSettings& settings() { return settings_; }
    events::FakeSystemInputState& systemInput() { return systemInput_; }
    workspace::RecordingWorkspace& workspace() { return workspace_; }
    base::VirtualScheduler& scheduler() { return scheduler_; }
    base::VirtualClock& clock() { return clock_; }
    typing::WaitableMainThreadPoster& mainThread() { return mainThread_; }
    // Throws std::logic_error for an engine on its own thread.
    engine::ManualJobQueue& manualQueue() const;

    // typing::PanelProbe, for the focused session.
    typing::PanelView view() const override;
    void clickCandidate(std::size_t index) override;

private:
    base::VirtualClock clock_;
    base::VirtualScheduler scheduler_{clock_};
    typing::WaitableMainThreadPoster mainThread_;
    std::unique_ptr<RecordingDiagnostics> diagnostics_;
    std::unique_ptr<HeadlessSurfaces> surfaces_;
    events::FakeSystemInputState systemInput_;
    FakeInputSettings settings_;
    workspace::RecordingWorkspace workspace_;
    engine::ManualJobQueue* manualQueue_ = nullptr;  // engineQueue_'s, when manual
    std::unique_ptr<engine::JobQueue> engineQueue_;
    std::unique_ptr<InputMethodContext> context_;
    std::unique_ptr<imk::Server> server_;
    std::unique_ptr<typing::FakeInputSystem> input_;
};

}  // namespace orvane::ime::testing
