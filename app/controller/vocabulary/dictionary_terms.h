// The vocabulary folder owns the words the user gives the dictation: the
// dictionary terms, the custom phrases and the system's text replacements.
//
// The dictionary: the sheet that lists it, the term editor, saving and
// deleting terms, with the list's bound and clean-up.
#pragma once

#include "app/controller/controller_context.h"
#include "app/dictionary_term.h"

#include <QCoro/QCoroTask>

#include <optional>
#include <vector>

namespace orvane::app::controller {

// Thread use: the main thread.
class DictionaryTerms {
public:
    explicit DictionaryTerms(ControllerContext& context) : context_(context) {}

    // Completes when the sheet closes; its callbacks run after it closed.
    QCoro::Task<> showDictionarySheet();
    // Adds a term (none) or edits `editing`; the saved term goes to the top.
    QCoro::Task<> showDictionaryTermEditor(std::optional<DictionaryTerm> editing);
    QCoro::Task<> deleteDictionaryTerm(DictionaryTerm term);
    QCoro::Task<std::vector<DictionaryTerm>> saveDictionaryTermList(std::vector<DictionaryTerm> terms);

    // Trimmed, blanks and repeats of a trimmed text dropped (letter case
    // counts), at most 80 kept in order.
    static std::vector<DictionaryTerm> normalizeDictionaryTermList(const std::vector<DictionaryTerm>& terms);

private:
    DictionarySheetRequest dictionarySheetRequest();

    ControllerContext& context_;
};

}  // namespace orvane::app::controller
