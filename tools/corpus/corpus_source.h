// The text sources of a counting corpus: one file per source in a folder.
//
// Input format: a folder of UTF-8 text files, one utterance per line, each
// either plain or xz-compressed (name ending ".xz"). Hidden files and
// sub-folders are ignored. A source's name is its file name up to the first
// dot ("news_msra_ner.txt.xz" is "news_msra_ner"). Files are read in file
// name order so the counts do not depend on the folder listing order.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace orvane::tools {

struct CorpusSource {
    std::string name;
    std::filesystem::path path;
};

// The sources in `folder`, sorted by file name. Throws std::runtime_error
// when the folder cannot be listed or holds no source.
std::vector<CorpusSource> listCorpusSources(const std::filesystem::path& folder);

// The whole text of a source, decompressed when it is xz. Throws
// std::runtime_error naming the file when it cannot be read or decoded.
std::string readCorpusSource(const CorpusSource& source);

// Decodes an xz stream (concatenated streams allowed). Throws
// std::runtime_error when the data is not valid xz or ends early.
std::string decompressXz(std::string_view compressed);

}  // namespace orvane::tools
