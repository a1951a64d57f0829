// The custom phrases: the phrase home, the editor, move to the top, delete
// with undo, the rule that merges and bounds phrase lists, and the keeping in
// step with the account.
#pragma once

#include "app/controller/controller_context.h"
#include "app/custom_phrase_entry.h"

#include <QCoro/QCoroTask>

#include <optional>
#include <string>
#include <vector>

namespace orvane::app::controller {

// Thread use: the main thread.
class CustomPhrases {
public:
    explicit CustomPhrases(ControllerContext& context) : context_(context) {}

    // Local operations.
    void openPhraseHome(std::optional<ui::AppTab> returnTab);
    QCoro::Task<> showAddPhraseDialog();
    QCoro::Task<> showMacosPhraseEditor(std::optional<CustomPhraseEntry> editing);
    QCoro::Task<> editCustomPhrase(std::string text);
    QCoro::Task<> moveCustomPhraseToTop(std::string text);
    QCoro::Task<> deleteCustomPhrase(std::string text);
    QCoro::Task<> restoreDeletedCustomPhrase(CustomPhraseEntry entry, std::size_t index);
    QCoro::Task<std::vector<CustomPhraseEntry>> saveCustomPhraseEntryList(std::vector<CustomPhraseEntry> entries);
    // For operations on texts only: codes of texts already stored are kept.
    QCoro::Task<std::vector<std::string>> saveCustomPhraseList(std::vector<std::string> texts);
    QCoro::Task<> refreshCustomPhrasesFromStore();

    // The account: one synchronisation at a time, requests meanwhile collapse
    // into one more run; a push follows every local save.
    QCoro::Task<> syncCustomPhrasesWithAccount();
    QCoro::Task<> pushCustomPhrasesToAccount();

    // Trimmed, blanks and repeated texts dropped, at most 30 kept.
    static std::vector<std::string> normalizeCustomPhraseList(const std::vector<std::string>& texts);
    // Primary's entries then secondary's, in order: the first occurrence of a
    // text keeps its place, the first non-empty code among its repeats wins,
    // at most 30 entries.
    static std::vector<CustomPhraseEntry> mergeCustomPhraseEntries(const std::vector<CustomPhraseEntry>& primary,
                                                                   const std::vector<CustomPhraseEntry>& secondary);
    // The remote list in its order, each codeless entry given the code the
    // local list holds for exactly its text (the last such local entry wins).
    static std::vector<CustomPhraseEntry> preserveMatchingLocalPhraseCodes(const std::vector<CustomPhraseEntry>& remote,
                                                                           const std::vector<CustomPhraseEntry>& local);
    static std::string customPhraseEntriesSignature(const std::vector<CustomPhraseEntry>& entries);

private:
    void setEntries(const std::vector<CustomPhraseEntry>& entries);
    // The session's trimmed token and user id; none when signed out.
    struct Account {
        std::string accessToken;
        std::int64_t userId = 0;
    };
    std::optional<Account> signedInAccount() const;
    QCoro::Task<> runSync(Account account);

    ControllerContext& context_;
};

}  // namespace orvane::app::controller
