// Reading a typing script.
#include "tools/ime-demo/demo_script.h"

#include <map>

namespace orvane::tools {
namespace {

// Turns a typing script into a list of key steps in one pass, stopping at the first error with a
// message and no partial list. Names in braces are looked up in this table, whose std::less<> lets
// find take a string_view without building a string.
const std::map<std::string, Qt::Key, std::less<>> kNamedKeys = {
    {"space", Qt::Key_Space}, {"shift", Qt::Key_Shift},   {"return", Qt::Key_Return}, {"down", Qt::Key_Down},
    {"up", Qt::Key_Up},       {"left", Qt::Key_Left},     {"right", Qt::Key_Right},   {"tab", Qt::Key_Tab},
    {"escape", Qt::Key_Escape}, {"delete", Qt::Key_Backspace},
};

}  // namespace

std::optional<std::vector<ScriptKey>> parseDemoScript(std::string_view script, std::string& error) {
    std::vector<ScriptKey> keys;
    for (std::size_t at = 0; at < script.size(); ++at) {
        const char c = script[at];
        if (c == '{') {
            const std::size_t end = script.find('}', at);
            // A { always opens a name, so the script cannot type that character itself; a }
            // outside a name is typed like any other.
            if (end == std::string_view::npos) {
                error = "unclosed { in the script";
                return std::nullopt;
            }
            const std::string_view name = script.substr(at + 1, end - at - 1);
            const auto found = kNamedKeys.find(name);
            // An empty pair of braces ends here too, as the empty name is not in the table.
            if (found == kNamedKeys.end()) {
                error = "unknown key {" + std::string(name) + "}";
                return std::nullopt;
            }
            keys.push_back({found->second});
            // Stops on the closing brace; the loop's own increment then steps past it.
            at = end;
        } else if (c >= 0x20 && c < 0x7F) {
            keys.push_back({c});
        } else {
            error = "the script may hold printable ASCII and {names} only";
            return std::nullopt;
        }
    }
    return keys;
}

}  // namespace orvane::tools
