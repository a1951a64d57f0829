// Carries the controller's UI state into QML and the views' requests back.
#pragma once

#include "app/ui/state/app_ui_actions.h"
#include "app/ui/state/app_ui_state.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace orvane::app::ui {

// apply() emits only the change signals of the fields that changed.
//
// Thread use: the GUI thread.
class AppUiBridge : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The bridge is the controller's")
    Q_PROPERTY(int tab READ tab NOTIFY tabChanged)
    Q_PROPERTY(QString appVersion READ appVersion NOTIFY appVersionChanged)
    Q_PROPERTY(QString profileTitle READ profileTitle NOTIFY profileTitleChanged)
    Q_PROPERTY(QString primaryVoiceShortcutLabel READ primaryVoiceShortcutLabel NOTIFY
                   primaryVoiceShortcutLabelChanged)

public:
    explicit AppUiBridge(QObject* parent = nullptr);

    void apply(AppUiState state);
    void setActions(AppUiActions actions) { actions_ = std::move(actions); }
    const AppUiState& state() const { return state_; }

    int tab() const { return static_cast<int>(state_.tab); }
    QString appVersion() const { return state_.appVersion; }
    QString profileTitle() const { return state_.profileTitle(); }
    QString primaryVoiceShortcutLabel() const { return state_.primaryVoiceShortcutLabel(); }

    // A tab index out of range is a fault of the view and is ignored (logged).
    Q_INVOKABLE void selectTab(int tab);

signals:
    void tabChanged();
    void appVersionChanged();
    void profileTitleChanged();
    void primaryVoiceShortcutLabelChanged();

private:
    AppUiState state_;
    AppUiActions actions_;
};

}  // namespace orvane::app::ui
