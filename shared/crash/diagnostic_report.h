// Converting one system diagnostic report (".ips") into a crash event.
//
// Report format as read: the bytes up to the first line feed are a JSON
// object (the header); the bytes after it another JSON object (the body).
// Members used (a member of the wrong type counts as absent):
//   body.bundleInfo                      object, required
//     .CFBundleIdentifier                string, required; picks the component:
//         "com.plaxon.revazodozidir" -> "app";
//         "com.plaxon.inputmethod.vernio",
//         "com.plaxon.revazodozidir.macos.inputmethod" -> "input_method";
//         any other -> no event
//     .CFBundleShortVersionString, .CFBundleVersion   any; "app_version"
//   body.exception                       object, required
//     .type                              string; default "native_crash"
//     .signal, .codes                    any; diagnostic header lines
//   body.incident | header.incident_id   string; the incident identifier,
//                                        else the hash of the whole report
//   body.captureTime | header.timestamp  string "yyyy-MM-dd HH:mm:ss.SSSS Z"
//                                        (e.g. "2024-05-01 10:20:29.4469 +0800")
//   body.osVersion.train                 any; "os_version", default "macOS"
//   body.faultingThread                  integer; index of the crashed thread,
//                                        else the first with "triggered" true
//   body.threads[]                       objects with "frames": objects with
//                                        "imageIndex" (integer), "symbol",
//                                        "imageOffset"
//   body.usedImages[]                    objects with "name", "uuid"
// Diagnostic text: "Exception: <type>\nSignal: <signal>\nCodes: <codes>\n",
// then one line per frame of the crashed thread (first 100):
// "<image name|?> [<uuid>] <symbol|unsymbolicated> +<offset|0>\n"; then the
// home folder becomes "<home>", other users' folders "/Users/<user>" and
// "/home/<user>", and the text is cut to 45000 code points.
#pragma once

#include "base/instant.h"
#include "shared/crash/crash_event.h"

#include <optional>
#include <string>
#include <string_view>

namespace orvane::crash {

struct ReportContext {
    std::string installation;  // the queue folder's installation identifier
    std::string homeFolder;    // the current user's home, as the system reports it
    base::Instant now;         // crash time when the report gives none
};

// The crash event of a report of this product, or nullopt when the bytes are
// not a two-part JSON report (yet: one may still be being written), name no
// known bundle or carry no exception. A part whose JSON is refused before its
// end (nested too deeply, say) can never become readable: that throws
// base::OutsideJsonError.
std::optional<CrashEvent> parseIPS(std::string_view bytes, const ReportContext& context);

// Reads "yyyy-MM-dd HH:mm:ss.SSSS Z" (exactly four fraction digits, a zone
// "+HHMM" or "-HHMM"); nullopt for anything else.
std::optional<base::Instant> parseReportTime(std::string_view text);

// "YYYY-MM-DDTHH:MM:SSZ": UTC, whole seconds.
std::string internetDateTime(base::Instant instant);

// Lower-case hexadecimal SHA-256 of the text's bytes (64 digits).
std::string crashHash(std::string_view text);

}  // namespace orvane::crash
