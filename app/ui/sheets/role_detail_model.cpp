// The role sheet's prompt editing against the opener's callbacks.
#include "app/ui/sheets/role_detail_model.h"

#include "base/qt/detach.h"
#include "base/qt/utf8_text.h"

namespace orvane::app::ui {

// Edits a role's prompt and runs save, reset and enable as detached coroutines over the opener's
// callbacks. saving_ lets one save or reset run at a time, and savedCommand_ holds the last stored
// text, which enable compares with the shown text to decide whether to save first. After each wait
// the lifetime watch is tested before any member is touched, as the sheet may be gone by then.
// spec_ is a reference, so the role's entry must outlive the model.
RoleDetailModel::RoleDetailModel(const RoleToolSpec& spec, QString prompt, bool hasOverride, Callbacks callbacks,
                                 QObject* parent)
    : ClosingViewModel(parent),
      spec_(spec),
      callbacks_(std::move(callbacks)),
      promptText_(prompt),
      savedCommand_(std::move(prompt)),
      hasCustomPrompt_(hasOverride) {}

QString RoleDetailModel::icon() const { return base::qStringFromUtf8(spec_.icon); }
QString RoleDetailModel::title() const { return base::qStringFromUtf8(spec_.title); }
QString RoleDetailModel::subtitle() const { return base::qStringFromUtf8(spec_.subtitle); }
QString RoleDetailModel::description() const { return base::qStringFromUtf8(spec_.description); }
QString RoleDetailModel::example() const { return base::qStringFromUtf8(spec_.example); }
QString RoleDetailModel::defaultPrompt() const { return base::qStringFromUtf8(spec_.prompt); }

void RoleDetailModel::setPromptText(const QString& text) {
    if (text == promptText_) return;
    promptText_ = text;
    emit promptTextChanged();
}

void RoleDetailModel::save() { base::detach(savePrompt()); }
void RoleDetailModel::reset() { base::detach(resetPrompt()); }
void RoleDetailModel::enable() { base::detach(enableRole()); }

QCoro::Task<bool> RoleDetailModel::savePrompt() {
    // Busy and unbound both answer false, which enableRole takes as a reason to leave the sheet
    // open.
    if (saving_ || !callbacks_.save) co_return false;
    const base::LifetimeWatch alive = lifetime_.watch();
    const ViewModelCallback save = callbacks_.save;  // kept in the frame across the wait
    // Taken before the wait, so savedCommand_ later records what was sent, even if promptText_ has
    // been edited meanwhile.
    const QString text = promptText_.trimmed();
    setSaving(true);
    QVariantList arguments{text};  // named: a temporary inside a co_await is mishandled
    const bool saved = (co_await save(std::move(arguments))).toBool();
    if (!alive) co_return false;
    if (saved) {
        // Text equal to the default apart from outer blanks is no custom prompt: with default "X",
        // a typed " X " clears the flag and records the default as written.
        const bool isDefault = text == defaultPrompt().trimmed();
        savedCommand_ = isDefault ? defaultPrompt() : text;
        setHasCustomPrompt(!isDefault);
    }
    // A refused save comes here too, with savedCommand_ unchanged, so a later enable tries again
    // while the text still differs.
    setSaving(false);
    co_return saved;
}

QCoro::Task<> RoleDetailModel::resetPrompt() {
    if (saving_) co_return;
    const base::LifetimeWatch alive = lifetime_.watch();
    const ViewModelCallback reset = callbacks_.reset;
    setSaving(true);
    // With no callback bound there is no wait, and the fields below still go back to the default.
    if (reset) co_await reset(QVariantList());
    if (!alive) co_return;
    setPromptText(defaultPrompt());
    savedCommand_ = defaultPrompt();
    setHasCustomPrompt(false);
    setSaving(false);
}

QCoro::Task<> RoleDetailModel::enableRole() {
    if (saving_) co_return;
    const base::LifetimeWatch alive = lifetime_.watch();
    // Both sides are trimmed, so blanks added at the ends alone cause no save.
    if (promptText_.trimmed() != savedCommand_.trimmed()) {
        const bool saved = co_await savePrompt();
        if (!alive || !saved) co_return;
    }
    emit closeRequested(true);
}

void RoleDetailModel::setSaving(bool saving) {
    if (saving == saving_) return;
    saving_ = saving;
    emit savingChanged();
}

void RoleDetailModel::setHasCustomPrompt(bool custom) {
    if (custom == hasCustomPrompt_) return;
    hasCustomPrompt_ = custom;
    emit hasCustomPromptChanged();
}

}  // namespace orvane::app::ui
