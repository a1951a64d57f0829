// The system phrases' read and import, and the suggested-phrase switch.
#include "app/controller/vocabulary/system_phrases.h"

#include "app/controller/controller_errors.h"
#include "app/controller/controller_log.h"
#include "app/services/store/custom_phrase_list.h"
#include "base/unicode_text.h"
#include "platform/channels/input_method_channel.h"

#include <algorithm>
#include <stdexcept>

namespace orvane::app::controller {
namespace {

// The system's phrases are read through the host channel into the state, and an import or a switch
// then changes the user's custom phrases through `phrases_`. The import reads afresh, picks the
// texts the user lacks, puts as many as fit ahead of the present list and reports the rest as left
// over. The switch removes a phrase that is present and puts an absent one at the top.
constexpr const char* kUnreadableMessage = "当前系统未开放用户词典访问";

}  // namespace

std::vector<CustomPhraseEntry> SystemPhrases::systemPhraseList(
    const std::vector<channels::input_method::SystemPhrase>& entries) {
    std::vector<CustomPhraseEntry> list;
    for (const channels::input_method::SystemPhrase& element : entries) {
        if (list.size() == kSystemPhraseCap) break;
        CustomPhraseEntry entry{std::string(base::trimWhitespace(element.text)), base::removeWhitespace(element.code)};
        if (entry.text.empty()) continue;
        // The first of several equal texts wins with its code, even an empty one; unlike
        // mergeCustomPhraseEntries, a later repeat does not fill it in.
        if (std::any_of(list.begin(), list.end(), [&](const CustomPhraseEntry& taken) { return taken.text == entry.text; }))
            continue;
        list.push_back(std::move(entry));
    }
    return list;
}

QCoro::Task<> SystemPhrases::refreshSystemPhrases() {
    VoiceTypingHomeState& s = context_.state;
    // A call during a running read returns at once and does not wait for that read's result.
    if (s.systemPhrasesLoading) co_return;
    const MountWatch watch = context_.watch();
    context_.update([](VoiceTypingHomeState& state) { state.systemPhrasesLoading = true; });
    const auto answer = co_await context_.host.callReading<channels::input_method::GetSystemPhrases>(
        channels::NoArguments(), "system phrases read");
    if (!watch) co_return;
    try {
        // An absent answer and a refused one are thrown into the handler below, so each failure
        // clears the loading flag in the same place.
        if (!answer) throw std::runtime_error("no answer");
        if (answer->refusedWhole()) throw std::runtime_error("the answer is not a map");
        std::vector<CustomPhraseEntry> list = systemPhraseList(answer->value.entries);
        const bool available = answer->value.available;
        std::string message(base::trimWhitespace(answer->value.message));
        // The list and message are built before this update, so the new phrases, their
        // availability and the end of loading appear together.
        context_.update([&](VoiceTypingHomeState& state) {
            state.systemPhrases = std::move(list);
            state.systemPhrasesAvailable = available;
            state.systemPhrasesLoading = false;
            state.systemPhrasesMessage = std::move(message);
        });
    } catch (const std::exception& error) {
        context_.update([](VoiceTypingHomeState& state) {
            // A failed read also drops the phrases of an earlier successful one, so the list never
            // stands beside an unavailable mark set here.
            state.systemPhrases.clear();
            state.systemPhrasesAvailable = false;
            state.systemPhrasesLoading = false;
            state.systemPhrasesMessage = kUnreadableMessage;
        });
        // A failed call has logged its own line already.
        if (answer) kControllerLog.debug(std::string("system phrases read failed: ") + error.what());
    }
}

QCoro::Task<> SystemPhrases::importAllSystemPhrases() {
    const MountWatch watch = context_.watch();
    co_await refreshSystemPhrases();
    if (!watch) co_return;
    const VoiceTypingHomeState& s = context_.state;
    if (!s.systemPhrasesAvailable) {
        // The message left by the read is shown if there is one, with a general text as the
        // fallback.
        context_.showAppSnack(s.systemPhrasesMessage.empty() ? "暂时无法读取系统短语，请重试" : s.systemPhrasesMessage,
                              true);
        co_return;
    }
    if (s.systemPhrases.empty()) {
        context_.showAppSnack("系统中暂无可导入的自定义短语", false);
        co_return;
    }
    const std::vector<CustomPhraseEntry> current = s.customPhraseEntries;
    std::vector<CustomPhraseEntry> fresh;
    // systemPhraseList has already removed repeats, so comparing with the user's own texts is
    // enough to keep `fresh` free of duplicates.
    std::copy_if(s.systemPhrases.begin(), s.systemPhrases.end(), std::back_inserter(fresh),
                 [&](const CustomPhraseEntry& entry) {
                     return std::none_of(current.begin(), current.end(),
                                         [&](const CustomPhraseEntry& kept) { return kept.text == entry.text; });
                 });
    if (fresh.empty()) {
        context_.showAppSnack("系统短语已经全部导入", false);
        co_return;
    }
    // Checked after `fresh`, so a full list that already has all the system phrases reports them
    // as imported and not as a lack of room. It also keeps the unsigned subtraction below from
    // wrapping.
    if (current.size() >= kCustomPhraseCap) {
        context_.showAppSnack("常用语最多 30 条，请先删除一条", true);
        co_return;
    }
    // With 28 phrases present and 5 new ones, room is 2: two are taken, the list reaches 30, and
    // the message reports 2 imported and 3 over the limit. Since the total stays within the cap,
    // the save cuts none of the user's own phrases.
    const std::size_t room = kCustomPhraseCap - current.size();
    std::vector<CustomPhraseEntry> taken(fresh.begin(), fresh.begin() + static_cast<std::ptrdiff_t>(std::min(room, fresh.size())));
    std::vector<CustomPhraseEntry> list = taken;
    list.insert(list.end(), current.begin(), current.end());
    try {
        // A store failure comes out of this save and is reported below; the push it starts is
        // detached, so an account failure does not count as a failed import.
        co_await phrases_.saveCustomPhraseEntryList(std::move(list));
    } catch (...) {
        kControllerLog.info("system phrase import failed: " + errorMessage(std::current_exception()));
        if (watch) context_.showAppSnack("导入失败，请重试", true);
        co_return;
    }
    if (!watch) co_return;
    const std::string count = std::to_string(taken.size());
    if (taken.size() < fresh.size())
        context_.showAppSnack("已导入 " + count + " 条，另 " + std::to_string(fresh.size() - taken.size()) +
                                  " 条超出常用语 30 条上限",
                              false);
    else
        context_.showAppSnack("已导入 " + count + " 条系统短语", false);
}

QCoro::Task<> SystemPhrases::toggleSuggestedPhrase(std::string text) {
    const std::string wanted(base::trimWhitespace(text));
    if (wanted.empty()) co_return;
    const MountWatch watch = context_.watch();
    const std::vector<std::string> current = context_.state.customPhrases;
    if (std::find(current.begin(), current.end(), wanted) != current.end()) {
        std::vector<std::string> rest;
        std::copy_if(current.begin(), current.end(), std::back_inserter(rest),
                     [&](const std::string& kept) { return base::trimWhitespace(kept) != wanted; });
        // The text save is enough here, as the remaining phrases get their codes back from the
        // store.
        co_await phrases_.saveCustomPhraseList(std::move(rest));
        if (watch) context_.showAppSnack("已从常用语移除", false);
        co_return;
    }
    // Only adding needs room, so removal above works on a full list too. Without this check the
    // save would silently drop the last phrase to fit the new one.
    if (current.size() >= kCustomPhraseCap) {
        context_.showAppSnack("键盘常用语最多 30 条，请先删除一条", true);
        co_return;
    }
    std::vector<std::string> texts{wanted};
    texts.insert(texts.end(), current.begin(), current.end());
    co_await phrases_.saveCustomPhraseList(std::move(texts));
    if (watch) context_.showAppSnack("已添加到常用语", false);
}

}  // namespace orvane::app::controller
