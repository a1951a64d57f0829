// LocalStore: the files of the folder shared with the input method.
//
// Files written here (folder: LocalStore::desktopLexiconDirectory), each under
// its name + ".tmp" first, flushed, then renamed into place:
//   "lexicon.<key>.json"  a lexicon value; the service writes "config"
//                         ({"user_id", "enabled", "configured_ms"}, in that
//                         order), "status" and "sent.constructed_v2.<id>"
//   "public_lexicon.tsv"  "# version=<version>" LF, then per term
//                         "term TAB reading TAB weight" LF (an empty list
//                         leaves one empty line after the version line)
// The input method reads "lexicon.config.json" and "public_lexicon.tsv" and
// writes "lexicon.outbox.<id>.json", which is only read here.
#include "app/services/store/local_store.h"

#include "base/atomic_file.h"
#include "base/log_category.h"
#include "base/outside_json.h"
#include "base/private_folders.h"
#include "base/sha256.h"
#include "base/utf8_decoder.h"

namespace orvane::app {
namespace {

// Builds the texts exchanged with the input method and moves them through one shared folder. Both
// kinds of write, the JSON values and the term list, go through writeSharedFile, which turns a
// missing folder or a failed write into LexiconFileError. Reads answer with none or false instead
// of throwing. The contribution settings combine the session's id, the stored consent and the
// clock, so they are a snapshot that has to be written again when one of the first two changes.
constexpr base::LogCategory kLexiconLog("local_store");

constexpr std::int64_t kAnonymousContributorBase = std::int64_t{1} << 48;

std::string lexiconValueFileName(std::string_view key) { return "lexicon." + std::string(key) + ".json"; }

// Steps from one code point to the next by its decoded length and stops at the first that does not
// decode; empty text passes.
bool isStrictUtf8(std::string_view text) {
    for (std::size_t offset = 0; offset < text.size();) {
        const std::optional<base::DecodedCodePoint> decoded = base::decodeUtf8At(text, offset);
        if (!decoded) return false;
        offset += decoded->length;
    }
    return true;
}

// Texts are copied unescaped, so a tab or line break inside a term or reading would shift the
// columns or split the row.
std::string publicLexiconText(std::string_view version, const base::Json& terms) {
    std::string text = "# version=" + std::string(version) + "\n";
    for (std::size_t i = 0; i < terms.size(); ++i) {
        // The separator goes before each term but the first, and the return adds the last LF, so
        // two terms give three lines in all.
        if (i > 0) text += '\n';
        const base::Json& term = terms[i];
        text += term.at("term").get_ref<const std::string&>();
        text += '\t';
        text += term.at("reading").get_ref<const std::string&>();
        text += '\t';
        text += std::to_string(term.at("weight").get<std::int64_t>());
    }
    return text + "\n";
}

}  // namespace

void LocalStore::writeSharedFile(const std::string& name, std::string_view text) const {
    if (!lexiconFolder_) {
        throw LexiconFileError("no shared lexicon folder: neither ORVANE_PUBLIC_LEXICON_DIR nor HOME is set");
    }
    // The folder has to exist before the temporary file can be created in it.
    if (const std::optional<std::string> refusal = base::createPrivateFolders(*lexiconFolder_)) {
        throw LexiconFileError("cannot create the shared lexicon folder: " + *refusal);
    }
    if (const auto failure = base::writeFileAtomically(*lexiconFolder_ / name, text,
                                                       {.temporaryName = base::TemporaryName::TmpSuffixed})) {
        throw LexiconFileError(failure->message);
    }
}

void LocalStore::writeLexiconValue(std::string_view key, std::string_view text) const {
    writeSharedFile(lexiconValueFileName(key), text);
}

std::optional<std::string> LocalStore::readLexiconValue(std::string_view key) const {
    if (!lexiconFolder_) return std::nullopt;
    return base::readWholeFile(*lexiconFolder_ / lexiconValueFileName(key));
}

std::int64_t LocalStore::lexiconContributorId(const std::optional<AuthSession>& session) {
    // A signed-in user returns here, so the device id is loaded, and created if there is none yet,
    // only when signed out.
    if (session) return session->user.id;
    const std::string digest = base::sha256Hex(loadDeviceId(DeviceIdKind::Anonymous));
    // Twelve hex digits hold 48 bits, so the parse cannot overflow and the sum stays from 2^48 to
    // 2^49 - 1. A digest starting "00000000000a" gives 2^48 + 10.
    return kAnonymousContributorBase + static_cast<std::int64_t>(std::stoull(digest.substr(0, 12), nullptr, 16));
}

// Consent is read from the store, not passed in, so a change must be stored before this call to
// reach the file.
void LocalStore::configureLexiconContribution(const std::optional<AuthSession>& session) {
    const base::Json config{{"user_id", lexiconContributorId(session)},
                            {"enabled", storedPrivacyConsent()},
                            {"configured_ms", clock_.now().millisecondsSinceEpoch()}};
    writeLexiconValue("config", base::compactJsonText(config));
}

void LocalStore::tryConfigureLexiconContribution(const std::optional<AuthSession>& session) {
    try {
        configureLexiconContribution(session);
    } catch (const LexiconFileError& error) {
        kLexiconLog.warning() << "the input method's contribution settings were not written: " << error.what();
    }
}

void LocalStore::installPublicLexicon(std::string_view version, const base::Json& terms) const {
    writeSharedFile(base::kPublicLexiconFileName, publicLexiconText(version, terms));
}

bool LocalStore::hasInstalledPublicLexicon(std::string_view version) const {
    if (!lexiconFolder_) return false;
    const std::optional<std::string> text = base::readWholeFile(*lexiconFolder_ / base::kPublicLexiconFileName);
    if (!text || text->empty()) return false;
    // With no line end the search gives npos and the whole text counts as the first line. CR also
    // ends it, so "# version=7" followed by CR LF still matches version "7".
    const std::string_view firstLine = std::string_view(*text).substr(0, text->find_first_of("\r\n"));
    return isStrictUtf8(firstLine) && firstLine == "# version=" + std::string(version);
}

}  // namespace orvane::app
