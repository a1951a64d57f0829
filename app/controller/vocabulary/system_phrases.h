// The system's own text replacements read from the host, their import into
// the custom phrases, and the suggested-phrase switch of the phrase page.
#pragma once

#include "app/controller/controller_context.h"
#include "app/controller/vocabulary/custom_phrases.h"
#include "platform/channels/input_method_channel.h"

#include <QCoro/QCoroTask>

#include <string>
#include <vector>

namespace orvane::app::controller {

// Thread use: the main thread.
class SystemPhrases {
public:
    SystemPhrases(ControllerContext& context, CustomPhrases& phrases) : context_(context), phrases_(phrases) {}

    // A read asked for while one runs returns at once.
    QCoro::Task<> refreshSystemPhrases();
    // New system phrases go to the top, in the system's order, up to the 30 limit.
    QCoro::Task<> importAllSystemPhrases();
    QCoro::Task<> toggleSuggestedPhrase(std::string text);

    static constexpr std::size_t kSystemPhraseCap = 100;
    // The host's entries: blanks and repeats of exactly the same text
    // skipped, at most 100.
    static std::vector<CustomPhraseEntry> systemPhraseList(
        const std::vector<channels::input_method::SystemPhrase>& entries);

private:
    ControllerContext& context_;
    CustomPhrases& phrases_;
};

}  // namespace orvane::app::controller
