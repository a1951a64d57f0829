// The shell's view-model: the state bridge and the layout rules for the
// current tab.
#pragma once

#include "app/ui/platform_profile.h"
#include "app/ui/state/app_ui_bridge.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace orvane::app::ui {

// Thread use: the GUI thread.
class ShellViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the home")
    Q_PROPERTY(AppUiBridge* state READ state CONSTANT)
    Q_PROPERTY(bool showsBottomBar READ showsBottomBar NOTIFY layoutChanged)
    Q_PROPERTY(qreal keyboardAreaHeight READ keyboardAreaHeight NOTIFY layoutChanged)
    Q_PROPERTY(bool wholeWindowIsKeyboardArea READ wholeWindowIsKeyboardArea NOTIFY layoutChanged)

public:
    // `state` must outlive the view-model.
    ShellViewModel(AppUiBridge& state, PlatformProfile platform, QObject* parent = nullptr);

    AppUiBridge* state() const { return &state_; }
    bool showsBottomBar() const;
    qreal keyboardAreaHeight() const;
    bool wholeWindowIsKeyboardArea() const;

    Q_INVOKABLE bool usesWorkbench(qreal rootWidth) const;

signals:
    void layoutChanged();

private:
    AppUiBridge& state_;
    PlatformProfile platform_;
};

}  // namespace orvane::app::ui
