// MD5 as the evaluation protocol orders its sentences by it.
#pragma once

#include <string>
#include <string_view>

namespace orvane::tools {

// Lower-case hexadecimal MD5 of `bytes` (OpenSSL EVP). Used only to fix a
// reproducible order, never for security.
std::string md5Hex(std::string_view bytes);

}  // namespace orvane::tools
