// Everything the input method keeps once per process: the collaborators the
// program (or a test) builds, and what the controllers share among
// themselves. Built once by the program and once by each test; no statics.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "base/lifetime_guard.h"
#include "base/main_thread_poster.h"
#include "base/scheduler.h"
#include "macos/DizadUzazar/controller/client_composition_anchor.h"
#include "macos/DizadUzazar/controller/composition_anchor.h"
#include "macos/DizadUzazar/controller/controller_id.h"
#include "macos/DizadUzazar/controller/editing_context.h"
#include "macos/DizadUzazar/controller/input_language_indicator.h"
#include "macos/DizadUzazar/controller/input_settings.h"
#include "macos/DizadUzazar/controller/smart_editing_probe.h"
#include "macos/DizadUzazar/diagnostics/input_method_diagnostics.h"
#include "macos/DizadUzazar/engine/worker/job_queue.h"
#include "macos/DizadUzazar/engine_seam/pinyin_engine.h"
#include "macos/DizadUzazar/panel/candidate_panel_window.h"
#include "macos/DizadUzazar/panel/candidate_renderability.h"
#include "macos/DizadUzazar/schemes/double_pinyin_decoder.h"
#include "macos/DizadUzazar/schemes/input_scheme_bridge.h"
#include "platform/events/system_input_state.h"
#include "platform/screens/screens.h"
#include "platform/workspace/application_windows.h"
#include "platform/workspace/workspace.h"

namespace orvane::ime {

class VernioInputController;

// The collaborators; each must outlive the context and every controller.
struct InputMethodServices {
    PinyinEngine& engine;               // the decoder and the display spelling model
    engine::JobQueue& engineQueue;      // the process's one engine queue
    base::MainThreadPoster& mainThread;
    base::Scheduler& scheduler;         // its clock stamps learning and times phases
    InputMethodDiagnostics& diagnostics;
    events::SystemInputState& systemInput;
    const InputSettings& settings;
    workspace::Workspace& workspace;    // the settings item and the frontmost application
};

// What the controllers draw and trace with; each must outlive the context
// (the panel windows the factory makes belong to their controllers).
struct InputMethodSurfaces {
    using PanelWindowFactory = std::function<std::unique_ptr<CandidatePanelWindow>()>;

    const screens::Screens& screens;
    workspace::ApplicationWindows& applicationWindows;
    LanguageBadgeWindow& badgeWindow;
    const CandidateRenderability& renderability;
    SmartEditingProbe& smartEditingProbe;
    PanelWindowFactory panelWindows;
};

// The controller that owns the keyboard session, held weakly: a controller
// torn down while it owned the session simply leaves it empty.
//
// Thread use: main thread only.
class ActiveControllerSlot {
public:
    VernioInputController* get() const { return watch_ && watch_->isAlive() ? controller_ : nullptr; }
    bool holds(const VernioInputController& controller) const { return get() == &controller; }
    void set(VernioInputController& controller, base::LifetimeWatch watch) {
        controller_ = &controller;
        watch_ = std::move(watch);
    }
    void clear() {
        controller_ = nullptr;
        watch_.reset();
    }

private:
    VernioInputController* controller_ = nullptr;
    std::optional<base::LifetimeWatch> watch_;
};

// Thread use: main thread only, except what the services say of themselves.
class InputMethodContext {
public:
    InputMethodContext(InputMethodServices services, InputMethodSurfaces surfaces)
        : services_(services),
          surfaces_(std::move(surfaces)),
          schemes_(services.engine),
          languageIndicator_(services.scheduler, surfaces_.screens, surfaces_.applicationWindows, surfaces_.badgeWindow),
          compositionAnchor_(std::make_unique<ClientCompositionAnchor>(surfaces_.screens, surfaces_.applicationWindows,
                                                                       services.systemInput, services.diagnostics)),
          editingContextReader_(surfaces_.smartEditingProbe) {}
    InputMethodContext(const InputMethodContext&) = delete;
    InputMethodContext& operator=(const InputMethodContext&) = delete;

    const InputMethodServices& services() const { return services_; }
    PinyinEngine& engine() const { return services_.engine; }
    engine::JobQueue& engineQueue() const { return services_.engineQueue; }
    base::MainThreadPoster& mainThread() const { return services_.mainThread; }
    const base::Clock& clock() const { return services_.scheduler.clock(); }
    base::Scheduler& scheduler() const { return services_.scheduler; }
    workspace::Workspace& workspace() const { return services_.workspace; }
    InputMethodDiagnostics& diagnostics() const { return services_.diagnostics; }
    events::SystemInputState& systemInput() const { return services_.systemInput; }
    const InputSettings& settings() const { return services_.settings; }

    const InputSchemeBridge& schemes() const { return schemes_; }
    InputLanguageIndicator& languageIndicator() { return languageIndicator_; }
    ActiveControllerSlot& activeController() { return activeController_; }
    CompositionAnchor& compositionAnchor() { return *compositionAnchor_; }
    SmartEditingProbe& smartEditingProbe() { return surfaces_.smartEditingProbe; }
    const CandidateRenderability& renderability() const { return surfaces_.renderability; }
    const EditingContextReader& editingContextReader() const { return editingContextReader_; }

    // The thread that built the context, where the framework calls in.
    std::thread::id mainThreadId() const { return mainThreadId_; }
    ControllerId nextControllerId() { return ControllerId{++lastControllerId_}; }
    std::unique_ptr<CandidatePanelWindow> makePanelWindow() const { return surfaces_.panelWindows(); }

    // Tests replace the anchor; set before the first controller is made.
    void setCompositionAnchor(std::unique_ptr<CompositionAnchor> anchor) { compositionAnchor_ = std::move(anchor); }

private:
    InputMethodServices services_;
    InputMethodSurfaces surfaces_;
    InputSchemeBridge schemes_;  // over the engine
    InputLanguageIndicator languageIndicator_;
    ActiveControllerSlot activeController_;
    std::unique_ptr<CompositionAnchor> compositionAnchor_;
    EditingContextReader editingContextReader_;  // over the surfaces' probe
    std::uint64_t lastControllerId_ = 0;
    std::thread::id mainThreadId_ = std::this_thread::get_id();
};

}  // namespace orvane::ime
