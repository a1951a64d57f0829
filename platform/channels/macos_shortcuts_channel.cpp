// Writing and reading the shortcut channel's arguments, answers and events.
#include "platform/channels/macos_shortcuts_channel.h"

namespace orvane::channels::macos_shortcuts {
namespace {

using Presence = MapReader::Presence;

// Folds a null pointer from the reader into the empty text, so the caller can't tell the two
// apart; optionalText is for fields where that difference matters.
std::string textOr(MapReader& reader, std::string_view key) {
    const std::string* text = reader.text(key);
    return text != nullptr ? *text : std::string();
}

// Keeps "no text" apart from an empty text. The presence is only handed to the reader; whichever
// one is given, a null pointer ends as an unset optional.
std::optional<std::string> optionalText(MapReader& reader, std::string_view key, Presence presence) {
    const std::string* text = reader.text(key, presence);
    return text != nullptr ? std::optional<std::string>(*text) : std::nullopt;
}

Value textOrNull(const std::optional<std::string>& text) { return text ? Value(*text) : Value(); }

// The maps of a list, each read with T's decoder; entries that are no map are
// left out with a problem.
template <class T>
std::vector<T> mapsOf(MapReader& reader, std::string_view key, Presence presence) {
    std::vector<T> read;
    const ValueList* list = reader.list(key, presence);
    if (list == nullptr) return read;
    for (std::size_t index = 0; index < list->size(); ++index) {
        const Value& entry = (*list)[index];
        // The key carries the entry's position in the received list, for example "shortcuts[2]"
        // for the third entry, so that a problem points at the entry it came from.
        const std::string entryKey = std::string(key) + "[" + std::to_string(index) + "]";
        if (entry.asMap() == nullptr) {
            reader.addProblem(entryKey, "is " + std::string(kindName(entry.kind())) + ", not map");
            // Skipping makes the result shorter than the list and shifts later entries: with a
            // map, a text and a map, the result has two elements, the second of them from position
            // 2, and the problem is filed under "shortcuts[1]". Don't use an index of the result
            // to look into the received list.
            continue;
        }
        read.push_back(readNested<T>(reader, entry, entryKey));
    }
    return read;
}

}  // namespace

Value ShortcutList::encode() const {
    ValueList list;
    list.reserve(shortcuts.size());
    // A registration writes its shortcuts in the registration layout, while the status and the
    // capture answer use the host layout.
    for (const ShortcutMap& shortcut : shortcuts) list.push_back(shortcut.encode(ShortcutMap::Layout::registration));
    return Value(ValueMap{{"shortcuts", std::move(list)}});
}

Decoded<ShortcutList> ShortcutList::decode(const Value& value) {
    MapReader reader(value);
    // mapsOf adds its problems to this same reader, so it has to run before takeProblems below.
    ShortcutList read{mapsOf<ShortcutMap>(reader, "shortcuts", Presence::required)};
    return {std::move(read), reader.takeProblems()};
}

Value RegisteredShortcut::encode() const {
    // The shortcut's keys and the two added below share one flat map; decode depends on that when
    // it reads the same value twice.
    ValueMap map = shortcut.encodeMap(ShortcutMap::Layout::host);
    map.set("registered", registered);
    if (errorCode) map.set("errorCode", *errorCode);
    return Value(std::move(map));
}

Decoded<RegisteredShortcut> RegisteredShortcut::decode(const Value& value) {
    // First pass over the value, for the shortcut's own keys. The second reader below takes the
    // registration keys from the same map, and the two problem lists are joined at the end.
    Decoded<ShortcutMap> shortcut = ShortcutMap::decode(value);
    MapReader reader(value);
    RegisteredShortcut read;
    read.shortcut = std::move(shortcut.value);
    // A missing flag reads as false, although a newly built RegisteredShortcut starts with true.
    read.registered = reader.flag("registered").value_or(false);
    if (const auto code = reader.integer("errorCode", Presence::optional))
        read.errorCode = static_cast<std::int32_t>(*code);
    std::vector<ContractProblem> problems = std::move(shortcut.problems);
    // Both passes read the same value, so a problem tied to no key could be reported by each of
    // them. Those with an empty key are therefore dropped from the second pass and kept from the
    // first.
    for (ContractProblem& problem : reader.takeProblems())
        if (!problem.key.empty()) problems.push_back(std::move(problem));
    return {std::move(read), std::move(problems)};
}

Value ShortcutStatus::encode() const {
    ValueList list;
    list.reserve(shortcuts.size());
    for (const RegisteredShortcut& shortcut : shortcuts) list.push_back(shortcut.encode());
    ValueMap map{{"registered", registered}};
    // Left out when unset, never written as null, because decode accepts an absent count but
    // reports a null one.
    if (registeredCount) map.set("registeredCount", *registeredCount);
    map.set("total", total);
    map.set("shortcuts", std::move(list));
    map.set("nonExclusive", nonExclusive);
    map.set("globalMonitorReady", globalMonitorReady);
    map.set("requiresAccessibility", requiresAccessibility);
    return Value(std::move(map));
}

Decoded<ShortcutStatus> ShortcutStatus::decode(const Value& value) {
    MapReader reader(value);
    ShortcutStatus read;
    read.registered = reader.flag("registered").value_or(false);
    // Absent is allowed, null is not: the library tells a missing count from a malformed one.
    if (const Value* count = reader.map().find("registeredCount")) {
        // A count of another kind leaves the member as unset as an absent one does; only the
        // problem added below tells them apart. No key gives an unset count and no problem, while
        // a null gives an unset count and a problem under "registeredCount".
        read.registeredCount = count->asInt64();
        if (!read.registeredCount)
            reader.addProblem("registeredCount", "is " + std::string(kindName(count->kind())) + ", not integer");
    }
    read.total = reader.integer("total").value_or(0);
    read.shortcuts = mapsOf<RegisteredShortcut>(reader, "shortcuts", Presence::required);
    read.nonExclusive = reader.flag("nonExclusive").value_or(false);
    read.globalMonitorReady = reader.flag("globalMonitorReady").value_or(false);
    read.requiresAccessibility = reader.flag("requiresAccessibility").value_or(false);
    return {std::move(read), reader.takeProblems()};
}

Value OverlayArguments::encode() const {
    ValueMap map;
    map.set("visible", visible);
    map.set("state", textOrNull(state));
    map.set("title", textOrNull(title));
    map.set("subtitle", textOrNull(subtitle));
    map.set("text", textOrNull(text));
    map.set("copyEnabled", copyEnabled);
    map.set("seconds", static_cast<std::int32_t>(seconds));
    map.set("level", level);
    map.set("actionLabel", textOrNull(actionLabel));
    map.set("action", textOrNull(action));
    map.set("microphoneLabel", textOrNull(microphoneLabel));
    map.set("microphone", microphone);
    map.set("notice", textOrNull(notice));
    return Value(std::move(map));
}

Decoded<OverlayArguments> OverlayArguments::decode(const Value& value) {
    MapReader reader(value);
    OverlayArguments read;
    read.visible = reader.flag("visible").value_or(false);
    read.state = optionalText(reader, "state", Presence::required);
    read.title = optionalText(reader, "title", Presence::required);
    read.subtitle = optionalText(reader, "subtitle", Presence::required);
    read.text = optionalText(reader, "text", Presence::nullable);
    read.copyEnabled = reader.flag("copyEnabled").value_or(false);
    read.seconds = reader.truncatedInteger("seconds").value_or(0);
    read.level = reader.real("level").value_or(0);
    read.actionLabel = optionalText(reader, "actionLabel", Presence::nullable);
    read.action = optionalText(reader, "action", Presence::nullable);
    read.microphoneLabel = optionalText(reader, "microphoneLabel", Presence::nullable);
    read.microphone = textOr(reader, "microphone");
    read.notice = optionalText(reader, "notice", Presence::nullable);
    return {std::move(read), reader.takeProblems()};
}

Value InsertTextArguments::encode() const { return Value(ValueMap{{"text", text}}); }

Decoded<InsertTextArguments> InsertTextArguments::decode(const Value& value) {
    MapReader reader(value);
    InsertTextArguments read{textOr(reader, "text")};
    return {std::move(read), reader.takeProblems()};
}

ValueMap InsertTextResult::encodeMap() const {
    ValueMap map{{"inserted", inserted}};
    // The key is written only for true, and decode turns its absence back into false, so the value
    // survives the round trip. A plain failure with nothing else set is a map with the single key
    // "inserted".
    if (requiresAccessibility) map.set("requiresAccessibility", true);
    if (message) map.set("message", *message);
    if (focusedEditableTarget) map.set("focusedEditableTarget", *focusedEditableTarget);
    return map;
}

Decoded<InsertTextResult> InsertTextResult::decode(const Value& value) {
    MapReader reader(value);
    InsertTextResult read;
    read.inserted = reader.flag("inserted").value_or(false);
    read.requiresAccessibility = reader.flag("requiresAccessibility", Presence::optional).value_or(false);
    read.message = reader.textForm("message", Presence::optional);
    // No fallback here, unlike the two flags above: unset means the answer didn't say, which is
    // different from false.
    read.focusedEditableTarget = reader.flag("focusedEditableTarget", Presence::optional);
    return {std::move(read), reader.takeProblems()};
}

Value TranslateArguments::encode() const {
    ValueMap map{{"text", text}};
    // An unset target is omitted, not sent as null, which fits the optional presence used in
    // decode.
    if (target) map.set("target", *target);
    return Value(std::move(map));
}

Decoded<TranslateArguments> TranslateArguments::decode(const Value& value) {
    MapReader reader(value);
    TranslateArguments read;
    read.text = textOr(reader, "text");
    read.target = optionalText(reader, "target", Presence::optional);
    return {std::move(read), reader.takeProblems()};
}

Value CaptureAnswer::encode() const {
    ValueMap map;
    if (accepted) map.set("accepted", *accepted);
    if (message) map.set("message", *message);
    // The shortcut's entries are laid beside "accepted" and "message", not nested under a key of
    // their own, since decode hands the whole value to ShortcutMap::decode.
    if (shortcut)
        for (const auto entry : shortcut->encodeMap(ShortcutMap::Layout::host)) map.set(entry.key, entry.value);
    return Value(std::move(map));
}

Decoded<CaptureAnswer> CaptureAnswer::decode(const Value& value) {
    MapReader reader(value);
    CaptureAnswer read;
    read.accepted = reader.flag("accepted", Presence::optional);
    read.message = reader.textForm("message", Presence::optional);
    // Taken before the shortcut is read, so that the answer's own problems come first and the
    // shortcut's are appended to them.
    std::vector<ContractProblem> problems = reader.takeProblems();
    // Needs read.accepted to be filled already. An unset flag does not equal false, so an answer
    // without "accepted" is still read as a shortcut, just like one with true. A refusal skips the
    // step and so reports no problems for shortcut keys it was never meant to carry; a value that
    // is no map leaves the shortcut unset.
    if (reader.isMap() && !read.refused()) {
        Decoded<ShortcutMap> shortcut = ShortcutMap::decode(value);
        read.shortcut = std::move(shortcut.value);
        for (ContractProblem& problem : shortcut.problems) problems.push_back(std::move(problem));
    }
    return {std::move(read), std::move(problems)};
}

Value ShortcutPress::encode() const {
    return Value(ValueMap{
        {"action", action}, {"shortcutId", shortcutId}, {"label", label}, {"targetIsExternal", targetIsExternal}});
}

Decoded<ShortcutPress> ShortcutPress::decode(const Value& value) {
    MapReader reader(value);
    ShortcutPress read;
    // This replaces the member's default: a press without an action reads as the empty text, not
    // as kVoiceCleanup.
    read.action = textOr(reader, "action");
    read.shortcutId = textOr(reader, "shortcutId");
    read.label = textOr(reader, "label");
    read.targetIsExternal = reader.flag("targetIsExternal").value_or(false);
    return {std::move(read), reader.takeProblems()};
}

Value ActionArguments::encode() const { return Value(ValueMap{{"action", action}}); }

Decoded<ActionArguments> ActionArguments::decode(const Value& value) {
    MapReader reader(value);
    // textForm gives an optional where text gives a pointer, hence value_or in place of textOr.
    // With no text form to be had, the action is empty.
    ActionArguments read{reader.textForm("action").value_or(std::string())};
    return {std::move(read), reader.takeProblems()};
}

}  // namespace orvane::channels::macos_shortcuts
