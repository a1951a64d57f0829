// The input-source emulator kept in preference domains (format in README.md).
#include "platform/input_sources/file_input_sources.h"

#include <algorithm>
#include <variant>

#include "platform/bundle_info/bundle_info.h"
#include "platform/input_sources/declared_input_sources.h"

namespace orvane::input_sources {
namespace {

// Emulates the system's input-source calls on top of a preference store. Operations read an array
// from the store, change their own copy and write the whole array back, so a copy read before
// another write must not be stored after it. No timer runs here: list, enable, disable and select
// first apply the confirmations that have fallen due, which is when a delayed consent takes
// effect. Sources of registered bundles also carry a bundle identifier, from which their entries
// in the system's enabled and history lists are built.
constexpr std::string_view kIdKey = "id";
constexpr std::string_view kModeKey = "mode";
constexpr std::string_view kBundleKey = "bundle";
constexpr std::string_view kEnableCapableKey = "enable_capable";
constexpr std::string_view kSelectCapableKey = "select_capable";
constexpr std::string_view kEnabledKey = "enabled";
constexpr std::string_view kPolicyKey = "confirmation_policy";
constexpr std::string_view kPolicyDelayKey = "confirmation_delay_us";
constexpr std::string_view kPendingKey = "pending_confirmations";
constexpr std::string_view kDueKey = "due_us";
constexpr std::string_view kSelectFailuresKey = "select_failures";
constexpr std::string_view kLogTimeKey = "at_us";
constexpr std::string_view kLogCallKey = "call";

// The position of a name is the number of its ConfirmationPolicy::Kind: confirmationPolicy() casts
// the index to the enum and setConfirmationPolicy() casts back. Reordering either side alone
// changes the meaning of stored policies.
constexpr std::string_view kPolicyNames[] = {"confirm", "delay", "refuse", "never"};

std::optional<std::string> textEntry(const prefs::Dictionary& entry, std::string_view key) {
    const auto found = entry.find(key);
    if (found == entry.end() || found->second.text() == nullptr) return std::nullopt;
    return *found->second.text();
}

std::optional<bool> booleanEntry(const prefs::Dictionary& entry, std::string_view key) {
    const auto found = entry.find(key);
    if (found == entry.end()) return std::nullopt;
    return found->second.boolean();
}

InputSource fromEntry(const prefs::Dictionary& entry) {
    return InputSource{textEntry(entry, kIdKey), textEntry(entry, kModeKey), booleanEntry(entry, kEnableCapableKey),
                       booleanEntry(entry, kSelectCapableKey), booleanEntry(entry, kEnabledKey)};
}

// An absent property writes no key, so fromEntry reads it back as absent and not as false or
// empty.
prefs::Dictionary toEntry(const InputSource& source) {
    prefs::Dictionary entry;
    if (source.sourceId) entry.emplace(kIdKey, *source.sourceId);
    if (source.modeId) entry.emplace(kModeKey, *source.modeId);
    if (source.isEnableCapable) entry.emplace(kEnableCapableKey, *source.isEnableCapable);
    if (source.isSelectCapable) entry.emplace(kSelectCapableKey, *source.isSelectCapable);
    if (source.isEnabled) entry.emplace(kEnabledKey, *source.isEnabled);
    return entry;
}

// The pointer leads into the given array, so changes through it show up when that array is stored.
// It must not be used once the array has grown or been moved away. An entry without an identifier
// matches nothing, not even an empty sourceId.
prefs::Dictionary* findSource(prefs::Array& sources, std::string_view sourceId) {
    for (auto& item : sources) {
        auto* entry = const_cast<prefs::Dictionary*>(item.dictionary());
        if (entry != nullptr && textEntry(*entry, kIdKey) == sourceId) return entry;
    }
    return nullptr;
}

// A source of a registered bundle, and its entry in the system's lists:
// "Bundle ID", and "Input Mode" for a mode. Layouts have none.
std::optional<prefs::Dictionary> systemListEntry(const prefs::Dictionary& source) {
    const auto bundle = textEntry(source, kBundleKey);
    if (!bundle) return std::nullopt;
    prefs::Dictionary entry{{std::string(FileInputSources::kBundleIdEntry), *bundle}};
    // An empty mode counts as no mode, as in isParent, so a parent's entry holds the bundle
    // identifier alone.
    if (const auto mode = textEntry(source, kModeKey); mode && !mode->empty()) {
        entry.emplace(FileInputSources::kInputModeEntry, *mode);
    }
    return entry;
}

// Built-in layouts have no mode either; the bundle key is what tells a parent from them, and so
// decides whether enabling needs the user's consent.
bool isParent(const prefs::Dictionary& source) {
    return textEntry(source, kBundleKey).has_value() && textEntry(source, kModeKey).value_or("").empty();
}

// A missing value and one that is not an array both read as an empty array, so callers can append
// without a check.
prefs::Array arrayValue(prefs::PreferenceStore& store, std::string_view domain, std::string_view key) {
    const auto stored = store.value(domain, key);
    return stored && stored->array() != nullptr ? *stored->array() : prefs::Array{};
}

void writeArray(prefs::PreferenceStore& store, std::string_view domain, std::string_view key, prefs::Array items) {
    (void)store.setValue(domain, key, std::move(items));
    (void)store.synchronize(domain);
}

}  // namespace

std::vector<InputSource> FileInputSources::builtInLayouts() {
    return {InputSource{"com.apple.keylayout.ABC", std::nullopt, true, true, true},
            InputSource{"com.apple.keylayout.US", std::nullopt, true, true, false},
            InputSource{"com.apple.keylayout.British", std::nullopt, true, true, false}};
}

// The first built-in layout becomes the current source, so the order in builtInLayouts() matters.
bool FileInputSources::startSystem() {
    const auto layouts = builtInLayouts();
    return install(layouts) && setCurrent(layouts.front().id());
}

prefs::Array FileInputSources::storedSources() { return arrayValue(store_, kDomain, kSourcesKey); }

// True only when the store took the value and the synchronize succeeded; a refused value skips the
// synchronize.
bool FileInputSources::storeSources(prefs::Array sources) {
    if (store_.setValue(kDomain, kSourcesKey, std::move(sources)).wasRefused()) return false;
    return static_cast<bool>(store_.synchronize(kDomain));
}

// Nullopt means that no array of sources is stored, while an empty vector means that the stored
// array is empty. Confirmations come first so that the answer already shows a parent whose consent
// has just fallen due.
std::optional<std::vector<InputSource>> FileInputSources::list() {
    applyDueConfirmations();
    const auto stored = store_.value(kDomain, kSourcesKey);
    if (!stored || stored->array() == nullptr) return std::nullopt;
    std::vector<InputSource> sources;
    sources.reserve(stored->array()->size());
    for (const auto& item : *stored->array()) {
        // An entry that is not a dictionary has no properties at all.
        sources.push_back(item.dictionary() != nullptr ? fromEntry(*item.dictionary()) : InputSource{});
    }
    return sources;
}

// Replaces the whole stored list. toEntry writes no bundle key, so sources installed this way
// never gain entries in the system's enabled or history lists; only registerBundle adds that key.
bool FileInputSources::install(const std::vector<InputSource>& sources) {
    prefs::Array entries;
    for (const auto& source : sources) entries.emplace_back(toEntry(source));
    return storeSources(std::move(entries));
}

bool FileInputSources::setCurrent(std::string_view sourceId) {
    if (store_.setValue(kDomain, kCurrentKey, sourceId).wasRefused()) return false;
    return static_cast<bool>(store_.synchronize(kDomain));
}

Status FileInputSources::registerBundle(const std::filesystem::path& bundle) {
    const auto read = bundle_info::readBundleInfo(bundle / "Contents" / "Info.plist");
    const auto* info = std::get_if<bundle_info::BundleInfo>(&read);
    const auto declared = info != nullptr ? declaredInputSources(*info) : std::nullopt;
    if (!declared) {
        record("register " + bundle.string() + " -> " + std::to_string(kStatusBadParameter));
        return kStatusBadParameter;
    }
    // The first registration on an empty store sets up the built-in layouts, so the bundle's
    // sources are added after them. A stored sources value of whatever type prevents this.
    if (!store_.value(kDomain, kSourcesKey) && !startSystem()) return kStatusBadParameter;
    prefs::Array sources = storedSources();
    for (const auto& source : declared->sources) {
        // A source already listed keeps its entry as it is, so registering a bundle again does not
        // reset the enabled state. The check also drops a second source with the same identifier
        // within one bundle, because sources grows as the loop runs.
        if (findSource(sources, source.id()) != nullptr) continue;
        prefs::Dictionary entry = toEntry(source);
        entry.emplace(kBundleKey, declared->bundleIdentifier);
        sources.emplace_back(std::move(entry));
    }
    const Status status = storeSources(std::move(sources)) ? kStatusOk : kStatusBadParameter;
    record("register " + bundle.string() + " -> " + std::to_string(status));
    return status;
}

Status FileInputSources::enable(const InputSource& source) {
    applyDueConfirmations();
    prefs::Array sources = storedSources();
    // Only the identifier of the argument is used; its capability and enabled fields are ignored
    // in favour of the stored entry.
    prefs::Dictionary* entry = source.sourceId ? findSource(sources, *source.sourceId) : nullptr;
    const Status status = entry != nullptr ? enableListed(sources, *entry) : kStatusBadParameter;
    record("enable " + source.id() + " -> " + std::to_string(status));
    return status;
}

// The entry must point into sources, because the flag is set through entry and then saved by
// storing sources.
Status FileInputSources::enableListed(prefs::Array& sources, prefs::Dictionary& entry) {
    // A missing enable-capable property counts as false.
    if (!booleanEntry(entry, kEnableCapableKey).value_or(false)) return kStatusBadParameter;
    const bool wasEnabled = booleanEntry(entry, kEnabledKey).value_or(false);
    if (isParent(entry) && !wasEnabled) {
        // The system answers at once and asks the user; the parent turns
        // enabled only when the user agrees.
        confirmParentLater(*textEntry(entry, kIdKey));
        // Lets a confirmation that is already due take effect within this same enable call.
        applyDueConfirmations();
        // The caller's array was read before the confirmation above. Storing it here would
        // overwrite the enabled flag that applyDueConfirmations may just have written.
        return kStatusOk;
    }
    entry.insert_or_assign(std::string(kEnabledKey), true);
    // This runs for a source that was already enabled as well, so an entry missing from the
    // system's list is put back even though the sources need no new write.
    if (const auto listEntry = systemListEntry(entry)) addEnabledEntry(*listEntry);
    if (wasEnabled) return kStatusOk;
    return storeSources(std::move(sources)) ? kStatusOk : kStatusBadParameter;
}

// Queues the user's answer instead of changing the source. Refusing and never answering queue
// nothing and leave only a log line, so the parent stays disabled although enable reported
// success.
void FileInputSources::confirmParentLater(std::string_view sourceId) {
    const ConfirmationPolicy policy = confirmationPolicy();
    switch (policy.kind) {
        case ConfirmationPolicy::Kind::refuse: record("refused " + std::string(sourceId)); return;
        case ConfirmationPolicy::Kind::neverAnswer: record("unanswered " + std::string(sourceId)); return;
        case ConfirmationPolicy::Kind::confirmAtOnce:
        case ConfirmationPolicy::Kind::confirmAfterDelay: break;
    }
    // Due times are on the steady clock: a reading of 5000000 and a delay of 250000 give 5250000,
    // and the parent is confirmed by the first check at or after that reading.
    const auto due = clock_.steadyNow().time_since_epoch() + policy.delay;
    prefs::Array pending = arrayValue(store_, kDomain, kPendingKey);
    pending.emplace_back(prefs::Dictionary{{std::string(kIdKey), std::string(sourceId)},
                                           {std::string(kDueKey), static_cast<std::int64_t>(due.count())}});
    writeArray(store_, kDomain, kPendingKey, std::move(pending));
}

// Splits the pending confirmations into those still waiting, which are written back, and those
// due, which enable their source. It returns early when nothing is pending, so the frequent calls
// to it usually write nothing.
void FileInputSources::applyDueConfirmations() {
    const auto stored = store_.value(kDomain, kPendingKey);
    if (!stored || stored->array() == nullptr || stored->array()->empty()) return;
    const std::int64_t now = clock_.steadyNow().time_since_epoch().count();
    prefs::Array waiting;
    prefs::Array sources = storedSources();
    bool confirmed = false;
    for (const auto& item : *stored->array()) {
        const auto* pending = item.dictionary();
        // Items that are not dictionaries are not carried into waiting, so the write below removes
        // them.
        if (pending == nullptr) continue;
        const auto due = pending->find(kDueKey);
        // Only a due time strictly later than now keeps an item waiting. An item with no due time
        // at all counts as due.
        if (due != pending->end() && due->second.integer().value_or(0) > now) {
            waiting.push_back(item);
            continue;
        }
        const auto sourceId = textEntry(*pending, kIdKey).value_or("");
        // A confirmation whose source is no longer listed is used up without effect and without a
        // log line.
        if (prefs::Dictionary* entry = findSource(sources, sourceId)) {
            entry->insert_or_assign(std::string(kEnabledKey), true);
            if (const auto listEntry = systemListEntry(*entry)) addEnabledEntry(*listEntry);
            confirmed = true;
            record("confirmed " + sourceId);
        }
    }
    // Written even when each item is still waiting; the sources below are stored only if one of
    // them changed.
    writeArray(store_, kDomain, kPendingKey, std::move(waiting));
    if (confirmed) (void)storeSources(std::move(sources));
}

Status FileInputSources::disable(const InputSource& source) {
    applyDueConfirmations();
    prefs::Array sources = storedSources();
    prefs::Dictionary* entry = source.sourceId ? findSource(sources, *source.sourceId) : nullptr;
    Status status = kStatusBadParameter;
    if (entry != nullptr) {
        // Disabling takes effect at once, for a parent too, and checks no capability.
        entry->insert_or_assign(std::string(kEnabledKey), false);
        // The entry points into sources, so it has to be read before the array is moved into
        // storeSources on the next line.
        if (const auto listEntry = systemListEntry(*entry)) removeEnabledEntry(*listEntry);
        status = storeSources(std::move(sources)) ? kStatusOk : kStatusBadParameter;
    }
    record("disable " + source.id() + " -> " + std::to_string(status));
    return status;
}

Status FileInputSources::select(const InputSource& source) {
    applyDueConfirmations();
    prefs::Array sources = storedSources();
    const prefs::Dictionary* entry = source.sourceId ? findSource(sources, *source.sourceId) : nullptr;
    Status status = kStatusBadParameter;
    // The failure count is consumed last, so a scripted failure is spent only on a select that
    // would otherwise have gone through. An unlisted, disabled or select-incapable source fails
    // without using one up.
    if (entry != nullptr && booleanEntry(*entry, kEnabledKey).value_or(false) &&
        booleanEntry(*entry, kSelectCapableKey).value_or(false) && !consumeSelectFailure()) {
        status = setCurrent(*source.sourceId) ? kStatusOk : kStatusBadParameter;
        // The history records only selections that were really stored as current.
        if (status == kStatusOk) {
            if (const auto listEntry = systemListEntry(*entry)) addHistoryEntry(*listEntry);
        }
    }
    record("select " + source.id() + " -> " + std::to_string(status));
    return status;
}

std::optional<InputSource> FileInputSources::currentKeyboardSource() {
    const auto current = store_.text(kDomain, kCurrentKey);
    if (!current) return std::nullopt;
    // When no list is stored, or the list lacks the identifier, control falls through to a source
    // with only its identifier set.
    if (const auto sources = list()) {
        for (const auto& source : *sources) {
            if (source.sourceId == *current) return source;
        }
    }
    // A current source that is not listed (a keyboard layout) still has its identifier.
    return InputSource{.sourceId = *current};
}

void FileInputSources::addEnabledEntry(const prefs::Dictionary& entry) {
    prefs::Array enabled = arrayValue(store_, kInputSourcesDomain, kEnabledSourcesKey);
    // Entries are compared as whole values, so two modes of one bundle are kept apart and an exact
    // repeat is not added.
    if (std::find(enabled.begin(), enabled.end(), prefs::Value(entry)) != enabled.end()) return;
    enabled.emplace_back(entry);
    writeArray(store_, kInputSourcesDomain, kEnabledSourcesKey, std::move(enabled));
}

void FileInputSources::removeEnabledEntry(const prefs::Dictionary& entry) {
    prefs::Array enabled = arrayValue(store_, kInputSourcesDomain, kEnabledSourcesKey);
    const auto end = std::remove(enabled.begin(), enabled.end(), prefs::Value(entry));
    // Nothing matched, so the stored list is left untouched. Otherwise every equal copy is erased
    // in one write.
    if (end == enabled.end()) return;
    enabled.erase(end, enabled.end());
    writeArray(store_, kInputSourcesDomain, kEnabledSourcesKey, std::move(enabled));
}

void FileInputSources::addHistoryEntry(const prefs::Dictionary& entry) {
    prefs::Array history = arrayValue(store_, kHIToolboxDomain, kHistoryKey);
    // A source selected again keeps its first place, so the history lists sources by first
    // selection and not by latest use.
    if (std::find(history.begin(), history.end(), prefs::Value(entry)) != history.end()) return;
    history.emplace_back(entry);
    writeArray(store_, kHIToolboxDomain, kHistoryKey, std::move(history));
}

FileInputSources::ConfirmationPolicy FileInputSources::confirmationPolicy() {
    ConfirmationPolicy policy;
    const auto name = store_.text(kDomain, kPolicyKey).value_or("");
    for (std::size_t index = 0; index < std::size(kPolicyNames); ++index) {
        // A missing or unknown name matches nothing and leaves the default kind. As an example,
        // "refuse" is found at index 2 and becomes the Kind with value 2.
        if (name == kPolicyNames[index]) policy.kind = static_cast<ConfirmationPolicy::Kind>(index);
    }
    // The stored delay is read for this kind only; with the others, a delay left in the store has
    // no effect.
    if (policy.kind == ConfirmationPolicy::Kind::confirmAfterDelay) {
        policy.delay = base::Microseconds(store_.integer(kDomain, kPolicyDelayKey).value_or(0));
    }
    return policy;
}

// The conditions stop at the first refusal: if the name is refused, the delay is not written, and
// neither refusal is followed by a synchronize.
bool FileInputSources::setConfirmationPolicy(const ConfirmationPolicy& policy) {
    const bool stored =
        !store_.setValue(kDomain, kPolicyKey, kPolicyNames[static_cast<std::size_t>(policy.kind)]).wasRefused() &&
        !store_.setValue(kDomain, kPolicyDelayKey, static_cast<std::int64_t>(policy.delay.count())).wasRefused();
    return stored && static_cast<bool>(store_.synchronize(kDomain));
}

bool FileInputSources::scriptSelectFailures(std::int64_t count) {
    if (store_.setValue(kDomain, kSelectFailuresKey, count).wasRefused()) return false;
    return static_cast<bool>(store_.synchronize(kDomain));
}

// Takes one failure off the count and tells whether there was one. With a count of 2, two calls
// return true and leave 1 and then 0; the third returns false and writes nothing.
bool FileInputSources::consumeSelectFailure() {
    const std::int64_t left = store_.integer(kDomain, kSelectFailuresKey).value_or(0);
    if (left <= 0) return false;
    (void)scriptSelectFailures(left - 1);
    return true;
}

// Appends by reading and rewriting the whole log, which is never trimmed here. Log times come from
// now(), unlike the due times, which use steadyNow(), so the two cannot be compared.
void FileInputSources::record(std::string call) {
    prefs::Array lines = arrayValue(store_, kDomain, kLogKey);
    lines.emplace_back(prefs::Dictionary{{std::string(kLogTimeKey), clock_.now().microsecondsSinceEpoch()},
                                         {std::string(kLogCallKey), std::move(call)}});
    writeArray(store_, kDomain, kLogKey, std::move(lines));
}

// Returns the lines oldest first, as record appends them. A line without a usable time gets 0, one
// without a call gets empty text, and an item that is not a dictionary is skipped.
std::vector<FileInputSources::LogLine> FileInputSources::log() {
    std::vector<LogLine> lines;
    for (const auto& item : arrayValue(store_, kDomain, kLogKey)) {
        const auto* line = item.dictionary();
        if (line == nullptr) continue;
        const auto at = line->find(kLogTimeKey);
        lines.push_back(LogLine{base::Instant::fromMicrosecondsSinceEpoch(
                                    at != line->end() ? at->second.integer().value_or(0) : 0),
                                textEntry(*line, kLogCallKey).value_or("")});
    }
    return lines;
}

}  // namespace orvane::input_sources
