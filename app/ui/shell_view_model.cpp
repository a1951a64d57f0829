// The shell's rules over the current state.
#include "app/ui/shell_view_model.h"

#include "app/ui/shell_layout.h"

namespace orvane::app::ui {

// The safe area's bottom inset: none on a desktop window.
constexpr qreal kBottomInset = 0;

ShellViewModel::ShellViewModel(AppUiBridge& state, PlatformProfile platform, QObject* parent)
    : QObject(parent), state_(state), platform_(std::move(platform)) {
    connect(&state_, &AppUiBridge::tabChanged, this, &ShellViewModel::layoutChanged);
}

bool ShellViewModel::showsBottomBar() const { return ui::showsBottomBar(state_.state().tab); }

qreal ShellViewModel::keyboardAreaHeight() const {
    return keyboardAreaFor(state_.state().tab, kBottomInset, platform_).bottomBandHeight;
}

bool ShellViewModel::wholeWindowIsKeyboardArea() const {
    return keyboardAreaFor(state_.state().tab, kBottomInset, platform_).kind == KeyboardArea::Kind::wholeWindow;
}

bool ShellViewModel::usesWorkbench(qreal rootWidth) const { return ui::usesWorkbench(rootWidth); }

}  // namespace orvane::app::ui
