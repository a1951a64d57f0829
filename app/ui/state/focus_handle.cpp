// Focus requests and reports of the in-app field.
#include "app/ui/state/focus_handle.h"

namespace orvane::app::ui {

FocusHandle::FocusHandle(QObject* parent) : QObject(parent) {}

void FocusHandle::requestFocus() {
    wantsFocus_ = true;
    emit focusRequested();
}

void FocusHandle::unfocus() {
    wantsFocus_ = false;
    emit unfocusRequested();
}

void FocusHandle::setHasFocus(bool hasFocus) {
    if (hasFocus_ == hasFocus) return;
    hasFocus_ = hasFocus;
    // Focus the user gave or took is what a re-created field restores.
    wantsFocus_ = hasFocus;
    emit focusChanged();
}

}  // namespace orvane::app::ui
