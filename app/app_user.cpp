// Reading and writing the account record.
#include "app/app_user.h"

#include "base/unicode_text.h"

namespace orvane::app {
// Maps the account record to and from JSON and picks the name to show for it. Writing emits every
// field, empty texts included.
AppUser AppUser::fromJson(const base::Json& json) {
    AppUser user;
    user.id = base::lenientInteger(json, "id");
    user.username = base::optionalText(json, "username");
    user.email = base::optionalText(json, "email");
    user.phone = base::optionalText(json, "phone");
    user.displayName = base::optionalText(json, "display_name");
    user.status = base::optionalText(json, "status", "active");
    return user;
}

base::Json AppUser::toJson() const {
    base::Json json = base::Json::object();
    json["id"] = id;
    json["username"] = username;
    json["email"] = email;
    json["phone"] = phone;
    json["display_name"] = displayName;
    json["status"] = status;
    return json;
}

// Blank counts as missing: a display name of "  " with the phone " 555 " gives "555". The trimmed
// views point into the members, so the result is copied into its own string. The username may
// itself be empty.
std::string AppUser::title() const {
    const std::string_view name = base::trimWhitespace(displayName);
    if (!name.empty()) return std::string(name);
    const std::string_view trimmedPhone = base::trimWhitespace(phone);
    if (!trimmedPhone.empty()) return std::string(trimmedPhone);
    return username;
}

}  // namespace orvane::app
