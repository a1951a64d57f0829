// The dictionary's editor flows and its list rules.
#include "app/controller/vocabulary/dictionary_terms.h"

#include "app/controller/vocabulary/edited_list.h"
#include "app/services/store/custom_phrase_list.h"
#include "base/qt/detach.h"
#include "base/unicode_text.h"

#include <algorithm>

namespace orvane::app::controller {

// The dictionary sheet gets the current terms and callbacks that start the term editor or a
// deletion as detached coroutines. Adding, editing and deleting each build a new list from the
// state and hand it to one save. That save normalises the list, writes it to the store and then
// copies it into the state if the owner is still mounted.
QCoro::Task<> DictionaryTerms::showDictionarySheet() {
    if (!context_.mounted()) co_return;
    DictionarySheetRequest request = dictionarySheetRequest();
    co_await context_.views.present(std::move(request));
}

// The sheet calls back after it closed itself.
DictionarySheetRequest DictionaryTerms::dictionarySheetRequest() {
    DictionarySheetRequest request{.terms = context_.state.dictionaryTerms};
    const MountWatch watch = context_.watch();
    // Each callback holds its own copy of the watch, because it runs after the sheet has closed
    // and must not use `this` once the owner is gone.
    request.add = [this, watch] {
        if (watch) base::detach(showDictionaryTermEditor(std::nullopt));
    };
    request.edit = [this, watch](DictionaryTerm term) {
        if (watch) base::detach(showDictionaryTermEditor(std::move(term)));
    };
    request.remove = [this, watch](DictionaryTerm term) {
        if (watch) base::detach(deleteDictionaryTerm(std::move(term)));
    };
    return request;
}

QCoro::Task<> DictionaryTerms::showDictionaryTermEditor(std::optional<DictionaryTerm> editing) {
    if (context_.state.dictation.recording()) {
        context_.showAppSnack("请先结束当前录音", false);
        co_return;
    }
    const MountWatch watch = context_.watch();
    DictionaryTermEditorRequest request{.editing = editing};
    const std::optional<DictionaryTermEditorAnswer> answer = co_await context_.views.present(std::move(request));
    if (!watch || !answer) co_return;
    // Built from the state after the answer, so changes made while the editor was open are kept.
    // Adding B to A, B gives B, A, with the hint just entered in place of the old one.
    std::vector<DictionaryTerm> terms =
        listAfterEdit(context_.state.dictionaryTerms, answer->term, editing, &DictionaryTerm::term);
    co_await saveDictionaryTermList(std::move(terms));
    if (watch) context_.showAppSnack(editing ? "已更新词条" : "已添加词条", false);
}

QCoro::Task<> DictionaryTerms::deleteDictionaryTerm(DictionaryTerm term) {
    const std::string removed = base::trimmedCopy(term.term);
    if (removed.empty()) co_return;
    const MountWatch watch = context_.watch();
    std::vector<DictionaryTerm> terms;
    // Both sides are compared trimmed, so each entry that differs from the term only in
    // surrounding whitespace goes too.
    std::copy_if(context_.state.dictionaryTerms.begin(), context_.state.dictionaryTerms.end(),
                 std::back_inserter(terms),
                 [&](const DictionaryTerm& kept) { return base::trimWhitespace(kept.term) != removed; });
    co_await saveDictionaryTermList(std::move(terms));
    if (watch) context_.showAppSnack("已删除词条", false);
}

QCoro::Task<std::vector<DictionaryTerm>> DictionaryTerms::saveDictionaryTermList(std::vector<DictionaryTerm> terms) {
    const MountWatch watch = context_.watch();
    std::vector<DictionaryTerm> list = normalizeDictionaryTermList(terms);
    // A failed write throws before the state changes, so the list on screen stays the one last
    // saved.
    co_await context_.store.saveDictionary(list);
    if (watch) context_.update([&](VoiceTypingHomeState& s) { s.dictionaryTerms = list; });
    co_return list;
}

std::vector<DictionaryTerm> DictionaryTerms::normalizeDictionaryTermList(const std::vector<DictionaryTerm>& terms) {
    std::vector<DictionaryTerm> kept;
    for (const DictionaryTerm& term : terms) {
        if (kept.size() == kDictionaryCap) break;
        const std::string text = base::trimmedCopy(term.term);
        if (text.empty()) continue;
        // The first of several equal terms wins together with its hint, and later hints are
        // dropped even if the first is empty. An edited term stands first in its list, so its new
        // hint survives.
        if (std::any_of(kept.begin(), kept.end(), [&](const DictionaryTerm& taken) { return taken.term == text; }))
            continue;
        kept.push_back({text, std::string(base::trimWhitespace(term.hint))});
    }
    return kept;
}

}  // namespace orvane::app::controller
