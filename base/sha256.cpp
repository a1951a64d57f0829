// SHA-256 over OpenSSL's EVP interface.
#include "base/sha256.h"

#include <openssl/evp.h>

#include <array>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

namespace orvane::base {

struct Sha256::Context {
    struct Free {
        void operator()(EVP_MD_CTX* md) const { EVP_MD_CTX_free(md); }
    };
    std::unique_ptr<EVP_MD_CTX, Free> md{EVP_MD_CTX_new()};
};

Sha256::Sha256() : context_(std::make_unique<Context>()) {
    if (!context_->md || EVP_DigestInit_ex(context_->md.get(), EVP_sha256(), nullptr) != 1) {
        throw std::runtime_error("SHA-256 is unavailable");
    }
}

Sha256::~Sha256() = default;

void Sha256::update(std::span<const std::byte> bytes) {
    EVP_DigestUpdate(context_->md.get(), bytes.data(), bytes.size());
}

void Sha256::update(std::string_view text) {
    EVP_DigestUpdate(context_->md.get(), text.data(), text.size());
}

std::string Sha256::finishHex() {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    EVP_DigestFinal_ex(context_->md.get(), digest.data(), &length);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        hex.push_back(kHex[digest[i] >> 4]);
        hex.push_back(kHex[digest[i] & 0x0f]);
    }
    return hex;
}

std::string sha256Hex(std::string_view bytes) {
    Sha256 hasher;
    hasher.update(bytes);
    return hasher.finishHex();
}

std::optional<std::string> sha256HexOfFile(const std::filesystem::path& path) {
    struct FileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) return std::nullopt;
    Sha256 hasher;
    // Large enough that OpenSSL, not the read loop, bounds the throughput.
    std::vector<std::byte> chunk(std::size_t{1} << 20);
    for (;;) {
        const std::size_t read = std::fread(chunk.data(), 1, chunk.size(), file.get());
        if (read > 0) hasher.update(std::span<const std::byte>(chunk.data(), read));
        if (read < chunk.size()) break;
    }
    if (std::ferror(file.get())) return std::nullopt;
    return hasher.finishHex();
}

}  // namespace orvane::base
