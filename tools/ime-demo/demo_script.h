// What `--type` types: letters as they are and named keys in braces.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <Qt>

namespace orvane::tools {

// One step: a printable character, or a Qt key ({space}, {shift}, {return},
// {down}, {up}, {left}, {right}, {tab}, {escape}, {delete}).
struct ScriptKey {
    std::variant<char, Qt::Key> key;
};

// "nihao{space}" → n i h a o Space; none (with the reason in `error`) for an
// unknown name or a character outside printable ASCII.
std::optional<std::vector<ScriptKey>> parseDemoScript(std::string_view script, std::string& error);

}  // namespace orvane::tools
