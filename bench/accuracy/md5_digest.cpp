// MD5 through OpenSSL's EVP interface.
#include "bench/accuracy/md5_digest.h"

#include <openssl/evp.h>

#include <memory>
#include <stdexcept>

namespace orvane::tools {

// Hashes the bytes through one init, update and final sequence of the EVP interface and spells the
// digest in hex, throwing std::runtime_error if a step fails.
std::string md5Hex(std::string_view bytes) {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // The chain stops at the first failure, so a null context never reaches a digest call.
    if (!context || EVP_DigestInit_ex(context.get(), EVP_md5(), nullptr) != 1 ||
        EVP_DigestUpdate(context.get(), bytes.data(), bytes.size()) != 1 ||
        EVP_DigestFinal_ex(context.get(), digest, &length) != 1) {
        throw std::runtime_error("MD5 is not available from OpenSSL");
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        // High half first, so 0x0A becomes "0a" and string order matches byte order.
        hex.push_back(kHex[digest[i] >> 4]);
        hex.push_back(kHex[digest[i] & 0x0F]);
    }
    return hex;
}

}  // namespace orvane::tools
