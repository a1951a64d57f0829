// The custom phrases' local operations, their merge rule and their account sync.
#include "app/controller/vocabulary/custom_phrases.h"

#include "app/controller/controller_errors.h"
#include "app/controller/controller_log.h"
#include "app/controller/vocabulary/edited_list.h"
#include "app/services/store/custom_phrase_list.h"
#include "base/qt/detach.h"
#include "base/unicode_text.h"

#include <algorithm>
#include <chrono>
#include <map>

namespace orvane::app::controller {
namespace {

// Every local change here ends in one of two saves, which normalise the list, write it to the
// store, copy it into the state and start a push to the account without waiting for it. The entry
// save carries codes; the text save writes texts and reads the entries back for their codes. A
// sync compares the stored list with the signature of the list last agreed with the account to
// decide which side wins. Coroutines that touch the state after a suspension take a MountWatch
// first and test it afterwards.
bool holdsText(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

std::vector<std::string> textsOf(const std::vector<CustomPhraseEntry>& entries) {
    std::vector<std::string> texts;
    texts.reserve(entries.size());
    for (const CustomPhraseEntry& entry : entries) texts.push_back(entry.text);
    return texts;
}

constexpr std::chrono::seconds kUndoOfferDuration{5};

}  // namespace

// The texts are derived from the entries, in the same order, and both are replaced within one
// update, so lookups by text and by entry agree.
void CustomPhrases::setEntries(const std::vector<CustomPhraseEntry>& entries) {
    context_.update([&](VoiceTypingHomeState& s) {
        s.customPhraseEntries = entries;
        s.customPhrases = textsOf(entries);
    });
}

void CustomPhrases::openPhraseHome(std::optional<ui::AppTab> returnTab) {
    ui::AppTab back = returnTab.value_or(context_.state.tab);
    // The update below switches to the voice tab, so voice cannot serve as the default way back:
    // opened from voice or records without a return tab, the page returns to home. A tab the
    // caller names is kept as given, even voice.
    if (!returnTab && (back == ui::AppTab::voice || back == ui::AppTab::records)) back = ui::AppTab::home;
    context_.update([&](VoiceTypingHomeState& s) {
        s.tab = ui::AppTab::voice;
        s.phraseReturnTab = back;
        s.padMode = ui::MobilePadMode::full;
        s.keyboardPage = ui::KeyboardPage::phrases;
        s.voicePrompt.clear();
        s.voicePromptIsError = false;
    });
    // Both refreshes run detached, so the page opens at once on the lists the state already holds.
    base::detach(context_.operations.syncCustomPhrasesWithAccount());
    base::detach(context_.operations.refreshSystemPhrases());
    context_.state.inputFocusNode.unfocus();
}

QCoro::Task<> CustomPhrases::showAddPhraseDialog() {
    if (context_.state.dictation.recording()) {
        context_.showAppSnack("请先结束当前录音", false);
        co_return;
    }
    co_await showMacosPhraseEditor(std::nullopt);
}

// A running recording is not checked here; showAddPhraseDialog and editCustomPhrase do that before
// they call.
QCoro::Task<> CustomPhrases::showMacosPhraseEditor(std::optional<CustomPhraseEntry> editing) {
    if (!context_.mounted()) co_return;
    const MountWatch watch = context_.watch();
    CustomPhraseEditorRequest request{.editing = editing};
    const std::optional<CustomPhraseEditorAnswer> answer = co_await context_.views.present(std::move(request));
    if (!watch || !answer) co_return;
    // The state is read only after the editor has answered, so the edit applies to the list as it
    // is now, with changes made while the editor was open. From A, B, C, editing B into D gives D,
    // A, C. On a full list an added phrase pushes the last one out when the save applies the cap.
    std::vector<CustomPhraseEntry> entries =
        listAfterEdit(context_.state.customPhraseEntries, answer->entry, editing, &CustomPhraseEntry::text);
    co_await saveCustomPhraseEntryList(std::move(entries));
    if (watch) context_.showAppSnack(editing ? "已更新常用语" : "已添加常用语", false);
}

QCoro::Task<> CustomPhrases::editCustomPhrase(std::string text) {
    const std::string wanted = base::trimmedCopy(text);
    if (wanted.empty() || !holdsText(context_.state.customPhrases, wanted)) co_return;
    if (context_.state.dictation.recording()) {
        context_.showAppSnack("请先结束当前录音", false);
        co_return;
    }
    // This reference into the state is used up before the co_await; a list replaced during the
    // suspension would invalidate the iterator.
    const auto& entries = context_.state.customPhraseEntries;
    const auto found = std::find_if(entries.begin(), entries.end(),
                                    [&](const CustomPhraseEntry& entry) { return entry.text == wanted; });
    // A named value: the compiler mishandles a temporary inside a co_await's arguments.
    std::optional<CustomPhraseEntry> editing = CustomPhraseEntry{wanted, ""};
    // Without a matching entry the editor opens on the text alone, with an empty code.
    if (found != entries.end()) editing = *found;
    co_await showMacosPhraseEditor(std::move(editing));
}

QCoro::Task<> CustomPhrases::moveCustomPhraseToTop(std::string text) {
    const std::string wanted = base::trimmedCopy(text);
    if (!holdsText(context_.state.customPhrases, wanted)) co_return;
    const MountWatch watch = context_.watch();
    // Only the order changes, so the text save is enough: B moved in A, B, C gives B, A, C, and
    // the codes come back with the reload.
    std::vector<std::string> texts{wanted};
    for (const std::string& other : context_.state.customPhrases)
        if (base::trimmedCopy(other) != wanted) texts.push_back(other);
    co_await saveCustomPhraseList(std::move(texts));
    if (watch) context_.showAppSnack("已置顶常用语", false);
}

QCoro::Task<> CustomPhrases::deleteCustomPhrase(std::string text) {
    const std::string wanted = base::trimmedCopy(text);
    if (wanted.empty() || !holdsText(context_.state.customPhrases, wanted)) co_return;
    // The position and the remaining list are both taken from this one copy, so they describe the
    // same moment.
    const std::vector<CustomPhraseEntry> current = context_.state.customPhraseEntries;
    const auto found = std::find_if(current.begin(), current.end(), [&](const CustomPhraseEntry& entry) {
        return base::trimWhitespace(entry.text) == wanted;
    });
    if (found == current.end()) co_return;
    const CustomPhraseEntry removed = *found;
    // The place before the deletion, for the undo: deleting B from A, B, C gives 1, and restoring
    // at 1 puts B between A and C again.
    const auto index = static_cast<std::size_t>(found - current.begin());
    const MountWatch watch = context_.watch();
    std::vector<CustomPhraseEntry> rest;
    std::copy_if(current.begin(), current.end(), std::back_inserter(rest),
                 [&](const CustomPhraseEntry& entry) { return base::trimWhitespace(entry.text) != wanted; });
    co_await saveCustomPhraseEntryList(std::move(rest));
    if (!watch) co_return;
    context_.views.hideCurrentSnackBar();
    // The action can run long after this coroutine has ended, so it holds the entry and index by
    // value and tests the watch before it uses `this`.
    context_.views.showSnackBar({.text = QStringLiteral("已删除常用语"),
                                 .actionLabel = QStringLiteral("撤销"),
                                 .duration = kUndoOfferDuration,
                                 .onAction = [this, watch, removed, index] {
                                     if (watch) base::detach(restoreDeletedCustomPhrase(removed, index));
                                 }});
}

QCoro::Task<> CustomPhrases::restoreDeletedCustomPhrase(CustomPhraseEntry entry, std::size_t index) {
    if (!context_.mounted()) co_return;
    std::vector<CustomPhraseEntry> entries = context_.state.customPhraseEntries;
    // The text may have come back meanwhile, added by hand or brought by a sync; the undo then
    // leaves the newer entry alone.
    if (std::any_of(entries.begin(), entries.end(), [&](const CustomPhraseEntry& kept) { return kept.text == entry.text; }))
        co_return;
    // The list may have shrunk since the deletion, so the index is clamped: index 4 in a list of
    // two inserts at 2, the end.
    entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(std::min(index, entries.size())), std::move(entry));
    co_await saveCustomPhraseEntryList(std::move(entries));
}

QCoro::Task<std::vector<CustomPhraseEntry>> CustomPhrases::saveCustomPhraseEntryList(
    std::vector<CustomPhraseEntry> entries) {
    const MountWatch watch = context_.watch();
    // Merging with an empty second list serves as the clean-up: texts are trimmed, blanks dropped,
    // repeats folded and the cap applied. The result can therefore be shorter than the argument.
    std::vector<CustomPhraseEntry> list = mergeCustomPhraseEntries(entries, {});
    // The store comes before the state and the push. If this write throws, the state stays as it
    // was, nothing is pushed, and the exception reaches the caller.
    co_await context_.store.saveCustomPhraseEntries(list);
    if (watch) {
        setEntries(list);
        base::detach(pushCustomPhrasesToAccount());
    }
    co_return list;
}

QCoro::Task<std::vector<std::string>> CustomPhrases::saveCustomPhraseList(std::vector<std::string> texts) {
    const MountWatch watch = context_.watch();
    std::vector<std::string> list = normalizeCustomPhraseList(texts);
    co_await context_.store.saveCustomPhrases(list);
    // The write above passes texts without codes, so the entries are read back to give the state
    // the codes the store holds.
    const std::vector<CustomPhraseEntry> loaded = co_await context_.store.loadCustomPhraseEntries();
    if (watch) {
        setEntries(loaded);
        base::detach(pushCustomPhrasesToAccount());
    }
    co_return list;
}

QCoro::Task<> CustomPhrases::refreshCustomPhrasesFromStore() {
    const MountWatch watch = context_.watch();
    try {
        // A failed read is only logged and leaves the list in the state unchanged.
        const std::vector<CustomPhraseEntry> entries = co_await context_.store.loadCustomPhraseEntries();
        if (watch) setEntries(entries);
    } catch (const std::exception& error) {
        kControllerLog.info(std::string("custom phrases refresh failed: ") + error.what());
    }
}

std::vector<std::string> CustomPhrases::normalizeCustomPhraseList(const std::vector<std::string>& texts) {
    std::vector<std::string> kept;
    for (const std::string& text : texts) {
        // The cap counts kept texts, so blanks and repeats use up no place.
        if (kept.size() == kCustomPhraseCap) break;
        std::string trimmed = base::trimmedCopy(text);
        if (trimmed.empty() || holdsText(kept, trimmed)) continue;
        kept.push_back(std::move(trimmed));
    }
    return kept;
}

std::vector<CustomPhraseEntry> CustomPhrases::mergeCustomPhraseEntries(const std::vector<CustomPhraseEntry>& primary,
                                                                       const std::vector<CustomPhraseEntry>& secondary) {
    std::vector<CustomPhraseEntry> kept;
    // Maps a trimmed text to its index in `kept`; an index stays valid when the vector grows,
    // where a pointer would not. If primary holds A without a code and B, and secondary holds A
    // with a code and C, the result is A with that code, B, C.
    std::map<std::string, std::size_t> positions;
    for (const auto* list : {&primary, &secondary}) {
        for (const CustomPhraseEntry& entry : *list) {
            std::string text = base::trimmedCopy(entry.text);
            if (text.empty()) continue;
            std::string code = normalizePhraseCode(entry.code);
            if (const auto known = positions.find(text); known != positions.end()) {
                CustomPhraseEntry& first = kept[known->second];
                if (first.code.empty() && !code.empty()) first.code = std::move(code);
                continue;
            }
            // The size before the push is the new entry's index, and the key is copied here
            // because the next line moves the text away.
            positions.emplace(text, kept.size());
            kept.push_back({std::move(text), std::move(code)});
            // Reaching the cap ends the whole merge, so a full primary list leaves secondary
            // unread, including codes it has for kept texts.
            if (kept.size() == kCustomPhraseCap) return kept;
        }
    }
    return kept;
}

std::vector<CustomPhraseEntry> CustomPhrases::preserveMatchingLocalPhraseCodes(
    const std::vector<CustomPhraseEntry>& remote, const std::vector<CustomPhraseEntry>& local) {
    // When runSync takes the remote list, entries the account returned without a code would
    // otherwise lose the one set on this device.
    std::map<std::string, std::string> localCodes;
    for (const CustomPhraseEntry& entry : local)
        if (!entry.code.empty()) localCodes[entry.text] = entry.code;
    std::vector<CustomPhraseEntry> result;
    result.reserve(remote.size());
    for (const CustomPhraseEntry& entry : remote) {
        if (!entry.code.empty()) {
            result.push_back(entry);
            continue;
        }
        const auto code = localCodes.find(entry.text);
        result.push_back({entry.text, code == localCodes.end() ? std::string() : code->second});
    }
    return result;
}

std::string CustomPhrases::customPhraseEntriesSignature(const std::vector<CustomPhraseEntry>& entries) {
    return encodeCustomPhraseEntries(entries);
}

std::optional<CustomPhrases::Account> CustomPhrases::signedInAccount() const {
    const auto& session = context_.state.session;
    if (!session) return std::nullopt;
    // A token that is blank after trimming counts as signed out.
    std::string token = base::trimmedCopy(session->accessToken);
    if (token.empty()) return std::nullopt;
    return Account{std::move(token), session->user.id};
}

QCoro::Task<> CustomPhrases::syncCustomPhrasesWithAccount() {
    // Nothing reaches the service before consent; the stored list is still read.
    if (!context_.state.privacyConsentAccepted) {
        if (signedInAccount()) co_await refreshCustomPhrasesFromStore();
        co_return;
    }
    const std::optional<Account> account = signedInAccount();
    if (!account) co_return;
    VoiceTypingHomeState& s = context_.state;
    if (s.syncingCustomPhrases) {
        s.customPhraseSyncQueued = true;
        co_return;
    }
    s.syncingCustomPhrases = true;
    const MountWatch watch = context_.watch();
    // runSync turns its failures into log lines, so a failed run still comes back here to release
    // the flag.
    co_await runSync(*account);
    // Clearing the flag needs only a living owner, while another run also needs the watch to hold.
    // A flag left set would make each later request queue without ever running.
    if (!watch.ownerAlive()) co_return;
    s.syncingCustomPhrases = false;
    // The exchange clears the queued mark before the next run starts, so that run repeats only if
    // a new request arrives during it.
    if (std::exchange(s.customPhraseSyncQueued, false) && watch)
        base::detach(syncCustomPhrasesWithAccount());
}

QCoro::Task<> CustomPhrases::runSync(Account account) {
    const MountWatch watch = context_.watch();
    LocalStore& store = context_.store;
    try {
        const DictationApiClient client = context_.accountClient(account.accessToken);
        std::vector<CustomPhraseEntry> local = co_await store.loadCustomPhraseEntries();
        std::vector<CustomPhraseEntry> remote =
            preserveMatchingLocalPhraseCodes(co_await client.loadPhraseEntries(), local);
        const bool cleaned = co_await store.loadLegacyDefaultAccountPhraseCleanupCompleted(account.userId);
        if (!cleaned) {
            local = removeLegacyDefaultPhraseEntries(local);
            remote = removeLegacyDefaultPhraseEntries(remote);
        }
        const std::string stored = co_await store.loadCustomPhraseSyncSignature(account.userId);
        std::vector<CustomPhraseEntry> result;
        // The signature stands for the list last agreed with the account. If that was A, B and the
        // device now has A, B, C, the local list goes up, even if the remote one changed too; if
        // the device still has A, B, the remote list wins. With no signature, or on the clean-up
        // run, neither side can be called newer, so both are merged, local entries first.
        if (cleaned && !stored.empty())
            result = customPhraseEntriesSignature(local) != stored ? local : remote;
        else
            result = mergeCustomPhraseEntries(local, remote);
        // The service's answer, not the list sent, is stored, signed and shown. Signing the sent
        // list would make any change by the service look like a local edit at the next sync.
        const std::vector<CustomPhraseEntry> saved = co_await client.savePhraseEntries(std::move(result));
        co_await store.saveCustomPhraseEntries(saved);
        co_await store.saveCustomPhraseSyncSignature(account.userId, customPhraseEntriesSignature(saved));
        // Marked only after the cleaned lists are saved, so a run that fails earlier repeats the
        // clean-up next time.
        if (!cleaned) co_await store.saveLegacyDefaultAccountPhraseCleanupCompleted(account.userId);
        if (watch) setEntries(saved);
    } catch (...) {
        kControllerLog.info("custom phrases sync failed: " + errorMessage(std::current_exception()));
    }
}

QCoro::Task<> CustomPhrases::pushCustomPhrasesToAccount() {
    const std::optional<Account> account = signedInAccount();
    if (!account || !context_.state.privacyConsentAccepted) co_return;
    const MountWatch watch = context_.watch();
    LocalStore& store = context_.store;
    try {
        const DictationApiClient client = context_.accountClient(account->accessToken);
        // The list is read from the store instead of being passed in, so a push that starts late
        // sends the latest saved phrases.
        const std::vector<CustomPhraseEntry> local = co_await store.loadCustomPhraseEntries();
        const std::vector<CustomPhraseEntry> saved = co_await client.savePhraseEntries(local);
        const bool differed = saved != local;
        if (differed) co_await store.saveCustomPhraseEntries(saved);
        // Written even when the service changed nothing, or the next sync would take the pushed
        // edit for an unsent one. After a failed push the old signature stays, and the difference
        // makes the next sync send the local list.
        co_await store.saveCustomPhraseSyncSignature(account->userId, customPhraseEntriesSignature(saved));
        if (differed && watch) setEntries(saved);
    } catch (...) {
        kControllerLog.info("custom phrases push failed: " + errorMessage(std::current_exception()));
    }
}

}  // namespace orvane::app::controller
