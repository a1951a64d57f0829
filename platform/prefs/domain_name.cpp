// Domain name validation: nothing that could escape the preference folder.
#include "platform/prefs/domain_name.h"

#include <algorithm>

namespace orvane::prefs {
namespace {

// Leaves room under NAME_MAX (255) for ".json" and the temporary, lock and
// set-aside suffixes.
constexpr std::size_t maximumDomainLength = 200;

}  // namespace

std::optional<std::string> domainNameProblem(std::string_view domain) {
    if (domain.empty()) return "the domain name is empty";
    if (domain == "." || domain == "..") return "the domain name \"" + std::string(domain) + "\" names a folder";
    const bool hasSeparator = std::any_of(domain.begin(), domain.end(),
                                          [](char c) { return c == '/' || c == '\\' || c == '\0'; });
    if (hasSeparator) return "the domain name contains a path separator";
    if (domain.size() > maximumDomainLength) return "the domain name is longer than 200 bytes";
    return std::nullopt;
}

}  // namespace orvane::prefs
