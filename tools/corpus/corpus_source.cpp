// Listing and reading corpus sources, with xz decoding through liblzma.
#include "tools/corpus/corpus_source.h"

#include <lzma.h>

#include <algorithm>
#include <stdexcept>

#include "base/atomic_file.h"

namespace orvane::tools {
namespace {

// Finds the regular files of a folder, gives each a source name and a fixed order, and loads one
// at a time fully into memory. Files with the xz suffix pass through a liblzma loop that decodes
// into a fixed buffer and appends to the result; others are returned as read.
bool endsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// Ends the decoder on every way out.
struct XzDecoder {
    lzma_stream stream = LZMA_STREAM_INIT;
    // lzma_end accepts a stream that is only initialised, so this also holds when starting the
    // decoder fails.
    ~XzDecoder() { lzma_end(&stream); }
};

}  // namespace

std::vector<CorpusSource> listCorpusSources(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    if (error) throw std::runtime_error("cannot list corpus folder " + folder.string() + ": " + error.message());
    std::vector<CorpusSource> sources;
    for (const auto& entry : entries) {
        const std::string fileName = entry.path().filename().string();
        if (fileName.empty() || fileName.front() == '.' || !entry.is_regular_file()) continue;
        // Without a dot, find gives npos and the whole name is kept. "a.txt" and "a.txt.xz" become
        // two sources that share the name "a", and so share its weight.
        sources.push_back({fileName.substr(0, fileName.find('.')), entry.path()});
    }
    if (sources.empty()) throw std::runtime_error("corpus folder " + folder.string() + " holds no text file");
    // Compares file names rather than source names, since only file names are unique within the
    // folder.
    std::sort(sources.begin(), sources.end(),
              [](const CorpusSource& a, const CorpusSource& b) { return a.path.filename() < b.path.filename(); });
    return sources;
}

std::string readCorpusSource(const CorpusSource& source) {
    auto bytes = base::readWholeFile(source.path);
    if (!bytes) throw std::runtime_error("cannot read corpus file " + source.path.string());
    // The suffix match is case-sensitive, so a name ending in ".XZ" is returned undecoded.
    if (!endsWith(source.path.filename().string(), ".xz")) return std::move(*bytes);
    try {
        return decompressXz(*bytes);
    } catch (const std::runtime_error& failure) {
        // decompressXz knows only bytes, so the path is added to its message here.
        throw std::runtime_error(source.path.string() + ": " + failure.what());
    }
}

std::string decompressXz(std::string_view compressed) {
    XzDecoder decoder;
    // UINT64_MAX lifts the decoder's memory limit. LZMA_CONCATENATED makes it continue past the
    // end of the first stream.
    if (lzma_stream_decoder(&decoder.stream, UINT64_MAX, LZMA_CONCATENATED) != LZMA_OK) {
        throw std::runtime_error("cannot start the xz decoder");
    }
    decoder.stream.next_in = reinterpret_cast<const std::uint8_t*>(compressed.data());
    decoder.stream.avail_in = compressed.size();
    std::string text;
    char buffer[1 << 16];
    for (;;) {
        decoder.stream.next_out = reinterpret_cast<std::uint8_t*>(buffer);
        decoder.stream.avail_out = sizeof buffer;
        // All input is already supplied, so finishing is right from the start.
        const lzma_ret result = lzma_code(&decoder.stream, LZMA_FINISH);
        // Appended before the result is examined, because the call that reports the end can also
        // deliver the last bytes.
        text.append(buffer, sizeof buffer - decoder.stream.avail_out);
        if (result == LZMA_STREAM_END) return text;
        // Truncated input ends here as well: once no progress is possible, liblzma returns an
        // error code instead of LZMA_OK.
        if (result != LZMA_OK) throw std::runtime_error("invalid or truncated xz data (code " + std::to_string(result) + ")");
    }
}

}  // namespace orvane::tools
