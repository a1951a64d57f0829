// The recording callback records and their scripted "done" answers.
#include "tests/support/view/recording_actions.h"

#include "app/dictionary_term.h"
#include "app/role_tool_spec.h"
#include "app/tool_action.h"

#include <stdexcept>

namespace orvane::testing {
namespace {

using app::ui::AppTab;
using app::ui::KeyboardLanguage;
using app::ui::KeyboardPage;
using app::ui::MobilePadMode;

// Builds callback records that log every call and, for the asynchronous ones, answer as a test
// scripted. Such a call goes through done(), which logs it, asks answer() for an outcome and hands
// that to settle(), the coroutine that returns, throws or waits. A pending script leaves a gate in
// held_, and release() later opens the oldest gate of that name with the final outcome. script()
// and release() both go through check(), so settle() can rely on a value having the callback's
// type. The arg() overloads reduce enumerations and records to text that tests can compare.
QString nameText(std::string_view name) { return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())); }
QVariant arg(AppTab tab) { return nameText(app::ui::appTabName(tab)); }
QVariant arg(app::ToolAction tool) { return nameText(app::toolActionName(tool)); }
QVariant arg(MobilePadMode mode) { return nameText(app::ui::mobilePadModeName(mode)); }
QVariant arg(KeyboardPage page) { return nameText(app::ui::keyboardPageName(page)); }
QVariant arg(KeyboardLanguage language) { return nameText(app::ui::keyboardLanguageName(language)); }
QVariant arg(const app::DictationHistory& record) { return QString::fromStdString(record.id); }
QVariant arg(const app::DictionaryTerm& term) { return QString::fromStdString(term.term); }
QVariant arg(const app::RoleToolSpec& role) { return arg(role.action); }
// No role becomes an invalid QVariant, which stays distinct from a role whose name is empty.
QVariant arg(const app::RoleToolSpec* role) { return role == nullptr ? QVariant() : arg(*role); }

}  // namespace

// GoogleTest finds this by argument-dependent lookup when a matcher fails. A call of
// setInputPreference with "sound" and true prints as setInputPreference(sound, true).
void PrintTo(const RecordedCall& call, std::ostream* out) {
    *out << call.name << "(";
    for (qsizetype index = 0; index < call.arguments.size(); ++index) {
        if (index > 0) *out << ", ";
        // An invalid QVariant would turn into an empty string, hence the explicit "none".
        const QVariant& argument = call.arguments[index];
        *out << (argument.isValid() ? argument.toString().toStdString() : std::string("none"));
    }
    *out << ")";
}

// Sets the kind and the variant's alternative together. The other kinds leave the variant at
// monostate, so the value may be read only when the kind is value.
DoneOutcome DoneOutcome::value(bool answer) {
    DoneOutcome outcome(Kind::value);
    outcome.value_ = answer;
    return outcome;
}

DoneOutcome DoneOutcome::value(std::vector<app::CloudClipboardItem> items) {
    DoneOutcome outcome(Kind::value);
    outcome.value_ = std::move(items);
    return outcome;
}

DoneOutcome DoneOutcome::failure(std::string message) {
    DoneOutcome outcome(Kind::failure);
    outcome.failure_ = std::move(message);
    return outcome;
}

RecordingActions::RecordingActions() = default;
RecordingActions::~RecordingActions() = default;

// Serves both as the list of names that can be scripted and as the type of value each accepts. It
// has to agree with the done<T>() calls in appUiActions(): boolean goes with done<bool>, bare with
// done<void>. A callback missing here would still be logged and answer ok, but script() and
// release() would reject its name.
const std::map<std::string, RecordingActions::ResultType>& RecordingActions::doneCallbacks() {
    static const std::map<std::string, ResultType> kDone{
        {"refreshAppData", ResultType::bare},          {"saveRolePrompt", ResultType::boolean},
        {"resetRolePrompt", ResultType::bare},         {"selectDesktopRole", ResultType::boolean},
        {"importAllSystemPhrases", ResultType::bare},  {"loadCloudClipboardItems", ResultType::clipboardItems},
        {"syncCurrentDeviceClipboard", ResultType::bare}, {"deleteCloudClipboardItem", ResultType::bare},
        {"submitFeedback", ResultType::bare},
    };
    return kDone;
}

void RecordingActions::record(std::string name, QVariantList arguments) {
    calls_.push_back(RecordedCall{std::move(name), std::move(arguments)});
}

std::vector<std::string> RecordingActions::names() const {
    std::vector<std::string> names;
    for (const RecordedCall& call : calls_) names.push_back(call.name);
    return names;
}

// A call without arguments adds an empty list, so the size of the result is also the number of
// calls of that name.
std::vector<QVariantList> RecordingActions::argumentsOf(const std::string& name) const {
    std::vector<QVariantList> found;
    for (const RecordedCall& call : calls_) {
        if (call.name == name) found.push_back(call.arguments);
    }
    return found;
}

// Rejects a wrong script where the test sets it, not later inside the view's coroutine.
void RecordingActions::check(const std::string& name, const DoneOutcome& outcome) const {
    const auto found = doneCallbacks().find(name);
    if (found == doneCallbacks().end()) throw std::invalid_argument(name + " is not a \"done\" callback");
    // Only a value has a type to compare; ok, failure and pending suit every "done" callback.
    if (outcome.kind_ != DoneOutcome::Kind::value) return;
    // Bare callbacks match neither alternative, so they refuse any value: value(true) passes for
    // "saveRolePrompt" but throws for "refreshAppData".
    const bool fits = (found->second == ResultType::boolean && std::holds_alternative<bool>(outcome.value_)) ||
                      (found->second == ResultType::clipboardItems &&
                       std::holds_alternative<std::vector<app::CloudClipboardItem>>(outcome.value_));
    if (!fits) throw std::invalid_argument("a value of the wrong type for " + name);
}

void RecordingActions::script(const std::string& name, DoneOutcome outcome) {
    check(name, outcome);
    // DoneOutcome has no default constructor, which rules out operator[] here. A new script
    // replaces the old one for later calls; calls already held keep waiting for release().
    scripts_.insert_or_assign(name, std::move(outcome));
}

void RecordingActions::release(const std::string& name, DoneOutcome outcome) {
    check(name, outcome);
    // A held call has already waited once, and settle() does not wait a second time.
    if (outcome.kind_ == DoneOutcome::Kind::pending) throw std::invalid_argument("a release cannot be pending");
    auto found = held_.find(name);
    // An emptied queue stays in the map after its last release, so finding the name does not yet
    // mean that a call is held.
    if (found == held_.end() || found->second.empty()) throw std::logic_error("no held call of " + name);
    // The gate leaves the queue before it opens. The resumed waiter may make the same call again
    // and push a new gate onto this queue, and the local pointer keeps the gate alive even if
    // held_ is destroyed meanwhile.
    const std::shared_ptr<Gate> gate = std::move(found->second.front());
    found->second.pop_front();
    // The waiter runs inside setValue and may destroy this object.
    gate->setValue(std::move(outcome));
}

int RecordingActions::heldCount(const std::string& name) const {
    const auto found = held_.find(name);
    return found == held_.end() ? 0 : static_cast<int>(found->second.size());
}

// Decides synchronously, while the recorder is certainly alive. The result carries either a copied
// outcome or an awaiter, so the coroutine that receives it needs nothing from this object.
std::variant<DoneOutcome, RecordingActions::Gate::Awaiter> RecordingActions::answer(const std::string& name) {
    const auto scripted = scripts_.find(name);
    // The script is copied, not used up: one failure script makes every later call of that name
    // fail until another script replaces it.
    DoneOutcome outcome = scripted == scripts_.end() ? DoneOutcome::ok() : scripted->second;
    if (outcome.kind_ != DoneOutcome::Kind::pending) return outcome;
    auto gate = std::make_shared<Gate>();
    // Gates are queued in calling order. With two held calls, the first release() answers the
    // first call and heldCount() drops from 2 to 1.
    held_[name].push_back(gate);
    return gate->wait();
}

// Reads only its own arguments after the wait: the recorder may be gone.
template <typename T>
QCoro::Task<T> RecordingActions::settle(std::variant<DoneOutcome, Gate::Awaiter> answer) {
    // Only a starting value, since DoneOutcome cannot be default-constructed; both branches below
    // overwrite it.
    DoneOutcome outcome = DoneOutcome::ok();
    if (auto* now = std::get_if<DoneOutcome>(&answer)) {
        outcome = *now;
    } else {
        // Suspends here until release() sets the gate's value, then goes on with that outcome just
        // as an immediate answer would.
        outcome = co_await std::get<Gate::Awaiter>(answer);
    }
    // Thrown inside the coroutine, so the exception is kept in the task and reaches the view where
    // it awaits, not at the moment it makes the call.
    if (outcome.kind_ == DoneOutcome::Kind::failure) throw std::runtime_error(outcome.failure_);
    // A plain ok has no value in the variant, so each result type gets a default: true for bool,
    // an empty list for clipboard items. For void, neither branch is compiled and the coroutine
    // simply ends.
    if constexpr (std::is_same_v<T, bool>) {
        co_return outcome.kind_ == DoneOutcome::Kind::value ? std::get<bool>(outcome.value_) : true;
    } else if constexpr (std::is_same_v<T, std::vector<app::CloudClipboardItem>>) {
        co_return outcome.kind_ == DoneOutcome::Kind::value
            ? std::get<std::vector<app::CloudClipboardItem>>(outcome.value_)
            : std::vector<app::CloudClipboardItem>{};
    }
}

// Not a coroutine itself: logging and choosing the answer are finished before it returns, even if
// the caller never awaits the task. Only the static settle() can suspend, which is why a held call
// may outlive the recorder.
template <typename T>
QCoro::Task<T> RecordingActions::done(std::string name, QVariantList arguments) {
    // The name is copied because answer() still needs it; the arguments can be moved.
    record(name, std::move(arguments));
    return settle<T>(answer(name));
}

// The lambdas capture this, so the returned record must not be called after the recorder is gone.
// Entries that return a task go through done(); the others only log.
app::ui::AppUiActions RecordingActions::appUiActions() {
    // Keeps only the pointer to the name, which is fine for the string literals passed below but
    // would dangle for a temporary string's characters.
    const auto plain = [this](const char* name) { return [this, name] { record(name, {}); }; };
    const auto history = [this](const char* name) {
        // The parameter hides the method of the same name, hence this->record.
        return [this, name](const app::DictationHistory& record) { this->record(name, {arg(record)}); };
    };
    const auto term = [this](const char* name) {
        return [this, name](const app::DictionaryTerm& term) { record(name, {arg(term)}); };
    };
    return app::ui::AppUiActions{
        .selectTab = [this](AppTab tab) { record("selectTab", {arg(tab)}); },
        .refreshAppData = [this] { return done<void>("refreshAppData", {}); },
        .openInputMethodSetup = plain("openInputMethodSetup"),
        .checkBackend = plain("checkBackend"),
        .checkAppVersion = plain("checkAppVersion"),
        .refreshPromotionConfig = plain("refreshPromotionConfig"),
        .showHistoryDetail = history("showHistoryDetail"),
        .useHistoryItem = history("useHistoryItem"),
        .deleteHistoryItem = history("deleteHistoryItem"),
        .refreshVoiceInputHint = plain("refreshVoiceInputHint"),
        .showTranslationTargetSheet = plain("showTranslationTargetSheet"),
        .toggleCloudClipboardSync = plain("toggleCloudClipboardSync"),
        .refreshPinyinInputScheme = plain("refreshPinyinInputScheme"),
        .setPinyinInputScheme = [this](const QString& scheme) { record("setPinyinInputScheme", {scheme}); },
        .refreshInputPreferences = plain("refreshInputPreferences"),
        .setInputPreference = [this](const QString& key, bool enabled) { record("setInputPreference", {key, enabled}); },
        .showMicrophonePicker = plain("showMicrophonePicker"),
        .openTool = [this](app::ToolAction tool) { record("openTool", {arg(tool)}); },
        .showRoleDetail = [this](const app::RoleToolSpec& role) { record("showRoleDetail", {arg(role)}); },
        .saveRolePrompt = [this](const app::RoleToolSpec& role,
                                 QString prompt) { return done<bool>("saveRolePrompt", {arg(role), prompt}); },
        .resetRolePrompt = [this](const app::RoleToolSpec& role) { return done<void>("resetRolePrompt", {arg(role)}); },
        .selectDesktopRole = [this](const app::RoleToolSpec* role) {
            // A null role is still logged as one argument, an invalid QVariant, so an expectation
            // must list it and not an empty argument list.
            return done<bool>("selectDesktopRole", {arg(role)});
        },
        .openProfilePage = plain("openProfilePage"),
        .openAuthPage = plain("openAuthPage"),
        .savePhraseCapture = plain("savePhraseCapture"),
        .cancelPhraseCapture = plain("cancelPhraseCapture"),
        .refreshSystemPhrases = plain("refreshSystemPhrases"),
        .importAllSystemPhrases = [this] { return done<void>("importAllSystemPhrases", {}); },
        .addDictionaryTerm = plain("addDictionaryTerm"),
        .editDictionaryTerm = term("editDictionaryTerm"),
        .deleteDictionaryTerm = term("deleteDictionaryTerm"),
        .logout = plain("logout"),
        .loadCloudClipboardItems = [this] {
            // With no script the view receives an empty list; script a value to show items.
            return done<std::vector<app::CloudClipboardItem>>("loadCloudClipboardItems", {});
        },
        .syncCurrentDeviceClipboard = [this] { return done<void>("syncCurrentDeviceClipboard", {}); },
        .deleteCloudClipboardItem = [this](QString itemId) {
            return done<void>("deleteCloudClipboardItem", {itemId});
        },
        .setDesktopInputMethodEnabled = [this](bool enabled) { record("setDesktopInputMethodEnabled", {enabled}); },
        .setDesktopAppearanceMode = [this](const QString& mode) { record("setDesktopAppearanceMode", {mode}); },
        .chooseDesktopMicrophone = plain("chooseDesktopMicrophone"),
        .submitFeedback = [this](app::ui::FeedbackSubmission feedback) {
            // Flattened into three arguments in the order category, contact, content, which
            // expectations have to follow.
            return done<void>("submitFeedback", {feedback.category, feedback.contact, feedback.content});
        },
    };
}

// The prefix is written out in each name and is part of what names() and argumentsOf() compare, so
// a lookup of "openTool" does not find "keyboard.openTool". None of these callbacks is in
// doneCallbacks(), so they cannot be scripted.
app::ui::KeyboardActions RecordingActions::keyboardActions() {
    const auto plain = [this](const char* name) { return [this, name] { record(name, {}); }; };
    const auto text = [this](const char* name) {
        return [this, name](const QString& value) { record(name, {value}); };
    };
    return app::ui::KeyboardActions{
        .setPadMode = [this](MobilePadMode mode) { record("keyboard.setPadMode", {arg(mode)}); },
        .setKeyboardHeight = [this](double points) { record("keyboard.setKeyboardHeight", {points}); },
        .setKeyboardPage = [this](KeyboardPage page) { record("keyboard.setKeyboardPage", {arg(page)}); },
        .setKeyboardLanguage = [this](KeyboardLanguage language) {
            record("keyboard.setKeyboardLanguage", {arg(language)});
        },
        .toggleShift = plain("keyboard.toggleShift"),
        .letterKey = text("keyboard.letterKey"),
        .space = plain("keyboard.space"),
        .backspace = plain("keyboard.backspace"),
        .enter = plain("keyboard.enter"),
        .token = text("keyboard.token"),
        .insertT9Separator = plain("keyboard.insertT9Separator"),
        .selectT9PinyinInput = text("keyboard.selectT9PinyinInput"),
        .commitPinyinCandidate = text("keyboard.commitPinyinCandidate"),
        .commitEnglishCandidate = [this](const QString& word, const QString& trailing) {
            // The word and its trailing text stay separate arguments, so a test can tell which
            // part the view put where.
            record("keyboard.commitEnglishCandidate", {word, trailing});
        },
        .clearComposingOrInput = plain("keyboard.clearComposingOrInput"),
        .returnFromAuxiliaryKeyboard = plain("keyboard.returnFromAuxiliaryKeyboard"),
        .startRecording = plain("keyboard.startRecording"),
        .finishRecording = plain("keyboard.finishRecording"),
        .cancelRecording = plain("keyboard.cancelRecording"),
        .deleteVoiceInputCharacter = plain("keyboard.deleteVoiceInputCharacter"),
        .clearVoiceInputText = plain("keyboard.clearVoiceInputText"),
        .openTool = [this](app::ToolAction tool) { record("keyboard.openTool", {arg(tool)}); },
        .addPhrase = plain("keyboard.addPhrase"),
        .toggleSuggestedPhrase = text("keyboard.toggleSuggestedPhrase"),
        .editPhrase = text("keyboard.editPhrase"),
        .deletePhrase = text("keyboard.deletePhrase"),
        .movePhraseToTop = text("keyboard.movePhraseToTop"),
        .closeKeyboardPanel = plain("keyboard.closeKeyboardPanel"),
    };
}

}  // namespace orvane::testing
