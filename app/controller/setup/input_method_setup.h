// Preparing, installing and selecting the input method, and changing its
// scheme and options through the host, which stores them where the input
// method reads them.
#pragma once

#include "app/controller/controller_context.h"
#include "app/controller/setup/setup_guide.h"
#include "base/qt/shared_promise.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <string>

namespace orvane::app::controller {

// Thread use: the main thread.
class InputMethodSetup {
public:
    InputMethodSetup(ControllerContext& context, SetupGuide& setup) : context_(context), setup_(setup) {}

    // One preparation at a time: callers that come while one runs share it.
    QCoro::Task<> ensureMacosInputMethodReady();
    // The running preparation's end; none when none runs.
    const std::shared_ptr<base::SharedPromise<>>& macosInputMethodReadyFuture() const {
        return macosInputMethodReadyFuture_;
    }
    QCoro::Task<bool> installMacosInputMethod();
    QCoro::Task<> setMacosInputPreference(std::string key, bool enabled);
    QCoro::Task<> setMacosPinyinInputScheme(std::string scheme);
    QCoro::Task<> openInputMethodSettings();
    QCoro::Task<bool> isInputMethodEnabled();
    QCoro::Task<bool> isInputMethodSelected();

    // Polls after the first selection, and the one after which it selects again.
    static constexpr int kMaxPolls = 12;
    static constexpr int kReselectAfterPoll = 6;
    static constexpr base::Microseconds kPollInterval = std::chrono::milliseconds(350);

private:
    QCoro::Task<MacosInputMethodSetupState> prepareMacosInputMethod();
    QCoro::Task<MacosInputMethodSetupState> pollUntilReady(MacosInputMethodSetupState state);

    ControllerContext& context_;
    SetupGuide& setup_;
    std::shared_ptr<base::SharedPromise<>> macosInputMethodReadyFuture_;
};

}  // namespace orvane::app::controller
