// A whole file mapped read-only, unmapped when the last owner lets go.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <span>

namespace orvane::engine {

class MappedFile {
public:
    // Maps `path`; throws std::system_error naming the path when it cannot be
    // opened, sized or mapped. An empty file maps to an empty span.
    static std::shared_ptr<const MappedFile> open(const std::filesystem::path& path);

    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    std::span<const std::byte> bytes() const { return {static_cast<const std::byte*>(address_), size_}; }
    // Lets the system drop the pages read so far from this process's resident
    // set (after a digest read them all); a later read maps them back from
    // the page cache. The content never changes.
    void releaseResidentPages() const;

private:
    MappedFile(void* address, std::size_t size) : address_(address), size_(size) {}

    void* address_;
    std::size_t size_;
};

}  // namespace orvane::engine
