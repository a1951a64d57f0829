// Reading the three sources, and adding through the global list or an export.
#include "macos/Runner/phrases/macos_system_phrase_store.h"

#include "base/atomic_file.h"
#include "base/unicode_text.h"
#include "base/user_folders.h"
#include "macos/Runner/phrases/finder_order.h"
#include "macos/Runner/phrases/phrase_property_list.h"
#include "macos/Runner/phrases/text_replacement_database.h"
#include "platform/channels/input_method_channel.h"

#include <QString>

#include <algorithm>

namespace orvane::host {
namespace {

using channels::ValueList;
using channels::ValueMap;
using channels::input_method::AddSystemPhraseArguments;
using channels::input_method::SystemPhrase;
using channels::input_method::SystemPhrases;
using text_replacements::ReplacementTable;

// Lists the system's text replacements and adds one phrase to them. Both entry points try the
// database first, then the global preference array, then the replacements service; a database file
// that exists but cannot be read ends the call with a failure instead of falling through to the
// next source. Adding checks for duplicates in the table it read, then takes one of two paths:
// append to the preference array and announce the change, or write an export file when the
// database was the source.
constexpr const char* kUnreadable = "暂时无法读取系统短语，请稍后刷新";

struct PhraseEntry {
    std::string text;
    std::string code;
    std::size_t tableIndex;  // breaks ties, keeping the order stable
};

// Goes through QString so that letters outside ASCII are lowered too, which a byte-by-byte
// conversion of UTF-8 would not do.
std::string lowercased(const std::string& text) { return QString::fromStdString(text).toLower().toStdString(); }

// Only an explicit false (or a number that reads as false) turns an item off.
bool isSwitchedOff(const prefs::Dictionary& item) {
    // A missing key, or a value that none of the three accessors can read, leaves the item on.
    const auto on = item.find("on");
    if (on == item.end()) return false;
    if (const auto flag = on->second.boolean()) return !*flag;
    if (const auto number = on->second.integer()) return *number == 0;
    if (const auto number = on->second.real()) return *number == 0.0;
    return false;
}

// Folds a missing key, a value that is not text and an empty string into one null result, so the
// caller needs a single test. The pointer is borrowed, so the item has to outlive its use.
const std::string* nonEmptyItemText(const prefs::Dictionary& item, std::string_view key) {
    const auto found = item.find(key);
    if (found == item.end()) return nullptr;
    const std::string* text = found->second.text();
    return text != nullptr && !text->empty() ? text : nullptr;
}

prefs::Value replacementItem(const std::string& shortcut, const std::string& phrase) {
    return prefs::Dictionary{{"on", 1}, {"replace", shortcut}, {"with", phrase}};
}

// Sorted by code as a file manager lists names, stable, cut to the limit.
// Only the kept entries are put in order: ties fall back to the table's own
// order, which is what a stable sort of the whole table followed by the cut
// would give.
std::vector<SystemPhrase> sortedEntries(const ReplacementTable& table, std::size_t limit) {
    std::vector<PhraseEntry> entries;
    entries.reserve(table.size());
    // The size is read before the push, so the indices run 0, 1, 2 in table order.
    for (const auto& [shortcut, phrase] : table) entries.push_back({phrase, shortcut, entries.size()});
    // Codes that differ only in case, such as "NH" and "nh", or only in leading zeros, such as
    // "a01" and "a1", compare as 0. The index then decides, so no two entries tie.
    const auto before = [](const PhraseEntry& left, const PhraseEntry& right) {
        const int order = compareInFinderOrder(left.code, right.code);
        return order != 0 ? order < 0 : left.tableIndex < right.tableIndex;
    };
    // The middle position given to the sort must not pass the end. With 250 entries and a limit of
    // 100, places 0 to 99 are sorted and the rest, left in no particular order, is cut off; with 3
    // entries all 3 are kept.
    const std::size_t kept = std::min(limit, entries.size());
    std::partial_sort(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(kept), entries.end(), before);
    entries.resize(kept);
    std::vector<SystemPhrase> list;
    list.reserve(entries.size());
    for (PhraseEntry& entry : entries) list.push_back({std::move(entry.text), std::move(entry.code)});
    return list;
}

// The table is keyed by shortcut, so finding a phrase means scanning the values. The match is
// exact, case included.
bool containsPhrase(const ReplacementTable& table, const std::string& text) {
    return std::any_of(table.begin(), table.end(), [&text](const auto& pair) { return pair.second == text; });
}

}  // namespace

MacosSystemPhraseStore::MacosSystemPhraseStore(Services services, std::optional<std::filesystem::path> database)
    : services_(services), database_(std::move(database)) {}

std::optional<std::filesystem::path> MacosSystemPhraseStore::defaultDatabaseLocation() {
    const auto library = base::userLibraryFolder();
    if (!library) return std::nullopt;
    return *library / "KeyboardServices" / "TextReplacements.db";
}

// The overload taking an error code does not throw; a lookup that fails counts as no file.
bool MacosSystemPhraseStore::databaseFileExists() const {
    std::error_code error;
    return database_ && std::filesystem::exists(*database_, error);
}

// An empty result can mean no path, no file or a failed read. Callers pair it with
// databaseFileExists() to tell a missing database from an unreadable one.
std::optional<ReplacementTable> MacosSystemPhraseStore::readDatabase() const {
    if (!database_) return std::nullopt;
    return readDatabaseReplacements(*database_);
}

std::optional<prefs::Array> MacosSystemPhraseStore::allPreferenceItems() {
    (void)services_.preferences.synchronize(kGlobalDomain);
    // The lookup goes ahead even if the synchronize before it failed.
    const auto stored = services_.preferences.value(kGlobalDomain, kPreferenceKey);
    if (!stored || stored->array() == nullptr) return std::nullopt;
    const prefs::Array& items = *stored->array();
    const bool allMaps = std::all_of(items.begin(), items.end(), [](const prefs::Value& item) {
        return item.dictionary() != nullptr;
    });
    // One element that is not a dictionary rejects the whole array, because currentReplacements()
    // dereferences each dictionary without a check. An empty array passes and counts as a list, so
    // the service's table is not consulted then.
    if (!allMaps) return std::nullopt;
    return items;
}

ReplacementTable MacosSystemPhraseStore::currentReplacements(const std::optional<prefs::Array>& preferenceItems) {
    if (!preferenceItems) return services_.replacements.userReplacements();
    ReplacementTable table;
    for (const prefs::Value& value : *preferenceItems) {
        const prefs::Dictionary& item = *value.dictionary();
        const std::string* shortcut = nonEmptyItemText(item, "replace");
        const std::string* phrase = nonEmptyItemText(item, "with");
        if (isSwitchedOff(item) || shortcut == nullptr || phrase == nullptr) continue;
        // Assignment lets a later item replace an earlier one with the same shortcut. Items
        // skipped above are missing only from this table, not from the array that add() writes
        // back.
        table[*shortcut] = *phrase;
    }
    return table;
}

ValueMap MacosSystemPhraseStore::snapshot() {
    std::optional<ReplacementTable> table = readDatabase();
    // Falling back here would show a different list as if it were the system's current one, so an
    // existing but unreadable database is reported as unavailable.
    if (!table && databaseFileExists()) {
        return SystemPhrases{.available = false, .message = std::string(kUnreadable)}.encodeMap();
    }
    if (!table) table = currentReplacements(allPreferenceItems());
    // An empty table is still an available source; only the message differs.
    const bool empty = table->empty();
    return SystemPhrases{.available = true,
                         .entries = sortedEntries(*table, kSnapshotLimit),
                         .message = empty ? "macOS 系统中还没有文本替换" : ""}
        .encodeMap();
}

ValueMap MacosSystemPhraseStore::add(const ValueMap& arguments) {
    const AddSystemPhraseArguments asked = AddSystemPhraseArguments::decode(channels::Value(arguments)).value;
    const std::string text(base::trimWhitespace(asked.text));
    // Trimming and lowering turn " NH " into "nh"; the phrase itself keeps its case.
    const std::string code = lowercased(std::string(base::trimWhitespace(asked.code)));
    if (text.empty() || code.empty()) return {{"success", false}, {"message", "常用语和输入码不能为空"}};

    // The raw array is kept beside the table because it has two uses: a source for the duplicate
    // checks and the base for the write below.
    const std::optional<prefs::Array> preferenceItems = allPreferenceItems();
    const std::optional<ReplacementTable> database = readDatabase();
    if (!database && databaseFileExists()) return {{"success", false}, {"message", kUnreadable}};
    const ReplacementTable table = database ? *database : currentReplacements(preferenceItems);

    // Shortcuts compare exactly: a stored "NH" is not the lower-cased "nh".
    const auto stored = table.find(code);
    // The order of these three checks decides the answer. With nh→你好 and nin→您好 stored, adding 您好
    // under nh finds the code taken by another phrase, yet succeeds at the second check because
    // the text is already there. Only a new text under a taken code reaches the refusal.
    if (stored != table.end() && stored->second == text) return {{"success", true}, {"message", "系统短语中已存在"}};
    if (containsPhrase(table, text)) return {{"success", true}, {"message", "这条内容已存在于系统短语"}};
    if (stored != table.end()) {
        return {{"success", false}, {"message", "输入码 " + code + " 已被其他系统短语使用"}};
    }
    // Leaves before anything touches the preference array, which is not the list in use when the
    // database could be read.
    if (database) return exportForSystemImport(text, code);

    prefs::Array items;
    if (preferenceItems) {
        // Copying the stored items, instead of rebuilding them from the table, preserves
        // switched-off items and any extra keys they carry.
        items = *preferenceItems;
    } else {
        // Once the array exists, later reads take it and no longer ask the service. Without this
        // seeding, the phrases known only to the service would vanish from the next snapshot.
        for (const auto& [shortcut, phrase] : table) items.push_back(replacementItem(shortcut, phrase));
    }
    items.push_back(replacementItem(code, text));
    if (!writePreferenceItems(std::move(items))) return {{"success", false}, {"message", "无法保存到 macOS 系统短语"}};
    // Reached only after the write was accepted and synchronized, so nobody is told of a change
    // that was not stored.
    services_.replacements.postChangeNotification();
    services_.replacements.updatePanels();
    return {{"success", true}, {"message", "已导入 macOS 系统短语"}};
}

// True needs both steps: the store accepts the value, and the synchronize that follows succeeds.
bool MacosSystemPhraseStore::writePreferenceItems(prefs::Array items) {
    const prefs::WriteResult written = services_.preferences.setValue(kGlobalDomain, kPreferenceKey, std::move(items));
    if (written.wasRefused()) return false;
    return services_.preferences.synchronize(kGlobalDomain).ok();
}

// Success is false on every path, since the phrase is not in the system's list until the user
// drags the file there. Callers tell the outcomes apart by "cancelled", "exported" or the message
// alone.
ValueMap MacosSystemPhraseStore::exportForSystemImport(const std::string& text, const std::string& code) {
    const auto location = services_.fileSaving.runSavePanel(
        {.title = "导出系统短语文件",
         .message = "保存后，将此文件拖入 macOS「键盘 → 自定义短语」列表即可导入。",
         .proposedName = "Orvane常用语.plist"});
    if (!location || location->empty()) return {{"success", false}, {"cancelled", true}};
    // A truthy result is an error here, so this branch is the failure.
    if (base::writeFileAtomically(*location, phrasePropertyList(text, code))) {
        return {{"success", false}, {"message", "系统短语文件导出失败，请重试"}};
    }
    services_.fileSaving.revealInFileManager(*location);
    return {{"success", false},
            {"exported", true},
            {"message", "已导出，请将文件拖入系统「键盘 → 自定义短语」列表完成导入"}};
}

}  // namespace orvane::host
