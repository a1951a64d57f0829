// What the controller hands each view it opens and what that view closes
// with: one request and one answer type per view, records and typed
// callbacks. The navigator turns them into what its pages bind.
#pragma once

#include "app/audio_input_device_option.h"
#include "app/controller/account/account_state.h"
#include "app/custom_phrase_entry.h"
#include "app/dictation_history.h"
#include "app/dictionary_term.h"
#include "app/tool_action.h"
#include "app/work_mode.h"

#include <QCoro/QCoroTask>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace orvane::app::controller {

// The views the controller opens and awaits, in the order of ViewRequest.
enum class ViewKind {
    privacyConsent,
    dangerConfirm,
    authPage,
    profileInfoPage,
    dictionarySheet,
    dictionaryTermEditor,
    customPhraseEditor,
    toolPickerSheet,
    rolePickerSheet,
    roleDetailSheet,
    translationTargetDialog,
    historyDetailSheet,
    recordSearchPage,
    microphonePickerSheet,
    desktopMicrophoneDialog,
    versionUpdateDialog,
};

// The privacy consent dialog.
struct PrivacyConsentAnswer {
    bool agreed = false;  // "同意"
};
struct PrivacyConsentRequest {
    static constexpr ViewKind kind = ViewKind::privacyConsent;
    using Answer = PrivacyConsentAnswer;
};

// A confirmation before something that cannot be undone (the logout).
struct DangerConfirmAnswer {
    bool confirmed = false;  // the primary button
};
struct DangerConfirmRequest {
    static constexpr ViewKind kind = ViewKind::dangerConfirm;
    using Answer = DangerConfirmAnswer;

    std::string icon;
    std::string title;
    std::string message;
    std::string secondaryLabel;
    std::string primaryLabel;
    bool danger = false;  // the primary button in the warning colour
};

// The login pages: the login page while signed out, the account page while
// signed in. A failing callback's error reaches the page, which shows its
// message. Both pages close with none.
struct AuthPageAnswer {};
struct AuthPageRequest {
    static constexpr ViewKind kind = ViewKind::authPage;
    using Answer = AuthPageAnswer;
    enum class Page { login, account };

    Page page = Page::login;
    std::string phone;  // the account page's signed-in number

    // Both pages. The code the service hands back (a development service
    // does), or none.
    std::function<QCoro::Task<std::optional<std::string>>(std::string phone, std::string purpose)> sendAuthCode;
    std::function<QCoro::Task<>(std::string phone, std::string code, std::string password)> resetPassword;
    // The login page's.
    std::function<QCoro::Task<>(std::string username, std::string password)> login;
    std::function<QCoro::Task<>(std::string phone, std::string code, std::string password)> verificationLogin;
    std::function<QCoro::Task<>(std::string credential)> huaweiQuickLogin;
    std::function<QCoro::Task<std::string>()> loadLastHuaweiLoginPhone;
    // The account page's: each answers whether the account was signed out.
    std::function<QCoro::Task<bool>()> logout;
    std::function<QCoro::Task<bool>(std::string code)> deactivateAccount;
};

// The profile page; closes with none.
struct ProfileInfoPageAnswer {};
struct ProfileInfoPageRequest {
    static constexpr ViewKind kind = ViewKind::profileInfoPage;
    using Answer = ProfileInfoPageAnswer;

    std::string accountTitle;
    std::string phone;
    ProfileBasics basics;
    // Stores the basics trimmed; a store failure reaches the page.
    std::function<QCoro::Task<>(ProfileBasics basics)> save;
    // Answers whether the user confirmed and was signed out.
    std::function<QCoro::Task<bool>()> logout;
};

// The dictionary sheet. It closes itself before it calls back, and closes
// with none.
struct DictionarySheetAnswer {};
struct DictionarySheetRequest {
    static constexpr ViewKind kind = ViewKind::dictionarySheet;
    using Answer = DictionarySheetAnswer;

    std::vector<DictionaryTerm> terms;  // in list order
    std::function<void()> add;
    std::function<void(DictionaryTerm term)> edit;
    std::function<void(DictionaryTerm term)> remove;
};

// The term editor, adding or editing one term.
struct DictionaryTermEditorAnswer {
    DictionaryTerm term;  // trimmed; the term is never blank
};
struct DictionaryTermEditorRequest {
    static constexpr ViewKind kind = ViewKind::dictionaryTermEditor;
    using Answer = DictionaryTermEditorAnswer;

    std::optional<DictionaryTerm> editing;  // none when adding
};

// The phrase editor, adding or editing one phrase.
struct CustomPhraseEditorAnswer {
    CustomPhraseEntry entry;  // the text trimmed and never blank; the code lower-case letters only
};
struct CustomPhraseEditorRequest {
    static constexpr ViewKind kind = ViewKind::customPhraseEditor;
    using Answer = CustomPhraseEditorAnswer;

    std::optional<CustomPhraseEntry> editing;  // none when adding
};

// The tool picker: every tool and role.
struct ToolPickerSheetAnswer {
    ToolAction action;
};
struct ToolPickerSheetRequest {
    static constexpr ViewKind kind = ViewKind::toolPickerSheet;
    using Answer = ToolPickerSheetAnswer;
};

// The role picker: the built-in roles.
struct RolePickerSheetAnswer {
    ToolAction role;
};
struct RolePickerSheetRequest {
    static constexpr ViewKind kind = ViewKind::rolePickerSheet;
    using Answer = RolePickerSheetAnswer;
};

// One role in full, with its editable prompt.
struct RoleDetailSheetAnswer {
    bool enableRole = false;  // the user enabled the role, its prompt stored as shown
};
struct RoleDetailSheetRequest {
    static constexpr ViewKind kind = ViewKind::roleDetailSheet;
    using Answer = RoleDetailSheetAnswer;

    ToolAction role;  // one of the built-in roles
    std::string prompt;
    bool hasOverride = false;  // the prompt is the user's own
    // Answers whether the trimmed prompt was accepted.
    std::function<QCoro::Task<bool>(std::string prompt)> save;
    // Completes once the user's prompt is gone.
    std::function<QCoro::Task<>()> reset;
};

// The translation target.
struct TranslationTargetDialogAnswer {
    std::string target;  // "auto", "zh", "en" or one of their aliases
};
struct TranslationTargetDialogRequest {
    static constexpr ViewKind kind = ViewKind::translationTargetDialog;
    using Answer = TranslationTargetDialogAnswer;

    std::string translateTo;  // as stored
};

// One history record in full.
struct HistoryDetailSheetAnswer {
    bool reuseRecord = false;  // the user reuses the record's text
};
struct HistoryDetailSheetRequest {
    static constexpr ViewKind kind = ViewKind::historyDetailSheet;
    using Answer = HistoryDetailSheetAnswer;

    DictationHistory record;
    // Answers whether the text was copied.
    std::function<QCoro::Task<bool>(std::string text)> copy;
};

// The record search page.
struct RecordSearchPageAnswer {
    std::size_t index = 0;  // in the request's records, of the record tapped
};
struct RecordSearchPageRequest {
    static constexpr ViewKind kind = ViewKind::recordSearchPage;
    using Answer = RecordSearchPageAnswer;

    std::string title;
    std::vector<DictationHistory> records;
    std::optional<WorkMode> mode;  // none for all modes
};

// The microphone sheet.
struct MicrophonePickerSheetAnswer {
    AudioInputDeviceOption device;  // a blank id for the automatic choice
};
struct MicrophonePickerSheetRequest {
    static constexpr ViewKind kind = ViewKind::microphonePickerSheet;
    using Answer = MicrophonePickerSheetAnswer;

    std::vector<AudioInputDeviceOption> devices;
    std::string selectedDeviceId;  // blank: the automatic choice
    bool microphoneGranted = true;
    // Called after the sheet closed itself.
    std::function<void()> openMicrophoneSettings;
};

// The workbench's microphone dialog.
struct DesktopMicrophoneDialogAnswer {
    std::string deviceId;  // blank for the automatic choice
};
struct DesktopMicrophoneDialogRequest {
    static constexpr ViewKind kind = ViewKind::desktopMicrophoneDialog;
    using Answer = DesktopMicrophoneDialogAnswer;

    std::vector<AudioInputDeviceOption> devices;
    std::string selectedDeviceId;  // blank: the automatic choice
};

// The update dialog. Texts left empty are not shown; the barrier and back
// close it only when it is dismissible. It closes with none.
struct VersionUpdateDialogAnswer {};
struct VersionUpdateDialogRequest {
    static constexpr ViewKind kind = ViewKind::versionUpdateDialog;
    using Answer = VersionUpdateDialogAnswer;

    std::string icon;
    std::string title;
    std::string heading;
    std::string releaseNotes;
    std::string inAppNote;
    std::string missingDownload;
    std::string primaryLabel;
    bool primaryEnabled = false;
    std::string secondaryLabel;  // empty: no secondary button
    bool dismissible = true;
    // Each answers whether the dialog is to close now.
    std::function<QCoro::Task<bool>()> primary;
    std::function<QCoro::Task<bool>()> secondary;
};

// Every request, in the order of ViewKind.
using ViewRequest = std::variant<PrivacyConsentRequest, DangerConfirmRequest, AuthPageRequest, ProfileInfoPageRequest,
                                 DictionarySheetRequest, DictionaryTermEditorRequest, CustomPhraseEditorRequest,
                                 ToolPickerSheetRequest, RolePickerSheetRequest, RoleDetailSheetRequest,
                                 TranslationTargetDialogRequest, HistoryDetailSheetRequest, RecordSearchPageRequest,
                                 MicrophonePickerSheetRequest, DesktopMicrophoneDialogRequest,
                                 VersionUpdateDialogRequest>;

namespace detail {

template <typename Requests>
struct AnswersOf;
template <typename... Requests>
struct AnswersOf<std::variant<Requests...>> {
    using type = std::variant<typename Requests::Answer...>;
};

template <std::size_t... Index>
constexpr bool kindsInOrder(std::index_sequence<Index...>) {
    return ((std::variant_alternative_t<Index, ViewRequest>::kind == static_cast<ViewKind>(Index)) && ...);
}

}  // namespace detail

// Every answer, each at its request's place.
using ViewAnswer = detail::AnswersOf<ViewRequest>::type;

static_assert(detail::kindsInOrder(std::make_index_sequence<std::variant_size_v<ViewRequest>>()),
              "ViewRequest lists the requests in the order of ViewKind");

inline ViewKind viewKindOf(const ViewRequest& request) { return static_cast<ViewKind>(request.index()); }
inline ViewKind viewKindOf(const ViewAnswer& answer) { return static_cast<ViewKind>(answer.index()); }

}  // namespace orvane::app::controller
