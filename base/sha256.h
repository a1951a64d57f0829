// SHA-256 digests as lower-case hexadecimal text.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace orvane::base {

// Incremental hasher for data that arrives in pieces.
class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void update(std::span<const std::byte> bytes);
    void update(std::string_view text);
    // Ends the digest; the hasher must not be updated afterwards.
    std::string finishHex();

private:
    struct Context;
    std::unique_ptr<Context> context_;
};

std::string sha256Hex(std::string_view bytes);

// Streams the file in chunks, so its size does not matter. Empty when the file
// cannot be opened or read to the end.
std::optional<std::string> sha256HexOfFile(const std::filesystem::path& path);

}  // namespace orvane::base
