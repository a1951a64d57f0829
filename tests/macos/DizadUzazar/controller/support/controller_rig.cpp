// The rig's construction order matters at its end: sessions close first, then
// the engine queue finishes, then the context its jobs read goes.
#include "tests/macos/DizadUzazar/controller/support/controller_rig.h"

#include <stdexcept>

#include "macos/DizadUzazar/engine/worker/serial_queue.h"
#include "tests/support/test_environment.h"
#include "tests/support/typing/settle_loops.h"

namespace orvane::ime::testing {

// Assembles an input method from fakes and real parts, and leaves it with one activated document.
// Each stage refers to earlier ones: the context to the queue and services, the server's
// controllers to the context, the input system to the server. The destructor takes the last stages
// down explicitly, in reverse. Afterwards the accessors look up the focused session on each call,
// and the harness reads and clicks the candidate panel through view and clickCandidate.
ControllerRig::ControllerRig(PinyinEngine& engine, EngineThread thread, const SurfacesChoice& surfaces,
                             const InputSettings* storedSettings)
    : diagnostics_(std::make_unique<RecordingDiagnostics>(clock_)),
      surfaces_(std::make_unique<HeadlessSurfaces>(clock_, orvane::testing::testHome() / "smart-probe")) {
    if (thread == EngineThread::manual) {
        auto queue = std::make_unique<engine::ManualJobQueue>();
        // Kept before the move because engineQueue_ only exposes the base type. It doubles as the
        // mode flag: non-null selects the manual settle loop below and lets manualQueue() answer.
        manualQueue_ = queue.get();
        engineQueue_ = std::move(queue);
    } else {
        engineQueue_ = std::make_unique<engine::SerialQueue>("com.plaxon.inputmethod.pinyin.decode");
    }
    context_ = std::make_unique<InputMethodContext>(InputMethodServices{
        .engine = engine,
        .engineQueue = *engineQueue_,
        .mainThread = mainThread_,
        .scheduler = scheduler_,
        .diagnostics = *diagnostics_,
        .systemInput = systemInput_,
        .settings = storedSettings != nullptr ? *storedSettings : settings_,
        .workspace = workspace_,
    }, surfaces ? surfaces(*surfaces_, scheduler_) : surfaces_->surfaces());
    server_ = std::make_unique<imk::Server>(
        "com.plaxon.inputmethod.vernio_Connection", std::string("com.plaxon.inputmethod.vernio"),
        [this](const imk::SessionStart& start) -> std::unique_ptr<imk::InputController> {
            // Runs whenever the server starts a session, so context_ must exist before the first
            // open() and outlive every controller.
            return VernioInputController::create(start, *context_);
        });
    typing::SettleLoop loop = manualQueue_ != nullptr
                                  ? typing::manualSettleLoop(mainThread_, *manualQueue_, scheduler_)
                                  : typing::threadedSettleLoop(mainThread_, scheduler_);
    input_ = std::make_unique<typing::FakeInputSystem>(*server_, std::move(loop), &systemInput_);
    // Set before the first document opens, so the harness can already see the panel when that
    // session starts.
    input_->setPanelProbe(this);
    input_->open();
    input_->activate();
}

ControllerRig::~ControllerRig() {
    input_.reset();
    server_.reset();      // every controller's teardown
    engineQueue_.reset();  // a threaded queue finishes what it holds and joins
    context_.reset();
}

// The reference belongs to the session focused now; fetch it again after opening another document.
// The throw turns a missing or different controller into a clear test failure instead of a null
// dereference.
VernioInputController& ControllerRig::controller() const {
    auto* controller = dynamic_cast<VernioInputController*>(input_->focused().controller());
    if (controller == nullptr) throw std::logic_error("the focused session has no controller");
    return *controller;
}

engine::ManualJobQueue& ControllerRig::manualQueue() const {
    if (manualQueue_ == nullptr) throw std::logic_error("the engine runs on its own thread");
    return *manualQueue_;
}

typing::PanelView ControllerRig::view() const {
    const CandidatePanelState& state = controller().candidatePanel().state();
    typing::PanelView view;
    view.visible = state.visible;
    // A loading card counts as pending even when the state's own flag is false, so a harness
    // waiting on `pending` covers both forms.
    view.pending = state.pending || state.card == PanelCard::loading;
    view.failed = state.card == PanelCard::failed;
    view.expanded = state.expanded;
    view.candidates = state.candidates;
    view.activeCandidateIndex = static_cast<std::size_t>(state.activeCandidateIndex);
    view.pageIndex = static_cast<std::size_t>(state.pageIndex);
    return view;
}

void ControllerRig::clickCandidate(std::size_t index) { controller().clickCandidate(static_cast<int>(index)); }

}  // namespace orvane::ime::testing
