// redactSecrets: a single left-to-right scan that recognises the secret shapes
// listed in redaction.h. Hand-written rather than std::regex, whose recursion
// overflows the stack on long values (an image in Base64 inside a diagnostic).
#include "base/redaction.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>

namespace orvane::base {
namespace {

constexpr std::string_view kMask = "***";
constexpr std::size_t kLongestKeyName = 64;

enum class KeyKind {
    None,
    Secret,       // mask its value in any context
    WholeHeader,  // Authorization-like: mask the rest of the value
    QueryOnly,    // only a secret as a URL query or fragment parameter
};

bool isIdentifierChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '-';
}

bool isSpace(char c) { return c == ' ' || c == '\t'; }

bool endsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// Lower case without "_" and "-", so access_token, accessToken and
// Access-Token compare equal.
std::string normalizedName(std::string_view name) {
    std::string result;
    for (const char c : name) {
        if (c == '_' || c == '-') continue;
        result.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    return result;
}

// Quoted keys (JSON) are secret under fewer names than query parameters:
// "key" and "code" are common harmless JSON fields, signatures are not.
bool isSignatureName(std::string_view rawName) {
    const std::string name = normalizedName(rawName);
    return name == "sig" || endsWith(name, "signature");
}

KeyKind classify(std::string_view rawName) {
    const std::string name = normalizedName(rawName);
    constexpr std::array<std::string_view, 4> wholeHeaders = {"authorization", "proxyauthorization", "cookie",
                                                              "setcookie"};
    // "phone_code" is the service's own name for the SMS login code.
    constexpr std::array<std::string_view, 9> secrets = {"passwd",  "apikey",           "xapikey",    "privatekey",
                                                         "smscode", "verificationcode", "verifycode", "otp",
                                                         "phonecode"};
    constexpr std::array<std::string_view, 3> queryOnly = {"sig", "key", "code"};
    if (std::find(wholeHeaders.begin(), wholeHeaders.end(), name) != wholeHeaders.end()) return KeyKind::WholeHeader;
    if (endsWith(name, "token") || endsWith(name, "password") || endsWith(name, "secret") ||
        std::find(secrets.begin(), secrets.end(), name) != secrets.end()) {
        return KeyKind::Secret;
    }
    if (endsWith(name, "signature") || std::find(queryOnly.begin(), queryOnly.end(), name) != queryOnly.end()) {
        return KeyKind::QueryOnly;
    }
    return KeyKind::None;
}

// A stretch of the input to replace by the mask; the scan resumes at `end`.
struct Span {
    std::size_t begin;
    std::size_t end;
};

class Redactor {
public:
    explicit Redactor(std::string_view text) : text_(text) {}

    std::string run() {
        std::size_t position = 0;
        std::size_t copiedUpTo = 0;
        while (position < text_.size()) {
            const std::optional<Span> secret = secretAt(position);
            if (!secret) {
                ++position;
                continue;
            }
            out_.append(text_.substr(copiedUpTo, secret->begin - copiedUpTo));
            out_.append(kMask);
            copiedUpTo = position = secret->end;
        }
        out_.append(text_.substr(copiedUpTo));
        return std::move(out_);
    }

private:
    char at(std::size_t i) const { return i < text_.size() ? text_[i] : '\0'; }

    std::size_t skipSpaces(std::size_t i) const {
        while (i < text_.size() && isSpace(text_[i])) ++i;
        return i;
    }

    std::optional<Span> secretAt(std::size_t i) const {
        const char c = text_[i];
        if (c == ':' && text_.substr(i, 3) == "://") return urlPasswordAfter(i + 3);
        if (c == '"' || c == '\'' || (c == '\\' && (at(i + 1) == '"' || at(i + 1) == '\''))) return quotedKeyValue(i);
        if (isIdentifierChar(c) && (i == 0 || !isIdentifierChar(text_[i - 1]))) return wordAt(i);
        return std::nullopt;
    }

    // "key": value, 'key': value and \"key\":\"value\" (JSON inside a JSON string).
    std::optional<Span> quotedKeyValue(std::size_t i) const {
        const bool escaped = text_[i] == '\\';
        const char quote = escaped ? text_[i + 1] : text_[i];
        const std::string_view opener = escaped ? text_.substr(i, 2) : text_.substr(i, 1);
        const std::size_t nameBegin = i + opener.size();
        // Key names are short; looking no further keeps the scan linear.
        const std::string_view window = text_.substr(0, nameBegin + kLongestKeyName + opener.size());
        const std::size_t nameEnd = window.find(opener, nameBegin);
        if (nameEnd == std::string_view::npos) return std::nullopt;
        const std::string_view name = text_.substr(nameBegin, nameEnd - nameBegin);
        const KeyKind kind = classify(name);
        if (kind == KeyKind::None || (kind == KeyKind::QueryOnly && !isSignatureName(name))) return std::nullopt;

        std::size_t j = skipSpaces(nameEnd + opener.size());
        // ("Authorization", "...") is how header pairs print as tuples.
        const bool tupleValue = at(j) == ',' && text_.substr(skipSpaces(j + 1), opener.size()) == opener;
        if (at(j) != ':' && at(j) != '=' && !tupleValue) return std::nullopt;
        j = skipSpaces(j + 1);
        if (text_.substr(j, opener.size()) == opener) {
            const std::size_t valueBegin = j + opener.size();
            const std::size_t valueEnd = closingQuote(valueBegin, quote, escaped);
            if (valueEnd == valueBegin) return std::nullopt;  // empty: nothing to hide
            return Span{valueBegin, valueEnd};
        }
        // A list or object: all of it, since any element may be the secret.
        if (at(j) == '[' || at(j) == '{') return Span{j, compositeEnd(j, opener, quote, escaped)};
        // An unquoted value: a number, true, null...
        std::size_t end = j;
        while (end < text_.size() && std::string_view(",}] \t\r\n\\\"'").find(text_[end]) == std::string_view::npos) {
            ++end;
        }
        if (end == j) return std::nullopt;
        return Span{j, end};
    }

    // Just past the bracket that closes the list or object opening at `begin`
    // (brackets inside its quoted texts do not count); the end of the text
    // when it never closes.
    std::size_t compositeEnd(std::size_t begin, std::string_view opener, char quote, bool escaped) const {
        int depth = 0;
        for (std::size_t k = begin; k < text_.size(); ++k) {
            if (text_.substr(k, opener.size()) == opener) {
                // To the closing quote's last character; the loop steps past it.
                k = closingQuote(k + opener.size(), quote, escaped) + opener.size() - 1;
                continue;
            }
            const char c = text_[k];
            if (c == '[' || c == '{') ++depth;
            if ((c == ']' || c == '}') && --depth == 0) return k + 1;
        }
        return text_.size();
    }

    // Where a quoted value starting at `begin` ends: the first unescaped quote.
    // In escaped JSON every backslash of the inner text is doubled, so its
    // closing quote follows 4k+1 backslashes and an escaped one 4k+3.
    // Unclosed values run to the end of the text.
    std::size_t closingQuote(std::size_t begin, char quote, bool escaped) const {
        for (std::size_t k = begin; k < text_.size(); ++k) {
            if (text_[k] != quote) continue;
            std::size_t backslashes = 0;
            while (k - backslashes > begin && text_[k - backslashes - 1] == '\\') ++backslashes;
            const bool closes = escaped ? backslashes % 4 == 1 : backslashes % 2 == 0;
            if (closes) return escaped ? k - 1 : k;
        }
        return text_.size();
    }

    // A word at a word boundary: a secret key followed by = or :, "Bearer
    // <token>", or a JSON web token.
    std::optional<Span> wordAt(std::size_t i) const {
        std::size_t end = i;
        while (end < text_.size() && isIdentifierChar(text_[end])) ++end;
        const std::string_view word = text_.substr(i, end - i);

        if (normalizedName(word) == "bearer" && isSpace(at(end))) {
            const std::size_t tokenBegin = skipSpaces(end);
            const std::size_t tokenEnd = tokenCharsEnd(tokenBegin);
            if (tokenEnd > tokenBegin) return Span{tokenBegin, tokenEnd};
        }
        if (word.substr(0, 3) == "eyJ") {
            if (const std::optional<Span> jwt = webTokenAt(i)) return jwt;
        }

        const KeyKind kind = classify(word);
        if (kind == KeyKind::None) return std::nullopt;
        const bool inQuery = i > 0 && std::string_view("?&#;").find(text_[i - 1]) != std::string_view::npos;
        if (kind == KeyKind::QueryOnly && !inQuery) return std::nullopt;
        std::size_t j = skipSpaces(end);
        // A URL nested in a query parameter carries its own query percent-encoded.
        const bool encoded = isEncoded(j, "%3D");
        const char separator = encoded ? '=' : at(j);
        if (separator != '=' && separator != ':') return std::nullopt;
        if (kind == KeyKind::QueryOnly && separator != '=') return std::nullopt;
        j = skipSpaces(j + (encoded ? 3 : 1));

        if (at(j) == '"' || at(j) == '\'') {
            const std::size_t valueEnd = closingQuote(j + 1, at(j), false);
            if (valueEnd == j + 1) return std::nullopt;
            return Span{j + 1, valueEnd};
        }
        if (kind == KeyKind::WholeHeader) return headerValue(j);
        std::size_t valueEnd = j;
        while (valueEnd < text_.size() &&
               std::string_view(" \t\r\n&\"',;)}]<>#").find(text_[valueEnd]) == std::string_view::npos &&
               !(encoded && isEncoded(valueEnd, "%26"))) {
            ++valueEnd;
        }
        if (valueEnd == j) return std::nullopt;
        return Span{j, valueEnd};
    }

    // Whether the percent-encoded character `code` ("%3D") starts at `i`, in either case.
    bool isEncoded(std::size_t i, std::string_view code) const {
        if (text_.size() - std::min(i, text_.size()) < code.size()) return false;
        for (std::size_t k = 0; k < code.size(); ++k) {
            if (std::toupper(static_cast<unsigned char>(text_[i + k])) != code[k]) return false;
        }
        return true;
    }

    // An Authorization-like value: keep a leading scheme word and mask its token;
    // for other schemes (Digest's quoted, comma-separated parameters) and for
    // cookies, mask everything up to the end of the line.
    std::optional<Span> headerValue(std::size_t j) const {
        std::size_t schemeEnd = j;
        while (schemeEnd < text_.size() && std::isalpha(static_cast<unsigned char>(text_[schemeEnd])) != 0) ++schemeEnd;
        const std::string scheme = normalizedName(text_.substr(j, schemeEnd - j));
        const bool knownScheme = scheme == "bearer" || scheme == "basic" || scheme == "token" ||
                                 scheme == "digest" || scheme == "negotiate";
        const std::size_t valueBegin = knownScheme && isSpace(at(schemeEnd)) ? skipSpaces(schemeEnd) : j;
        // These schemes carry exactly one token; the text after it stays readable.
        const bool singleToken = scheme == "bearer" || scheme == "basic" || scheme == "token";
        if (singleToken && valueBegin != j) {
            const std::size_t tokenEnd = tokenCharsEnd(valueBegin);
            if (tokenEnd > valueBegin) return Span{valueBegin, tokenEnd};
        }
        std::size_t valueEnd = valueBegin;
        while (valueEnd < text_.size() && text_[valueEnd] != '\r' && text_[valueEnd] != '\n') ++valueEnd;
        while (valueEnd > valueBegin && isSpace(text_[valueEnd - 1])) --valueEnd;
        if (valueEnd == valueBegin) return std::nullopt;
        return Span{valueBegin, valueEnd};
    }

    // Characters of a bearer token (RFC 6750's b64token).
    std::size_t tokenCharsEnd(std::size_t begin) const {
        std::size_t end = begin;
        while (end < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[end])) != 0 ||
                                      std::string_view("-._~+/=").find(text_[end]) != std::string_view::npos)) {
            ++end;
        }
        return end;
    }

    // header.payload.signature, each base64url, starting "eyJ" ('{"' encoded).
    std::optional<Span> webTokenAt(std::size_t i) const {
        std::size_t end = i;
        int dots = 0;
        while (end < text_.size()) {
            const char c = text_[end];
            if (c == '.') {
                ++dots;
            } else if (!(std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_')) {
                break;
            }
            ++end;
        }
        if (dots < 2 || end - i < 20) return std::nullopt;
        return Span{i, end};
    }

    // scheme://user:password@host: the password.
    std::optional<Span> urlPasswordAfter(std::size_t authorityBegin) const {
        std::optional<std::size_t> colon;
        for (std::size_t k = authorityBegin; k < text_.size(); ++k) {
            const char c = text_[k];
            if (c == '@') {
                if (!colon || *colon + 1 == k) return std::nullopt;
                return Span{*colon + 1, k};
            }
            if (c == '/' || c == '?' || c == '#' || std::isspace(static_cast<unsigned char>(c)) != 0 || c == '"') {
                return std::nullopt;
            }
            if (c == ':' && !colon) colon = k;
        }
        return std::nullopt;
    }

    std::string_view text_;
    std::string out_;
};

}  // namespace

std::string redactSecrets(std::string_view text) { return Redactor(text).run(); }

}  // namespace orvane::base
