// One built-in role in full, with its editable prompt: save, reset to the
// default, and enable (which saves a changed prompt first).
#pragma once

#include "app/role_tool_spec.h"
#include "app/ui/sheets/closing_view_model.h"
#include "base/lifetime_guard.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

namespace orvane::app::ui {

class RoleDetailModel : public ClosingViewModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the code that opens the sheet")
    Q_PROPERTY(QString icon READ icon CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString subtitle READ subtitle CONSTANT)
    Q_PROPERTY(QString description READ description CONSTANT)
    Q_PROPERTY(QString example READ example CONSTANT)
    Q_PROPERTY(QString promptText READ promptText WRITE setPromptText NOTIFY promptTextChanged)
    Q_PROPERTY(bool hasCustomPrompt READ hasCustomPrompt NOTIFY hasCustomPromptChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)

public:
    struct Callbacks {
        ViewModelCallback save;   // with the trimmed prompt; answers whether it was saved
        ViewModelCallback reset;  // answers when the override is gone
    };

    // `prompt`: the role's current prompt; `hasOverride`: it is the user's own.
    RoleDetailModel(const RoleToolSpec& spec, QString prompt, bool hasOverride, Callbacks callbacks,
                    QObject* parent = nullptr);

    QString icon() const;
    QString title() const;
    QString subtitle() const;
    QString description() const;
    QString example() const;
    QString promptText() const { return promptText_; }
    void setPromptText(const QString& text);
    bool hasCustomPrompt() const { return hasCustomPrompt_; }
    bool saving() const { return saving_; }
    QString savedCommand() const { return savedCommand_; }

    Q_INVOKABLE void save();
    Q_INVOKABLE void reset();
    // Closes with true once the prompt is stored as shown.
    Q_INVOKABLE void enable();

signals:
    void promptTextChanged();
    void hasCustomPromptChanged();
    void savingChanged();

private:
    QCoro::Task<bool> savePrompt();
    QCoro::Task<> resetPrompt();
    QCoro::Task<> enableRole();
    QString defaultPrompt() const;
    void setSaving(bool saving);
    void setHasCustomPrompt(bool custom);

    const RoleToolSpec& spec_;
    Callbacks callbacks_;
    QString promptText_;
    QString savedCommand_;
    bool hasCustomPrompt_;
    bool saving_ = false;
    base::LifetimeGuard lifetime_;  // last: answers arriving later touch nothing
};

}  // namespace orvane::app::ui
