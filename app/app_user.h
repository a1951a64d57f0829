// The signed-in account as the service describes it.
#pragma once

#include <cstdint>
#include <string>

#include "base/json_reader.h"

namespace orvane::app {

// JSON (keys in writing order):
//   "id"            integer; read from any number (truncated) or a text
//                   holding one (blanks around it allowed); otherwise 0
//   "username", "email", "phone", "display_name"
//                   text or null, default empty; other types are a type error
//   "status"        text or null, default "active"
struct AppUser {
    std::int64_t id = 0;
    std::string username;
    std::string email;
    std::string phone;
    std::string displayName;
    std::string status = "active";

    // Throws base::JsonTypeError on a wrongly typed text field.
    static AppUser fromJson(const base::Json& json);
    base::Json toJson() const;

    // The display name trimmed, else the phone trimmed, else the username as stored.
    std::string title() const;

    bool operator==(const AppUser&) const = default;
};

}  // namespace orvane::app
