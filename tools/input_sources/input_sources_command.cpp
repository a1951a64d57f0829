// The input-sources command: a shell view of the emulated input sources.
#include "tools/input_sources/input_sources_command.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace orvane::tools {
namespace {

using input_sources::FileInputSources;
using Policy = FileInputSources::ConfirmationPolicy;

// Maps one command line to a query or a change on the given FileInputSources and turns the result
// into an exit code. runInputSourcesCommand mostly tests the command name together with its exact
// argument count, so a known name with missing or extra arguments falls through to the usage text
// just as an unknown name does. Results go to `out`; usage text and failure messages go to `err`.
// Changes report back through changed(), which prints a message only on failure.
InputSourcesExit usage(std::ostream& err) {
    err << inputSourcesUsage();
    return InputSourcesExit::Usage;
}

InputSourcesExit changed(bool stored, std::ostream& err) {
    if (stored) return InputSourcesExit::Success;
    err << "input-sources: the change was not stored\n";
    return InputSourcesExit::Failure;
}

// Accepts the text only if the number uses up all of it: "1.5" gives 1.5, while "1.5s" stops early
// and gives nothing, as does empty text. std::from_chars also parses "inf" and "nan", so the
// finite test is what keeps them out of the rounding in setPolicy.
std::optional<double> seconds(const std::string& text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value) || value < 0) {
        return std::nullopt;
    }
    return value;
}

// A missing list is a failure, but an empty one succeeds and prints nothing.
InputSourcesExit listSources(FileInputSources& sources, std::ostream& out, std::ostream& err) {
    const auto all = sources.list();
    if (!all) {
        err << "input-sources: the system gives no list\n";
        return InputSourcesExit::Failure;
    }
    for (const auto& source : *all) {
        out << source.id() << '\t' << source.mode();
        if (source.enabled()) out << "\tenabled";
        if (source.enableCapable()) out << "\tenable-capable";
        if (source.selectCapable()) out << "\tselect-capable";
        out << '\n';
    }
    return InputSourcesExit::Success;
}

// `arguments` still starts with "policy", so the kind is at index 1 and the delay at index 2. Each
// size test comes before the indexing it protects.
InputSourcesExit setPolicy(std::span<const std::string> arguments, FileInputSources& sources, std::ostream& err) {
    if (arguments.size() == 2 && arguments[1] == "confirm") return changed(sources.setConfirmationPolicy({}), err);
    if (arguments.size() == 2 && arguments[1] == "refuse") {
        return changed(sources.setConfirmationPolicy({Policy::Kind::refuse, {}}), err);
    }
    if (arguments.size() == 2 && arguments[1] == "never") {
        return changed(sources.setConfirmationPolicy({Policy::Kind::neverAnswer, {}}), err);
    }
    if (arguments.size() == 3 && arguments[1] == "delay") {
        const auto delay = seconds(arguments[2]);
        if (!delay) return usage(err);
        // Rounds to the nearest microsecond, so a product just below a whole number is not cut
        // down by one; 0.25 becomes 250000.
        const auto micros = base::Microseconds(static_cast<std::int64_t>(std::llround(*delay * 1e6)));
        return changed(sources.setConfirmationPolicy({Policy::Kind::confirmAfterDelay, micros}), err);
    }
    return usage(err);
}

}  // namespace

std::string inputSourcesUsage() {
    return "usage: input-sources list | current | policy confirm|refuse|never | policy delay SECONDS\n"
           "       | select-failures COUNT | register BUNDLE | reset | log\n";
}

InputSourcesExit runInputSourcesCommand(std::span<const std::string> arguments, FileInputSources& sources,
                                        std::ostream& out, std::ostream& err) {
    if (arguments.empty()) return usage(err);
    const std::string& command = arguments[0];
    if (command == "list" && arguments.size() == 1) return listSources(sources, out, err);
    if (command == "current" && arguments.size() == 1) {
        const auto current = sources.currentKeyboardSource();
        if (!current) {
            err << "input-sources: no current keyboard source\n";
            return InputSourcesExit::Failure;
        }
        out << current->id() << '\n';
        return InputSourcesExit::Success;
    }
    if (command == "policy") return setPolicy(arguments, sources, err);
    if (command == "select-failures" && arguments.size() == 2) {
        std::int64_t count = 0;
        const auto& text = arguments[1];
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
        // Zero is accepted. A number too large for 64 bits sets `error`, so it ends in the usage
        // text like any malformed count.
        if (error != std::errc() || end != text.data() + text.size() || count < 0) return usage(err);
        return changed(sources.scriptSelectFailures(count), err);
    }
    if (command == "register" && arguments.size() == 2) {
        // registerBundle answers with a status, not a bool; any status other than kStatusOk ends
        // as Failure.
        return changed(sources.registerBundle(arguments[1]) == input_sources::kStatusOk, err);
    }
    if (command == "reset" && arguments.size() == 1) return changed(sources.startSystem(), err);
    if (command == "log" && arguments.size() == 1) {
        for (const auto& line : sources.log()) {
            char stamp[32];
            // Microseconds become seconds with three decimals: 1500000 prints as 1.500.
            std::snprintf(stamp, sizeof stamp, "%.3f",
                          static_cast<double>(line.at.microsecondsSinceEpoch()) / 1e6);
            out << stamp << ' ' << line.call << '\n';
        }
        return InputSourcesExit::Success;
    }
    return usage(err);
}

}  // namespace orvane::tools
