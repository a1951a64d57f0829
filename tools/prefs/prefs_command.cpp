// The prefs command: argument checking, value parsing and JSON output.
#include "tools/prefs/prefs_command.h"

#include <cstdint>
#include <optional>
#include <variant>

#include <nlohmann/json.hpp>

#include "base/outside_json.h"
#include "base/whole_number.h"
#include "platform/prefs/base64.h"
#include "platform/prefs/domain_file.h"
#include "platform/prefs/domain_name.h"
#include "platform/prefs/plain_json.h"

namespace orvane::tools {
namespace {

using prefs::Value;
using ParsedValue = std::variant<Value, std::string>;

// Runs one command against the store it is handed and turns the outcome into an exit status. The
// commands that use the store first check their argument count, then the domain name; set also
// parses its value before it writes anything. Both changing commands end in saveChange, so they
// share one rule for what counts as saved.
ParsedValue parseValue(const std::string& type, const std::string& text) {
    // In the result a bare std::string means a problem, so a string value has to be wrapped in
    // Value or it would be reported as an error message.
    if (type == "string") return Value(text);
    if (type == "bool") {
        if (text == "true") return Value(true);
        if (text == "false") return Value(false);
        return "a bool value is \"true\" or \"false\", not \"" + text + "\"";
    }
    if (type == "int") {
        if (auto number = base::parseWholeNumber<std::int64_t>(text)) return Value(*number);
        return "\"" + text + "\" is not a 64-bit integer";
    }
    if (type == "double") {
        if (auto number = base::parseWholeNumber<double>(text)) return Value(*number);
        return "\"" + text + "\" is not a number";
    }
    if (type == "json") {
        // A list holds its items one level down in JSON and in the store
        // alike, so the store's limit applies as it is.
        try {
            return prefs::valueFromPlainJson(
                base::parseOutsideJson(text, {.maximumDepth = prefs::kMaximumValueDepth}));
        } catch (const base::OutsideJsonError& error) {
            return "the JSON value is refused at byte " + std::to_string(error.offset()) + ": " + error.reason();
        }
    }
    if (type == "data") {
        if (auto bytes = prefs::decodeBase64(text)) return Value(prefs::Data{std::move(*bytes)});
        // Spelled out as std::string to pick the problem side of the variant, rather than leaving
        // a bare literal to overload resolution.
        return std::string("a data value is padded Base64");
    }
    return "unknown type \"" + type + "\" (string, bool, int, double, json or data)";
}

// For mistakes in the shape of a command, where the usage text helps. A bad domain name goes
// through checkDomain instead, which prints just its reason, though the exit status is Usage there
// too.
PrefsExit usageError(std::ostream& err, const std::string& message) {
    err << "prefs: " << message << "\n" << prefsUsage();
    return PrefsExit::Usage;
}

// The domain name problem, reported; true when the name is usable.
bool checkDomain(const std::string& domain, std::ostream& err) {
    if (auto problem = prefs::domainNameProblem(domain)) {
        err << "prefs: " << *problem << "\n";
        return false;
    }
    return true;
}

// The tool exits right after the change, so it waits until the change is on
// disk (where the other programs see it) and reports whether it got there.
PrefsExit saveChange(prefs::PreferenceStore& store, const std::string& domain, const prefs::WriteResult& change,
                     std::ostream& err) {
    // A refused change skips synchronize, so the reason printed is that of the refusal and not the
    // outcome of a later sync.
    const prefs::WriteResult saved = change.wasRefused() ? change : store.synchronize(domain);
    if (saved) return PrefsExit::Success;
    err << "prefs: the change was not saved: " << saved.reason() << "\n";
    return PrefsExit::Failure;
}

}  // namespace

std::string prefsUsage() {
    return "usage: prefs get DOMAIN KEY\n"
           "       prefs set DOMAIN KEY TYPE VALUE   (TYPE: string, bool, int, double, json, data)\n"
           "       prefs remove DOMAIN KEY\n"
           "       prefs list DOMAIN\n"
           "Domains live in $ORVANE_PREFERENCES_DIR, else $HOME/Library/Preferences.\n";
}

PrefsExit runPrefsCommand(std::span<const std::string> arguments, prefs::PreferenceStore& store, std::ostream& out,
                          std::ostream& err) {
    if (arguments.empty()) return usageError(err, "no command given");
    const std::string& command = arguments[0];
    // Leaves out the command itself, so set with its 4 operands has 5 arguments in all. Each
    // command that reads operands compares this count first, which keeps the indexes below in
    // bounds.
    const std::size_t count = arguments.size() - 1;
    if (command == "get") {
        if (count != 2) return usageError(err, "get takes DOMAIN KEY");
        if (!checkDomain(arguments[1], err)) return PrefsExit::Usage;
        const auto value = store.value(arguments[1], arguments[2]);
        // A missing key prints nothing to the output stream and returns Failure, so a script can
        // tell it from a stored value by the status alone.
        if (!value) {
            err << "prefs: no value for key \"" << arguments[2] << "\" in " << arguments[1] << "\n";
            return PrefsExit::Failure;
        }
        out << prefs::plainJson(*value).dump() << "\n";
        return PrefsExit::Success;
    }
    if (command == "set") {
        if (count != 4) return usageError(err, "set takes DOMAIN KEY TYPE VALUE");
        if (!checkDomain(arguments[1], err)) return PrefsExit::Usage;
        ParsedValue parsed = parseValue(arguments[3], arguments[4]);
        // The problem side has to be ruled out before std::get<Value> below, which throws
        // std::bad_variant_access when the variant holds the message.
        if (auto* problem = std::get_if<std::string>(&parsed)) return usageError(err, *problem);
        return saveChange(store, arguments[1],
                          store.setValue(arguments[1], arguments[2], std::move(std::get<Value>(parsed))), err);
    }
    if (command == "remove") {
        if (count != 2) return usageError(err, "remove takes DOMAIN KEY");
        if (!checkDomain(arguments[1], err)) return PrefsExit::Usage;
        return saveChange(store, arguments[1], store.removeValue(arguments[1], arguments[2]), err);
    }
    if (command == "list") {
        if (count != 1) return usageError(err, "list takes DOMAIN");
        if (!checkDomain(arguments[1], err)) return PrefsExit::Usage;
        // Unlike get, list has no missing case: whatever the store returns is printed and counts
        // as success. The indent of 2 spreads a filled object over several lines, where get prints
        // its value on one.
        out << prefs::plainJsonObject(store.values(arguments[1])).dump(2) << "\n";
        return PrefsExit::Success;
    }
    if (command == "help" || command == "--help" || command == "-h") {
        // Help that was asked for is a success and goes to the output stream; the same text after
        // a mistake goes to the error stream with status 2. Further arguments are ignored here.
        out << prefsUsage();
        return PrefsExit::Success;
    }
    // Names are compared exactly, so "Get" ends up here as well.
    return usageError(err, "unknown command \"" + command + "\"");
}

}  // namespace orvane::tools
