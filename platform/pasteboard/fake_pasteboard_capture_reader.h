// For tests: the pasteboard's contents as a test sets them, with a log of
// every read.
#pragma once

#include "platform/pasteboard/fake_pasteboard.h"
#include "platform/pasteboard/pasteboard_capture_reader.h"

#include <map>

namespace orvane::pasteboard {

// Owns the FakePasteboard whose count moves with each simulated copy.
class FakePasteboardCaptureReader final : public PasteboardCaptureReader {
public:
    struct Copy {
        // The transparent comparator lets the readers look up a std::string_view without building
        // a std::string first.
        std::map<std::string, std::vector<std::uint8_t>, std::less<>> types;  // type -> data
        std::vector<std::string> fileUrls;
        std::optional<std::vector<std::uint8_t>> imageObjectTiff;
        // Files whose security-scoped access begins.
        std::vector<std::string> securityScopedUrls;
    };

    // Copies the characters without a terminator: "AB" becomes the two bytes 65 and 66.
    static std::vector<std::uint8_t> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

    // Another application's copy: new contents, and the count moves.
    void simulateExternalCopy(Copy copy) {
        contents_ = std::move(copy);
        // The inner pasteboard gets no items, only a new change count (up by 2) for code that
        // watches it. The copied data stays in contents_, so it is reached through this reader's
        // methods and not through pasteboard().items().
        pasteboard_.simulateExternalCopy({});
    }

    FakePasteboard& pasteboard() { return pasteboard_; }
    const std::vector<std::string>& readLog() const { return log_; }
    void clearReadLog() { log_.clear(); }

    // The request is logged before the lookup, here and in the other reads, so a read that finds
    // nothing still shows in the log.
    bool hasType(std::string_view type) const override {
        log_.push_back("hasType " + std::string(type));
        return contents_.types.contains(type);
    }
    std::optional<std::string> stringForType(std::string_view type) const override {
        log_.push_back("string " + std::string(type));
        const auto found = contents_.types.find(type);
        if (found == contents_.types.end()) return std::nullopt;
        // The stored bytes are taken as they are, with no check that they form valid text. A type
        // present with no bytes gives an empty string, while a missing type gives nothing.
        return std::string(found->second.begin(), found->second.end());
    }
    std::optional<std::vector<std::uint8_t>> dataForType(std::string_view type) const override {
        log_.push_back("data " + std::string(type));
        const auto found = contents_.types.find(type);
        if (found == contents_.types.end()) return std::nullopt;
        return found->second;
    }
    std::vector<std::string> fileUrls() const override {
        log_.push_back("fileUrls");
        return contents_.fileUrls;
    }
    std::optional<std::vector<std::uint8_t>> imageObjectTiff() const override {
        log_.push_back("imageObject");
        return contents_.imageObjectTiff;
    }
    bool beginSecurityScopedAccess(std::string_view fileUrl) override {
        log_.push_back("beginAccess " + std::string(fileUrl));
        // Access begins only for a URL listed exactly, character for character, in the copy's
        // securityScopedUrls. A refused request has its "beginAccess" line too, so the log alone
        // does not tell whether access was granted.
        for (const std::string& url : contents_.securityScopedUrls) {
            if (url == fileUrl) return true;
        }
        return false;
    }
    void endSecurityScopedAccess(std::string_view fileUrl) override {
        log_.push_back("endAccess " + std::string(fileUrl));
    }

private:
    FakePasteboard pasteboard_;
    Copy contents_;
    // Mutable because the const read methods append to it.
    mutable std::vector<std::string> log_;
};

}  // namespace orvane::pasteboard
