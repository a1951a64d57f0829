// Reading the two-part JSON report format into the crash event record.
#include "shared/crash/diagnostic_report.h"

#include "base/outside_json.h"
#include "base/sha256.h"
#include "shared/crash/crash_text.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace orvane::crash {
namespace {

using base::Json;

// Turns the bytes of one report into a CrashEvent. parseIPS splits them at the first line feed,
// parses both halves, turns away reports without a known bundle or an exception, and then fills
// the event through the helpers above it: crashedThread picks a thread, frameLines prints its
// frames and imageOf finds the image of each frame. Many helpers return pointers or references
// into the parsed JSON, so the header and body held by parseIPS must outlive them. Masking and
// cutting come last, once the diagnostic text is complete.
constexpr std::size_t kFrameLimit = 100;
constexpr std::size_t kExceptionTypeLimit = 200;

struct BundleComponent {
    std::string_view bundleIdentifier;
    std::string_view component;
};

constexpr std::array<BundleComponent, 3> kComponents = {{
    {"com.plaxon.revazodozidir", "app"},
    {"com.plaxon.inputmethod.vernio", "input_method"},
    {"com.plaxon.revazodozidir.macos.inputmethod", "input_method"},
}};

// Matches the whole identifier, so a longer one that merely starts with a known entry gives
// nullopt. The returned view points at a literal in the constant table and stays valid after the
// report is gone.
std::optional<std::string_view> componentOf(std::string_view bundleIdentifier) {
    for (const auto& entry : kComponents) {
        if (entry.bundleIdentifier == bundleIdentifier) return entry.component;
    }
    return std::nullopt;
}

// The type must match exactly. JSON integers come in a signed and an unsigned type, so the index
// members are tested with isJsonInteger instead of going through here.
const Json* memberOfType(const Json& object, std::string_view key, Json::value_t type) {
    const Json* value = base::presentValue(object, key);
    return value != nullptr && value->type() == type ? value : nullptr;
}

const Json* objectMember(const Json& object, std::string_view key) {
    return memberOfType(object, key, Json::value_t::object);
}

const Json* listMember(const Json& object, std::string_view key) {
    return memberOfType(object, key, Json::value_t::array);
}

std::optional<std::string> textMember(const Json& object, std::string_view key) {
    const Json* value = memberOfType(object, key, Json::value_t::string);
    return value ? std::optional<std::string>(value->get<std::string>()) : std::nullopt;
}

// The plain text form of any present value, else `fallback`.
std::string textFormOr(const Json& object, std::string_view key, std::string_view fallback) {
    // The object test comes first because callers pass raw list elements, such as a frame or an
    // image, which may be of another type; those simply get the fallback.
    const Json* value = object.is_object() ? base::presentValue(object, key) : nullptr;
    return value ? base::textForm(*value) : std::string(fallback);
}

// The object a part holds; nullopt for anything else. A part refused before
// its last byte cannot be mended by the rest of it being written: that throws.
std::optional<Json> parseObject(std::string_view part) {
    try {
        Json value = base::parseOutsideJson(part);
        if (!value.is_object()) return std::nullopt;
        return value;
    } catch (const base::OutsideJsonError& error) {
        // An error offset at the end of the part means the text ran out, which a report still
        // being written can cause, so that gives nullopt. An earlier offset is final and goes on
        // to the caller.
        if (error.offset() < part.size()) throw;
        return std::nullopt;
    }
}

// An integer "faultingThread" settles the choice even when it is out of range: with 3 threads,
// index 3 gives null and the "triggered" flags are not consulted. They count only when that member
// is absent or not an integer.
const Json* crashedThread(const Json& body) {
    const Json* threads = listMember(body, "threads");
    if (threads == nullptr) return nullptr;
    std::optional<std::int64_t> index;
    if (const Json* faulting = base::presentValue(body, "faultingThread"); faulting && base::isJsonInteger(*faulting)) {
        // Clamping to INT64_MAX keeps a huge unsigned index from turning negative in the cast; the
        // bounds test below then refuses it.
        index = faulting->is_number_unsigned() ? static_cast<std::int64_t>(std::min<std::uint64_t>(
                                                     faulting->get<std::uint64_t>(), INT64_MAX))
                                               : faulting->get<std::int64_t>();
    } else {
        for (std::size_t i = 0; i < threads->size(); ++i) {
            const Json& thread = (*threads)[i];
            const Json* triggered = thread.is_object() ? base::presentValue(thread, "triggered") : nullptr;
            if (triggered && triggered->is_boolean() && triggered->get<bool>()) {
                index = static_cast<std::int64_t>(i);
                break;
            }
        }
    }
    if (!index || *index < 0 || static_cast<std::uint64_t>(*index) >= threads->size()) return nullptr;
    // Checked again: a wrong bound above throws rather than read past the list.
    return &threads->at(static_cast<std::size_t>(*index));
}

// Returns a reference, so the "no image" answer has to be a static object rather than a temporary.
// Being empty, it makes frameLines fall back to "?" for the name and to nothing for the uuid.
const Json& imageOf(const Json& frame, const Json* images) {
    static const Json kNoImage = Json::object();
    const Json* index = frame.is_object() ? base::presentValue(frame, "imageIndex") : nullptr;
    if (images == nullptr || index == nullptr || !base::isJsonInteger(*index)) return kNoImage;
    if (index->is_number_integer() && !index->is_number_unsigned() && index->get<std::int64_t>() < 0) return kNoImage;
    const auto position = index->get<std::uint64_t>();
    if (position >= images->size()) return kNoImage;
    return (*images)[static_cast<std::size_t>(position)];
}

// A frame without usable members still yields a line, "? [] unsymbolicated +0", so line positions
// keep matching frame positions. Without a crashed thread or a frame list the result is empty and
// the event is still made.
std::string frameLines(const Json& body) {
    const Json* thread = crashedThread(body);
    const Json* frames = thread && thread->is_object() ? listMember(*thread, "frames") : nullptr;
    if (frames == nullptr) return {};
    const Json* images = listMember(body, "usedImages");
    std::string lines;
    const std::size_t count = std::min(frames->size(), kFrameLimit);
    for (std::size_t i = 0; i < count; ++i) {
        const Json& frame = (*frames)[i];
        const Json& image = imageOf(frame, images);
        lines += textFormOr(image, "name", "?");
        lines += " [";
        lines += textFormOr(image, "uuid", "");
        lines += "] ";
        lines += textFormOr(frame, "symbol", "unsymbolicated");
        lines += " +";
        lines += textFormOr(frame, "imageOffset", "0");
        lines += "\n";
    }
    return lines;
}

// The identifier inside the report is preferred because it stays the same however the bytes are
// laid out; the body's wins over the header's.
std::string incidentOf(const Json& header, const Json& body, std::string_view bytes) {
    if (auto incident = textMember(body, "incident")) return *incident;
    if (auto incident = textMember(header, "incident_id")) return *incident;
    return crashHash(isValidUtf8(bytes) ? bytes : std::string_view());
}

// The header's timestamp is used only when the body has no "captureTime" string. One that is there
// but cannot be read leads straight to `now`.
base::Instant crashTime(const Json& header, const Json& body, base::Instant now) {
    std::optional<std::string> text = textMember(body, "captureTime");
    if (!text) text = textMember(header, "timestamp");
    if (!text) return now;
    return parseReportTime(*text).value_or(now);
}

// The home folder goes first: masking "/Users/ana/x" earlier would give "/Users/<user>/x", and the
// home folder would no longer be found. The cut goes last because a mask can be longer than the
// name it replaces, and an early cut could split a path.
std::string cleanDiagnostic(std::string_view text, std::string_view homeFolder) {
    return cutToCodePoints(maskUnixUserFolders(replaceHomeFolder(text, homeFolder, "<home>")), kDiagnosticLimit);
}

bool digitsAt(std::string_view text, std::size_t at, std::size_t count) {
    if (at + count > text.size()) return false;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
    }
    return true;
}

}  // namespace

std::string crashHash(std::string_view text) { return base::sha256Hex(text); }

std::optional<base::Instant> parseReportTime(std::string_view text) {
    // yyyy-MM-dd HH:mm:ss.SSSS +HHMM
    // 0123456789012345678901234567890
    if (text.size() != 30) return std::nullopt;
    // The fixed positions are read without bounds tests of their own, which is sound only after
    // the length test above.
    const bool shaped = digitsAt(text, 0, 4) && text[4] == '-' && digitsAt(text, 5, 2) && text[7] == '-' &&
                        digitsAt(text, 8, 2) && text[10] == ' ' && digitsAt(text, 11, 2) && text[13] == ':' &&
                        digitsAt(text, 14, 2) && text[16] == ':' && digitsAt(text, 17, 2) && text[19] == '.' &&
                        digitsAt(text, 20, 4) && text[24] == ' ' && (text[25] == '+' || text[25] == '-') &&
                        digitsAt(text, 26, 4);
    if (!shaped) return std::nullopt;
    // The same moment in the ISO form the Instant reader checks (calendar,
    // ranges, zone limits).
    std::string iso(text.substr(0, 24));
    iso[10] = 'T';
    // "2024-05-01 10:20:29.4469 +0800" becomes "2024-05-01T10:20:29.4469+08:00": the space before
    // the zone is dropped and a colon goes between its hours and minutes.
    iso += text.substr(25, 3);
    iso += ':';
    iso += text.substr(28, 2);
    return base::Instant::parseIso8601(iso);
}

std::string internetDateTime(base::Instant instant) {
    std::string text = base::Instant::fromSecondsSinceEpoch(instant.secondsSinceEpoch()).toIso8601();
    const auto dot = text.find('.');
    // Erases from the dot up to, but not including, the last character: in "10:20:29.000Z" the
    // four characters ".000" go and the "Z" stays.
    if (dot != std::string::npos) text.erase(dot, text.size() - 1 - dot);
    return text;
}

std::optional<CrashEvent> parseIPS(std::string_view bytes, const ReportContext& context) {
    const auto lineFeed = bytes.find('\n');
    if (lineFeed == std::string_view::npos) return std::nullopt;
    const auto header = parseObject(bytes.substr(0, lineFeed));
    if (!header) return std::nullopt;
    const auto body = parseObject(bytes.substr(lineFeed + 1));
    if (!body) return std::nullopt;

    const Json* bundle = objectMember(*body, "bundleInfo");
    if (bundle == nullptr) return std::nullopt;
    const auto bundleIdentifier = textMember(*bundle, "CFBundleIdentifier");
    if (!bundleIdentifier) return std::nullopt;
    const auto component = componentOf(*bundleIdentifier);
    if (!component) return std::nullopt;
    const Json* exception = objectMember(*body, "exception");
    if (exception == nullptr) return std::nullopt;

    const std::string type = textMember(*exception, "type").value_or("native_crash");
    std::string diagnostic = "Exception: " + type + "\nSignal: " + textFormOr(*exception, "signal", "") +
                             "\nCodes: " + textFormOr(*exception, "codes", "") + "\n";
    diagnostic += frameLines(*body);

    CrashEvent event;
    // Derived from the report alone, so reading the same report again gives the same event
    // identifier.
    event.eventId = "macos-" + crashHash(incidentOf(*header, *body, bytes));
    event.installationId = context.installation;
    event.component = std::string(*component);
    event.kind = "native_crash";
    event.occurredAt = internetDateTime(crashTime(*header, *body, context.now));
    // Version "1.2" with build "34" gives "1.2+34"; either half missing reads "unknown".
    event.appVersion = textFormOr(*bundle, "CFBundleShortVersionString", "unknown") + "+" +
                       textFormOr(*bundle, "CFBundleVersion", "unknown");
    const Json* os = objectMember(*body, "osVersion");
    const Json* train = os ? base::presentValue(*os, "train") : nullptr;
    event.osVersion = train ? *train : Json("macOS");
    // Only this field is held to 200 code points; the diagnostic above carries the type in full
    // until its own limit.
    event.exceptionType = cutToCodePoints(type, kExceptionTypeLimit);
    event.diagnostic = cleanDiagnostic(diagnostic, context.homeFolder);
    return event;
}

}  // namespace orvane::crash
