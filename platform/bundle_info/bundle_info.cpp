// Reading an XML property list into the top-level dictionary.
//
// Format: <?xml ...?> <!DOCTYPE plist ...> <plist version="1.0"> VALUE </plist>,
// VALUE one of <dict> (alternating <key>NAME</key> VALUE), <array> (VALUEs),
// <string>, <integer> (decimal, optional sign), <real>, <true/>, <false/>,
// <data> (Base64, whitespace allowed), <date>. The root VALUE must be a dict.
// Later duplicates of a key win, as the platform's reader does.
#include "platform/bundle_info/bundle_info.h"

#include <QByteArray>
#include <QXmlStreamReader>

#include <fstream>
#include <sstream>

#include "base/unicode_text.h"
#include "base/whole_number.h"

namespace orvane::bundle_info {
namespace {

// Turns an XML property list into a dictionary of typed values, or into a reason for refusing it.
// readBundleInfo loads the file and parseBundleInfo hands the text to the parser, which moves a
// single stream reader forward only. nextElement steps to the next child, while readValue,
// readDictionary and readArray call one another for nested values. A value that was read leaves
// the stream at its own end element, which the enclosing loop relies on. Failures inside a value
// are kept in error_ and travel up as an empty optional.
class PlistParser {
public:
    explicit PlistParser(std::string_view xml)
        : reader_(QByteArray(xml.data(), static_cast<qsizetype>(xml.size()))) {}

    BundleInfoResult parse() {
        if (!nextElement() || reader_.name() != u"plist") return fail("the root element is not <plist>");
        if (!nextElement()) return fail("<plist> holds no value");
        if (reader_.name() != u"dict") return fail("the root value is not a <dict>");
        auto root = readValue();
        // Returned as it stands: fail() would put a second line prefix on a reason that failValue
        // recorded.
        if (!root) return BundleInfoError{error_};
        // With the root read, the next token that counts should be </plist>, for which nextElement
        // gives false.
        if (nextElement()) return fail("<plist> holds more than one value");
        if (reader_.hasError()) return fail(reader_.errorString().toStdString());
        // The pointer is not null here, because the root's name was checked to be dict before
        // reading it.
        return BundleInfo(*root->dictionary());
    }

private:
    BundleInfoError fail(std::string reason) {
        // While no reason is recorded, the XML reader's own message wins: a missing element is
        // then just a consequence of the broken XML.
        if (reader_.hasError() && error_.empty()) reason = reader_.errorString().toStdString();
        return BundleInfoError{"Info.plist line " + std::to_string(reader_.lineNumber()) + ": " + reason};
    }

    // Moves to the next start element inside the current one; false at the
    // current element's end (or an error).
    bool nextElement() {
        // The declaration, the DOCTYPE, comments and blank text match none of the tests and are
        // skipped.
        while (!reader_.atEnd()) {
            const auto token = reader_.readNext();
            if (token == QXmlStreamReader::StartElement) return true;
            if (token == QXmlStreamReader::EndElement) return false;
            if (token == QXmlStreamReader::Characters && !reader_.isWhitespace()) {
                error_ = "unexpected text between elements";
                return false;
            }
        }
        return false;
    }

    std::optional<prefs::Value> failValue(std::string reason) {
        // The innermost failure is recorded first, so an outer "malformed <dict>" does not replace
        // the precise reason or its line.
        if (error_.empty()) error_ = fail(std::move(reason)).reason;
        return std::nullopt;
    }

    std::optional<std::string> elementText() {
        // Reads through the end element, which leaves the stream where nextElement expects it. A
        // child element puts the reader into its error state.
        const QString text = reader_.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        if (reader_.hasError()) return std::nullopt;
        return text.toStdString();
    }

    // Reads the value whose start element is current, up to its end element.
    std::optional<prefs::Value> readValue() {
        // Copied, because name() is a view that does not stay valid once the reader moves on.
        const auto name = reader_.name().toString();
        if (name == u"dict") return readDictionary();
        if (name == u"array") return readArray();
        if (name == u"true" || name == u"false") {
            if (!elementText()) return failValue("<" + name.toStdString() + "/> must be empty");
            return prefs::Value(name == u"true");
        }
        const auto text = elementText();
        if (!text) return failValue("<" + name.toStdString() + "> holds elements");
        if (name == u"string" || name == u"date") return prefs::Value(*text);
        if (name == u"integer") {
            // Trimmed first, so "<integer> 42 </integer>" gives 42; strings and dates keep their
            // whitespace.
            if (auto number = base::parseWholeNumber<std::int64_t>(base::trimWhitespace(*text))) return prefs::Value(*number);
            return failValue("\"" + *text + "\" is not an integer");
        }
        if (name == u"real") {
            if (auto number = base::parseWholeNumber<double>(base::trimWhitespace(*text))) return prefs::Value(*number);
            return failValue("\"" + *text + "\" is not a real number");
        }
        if (name == u"data") {
            // simplified() turns line breaks and tabs into single spaces and replace() removes
            // those; otherwise decoding would stop at the first one.
            const QByteArray decoded = QByteArray::fromBase64(QByteArray::fromStdString(*text).simplified().replace(' ', ""),
                                                              QByteArray::AbortOnBase64DecodingErrors);
            return prefs::Value(prefs::Data{std::vector<std::uint8_t>(decoded.begin(), decoded.end())});
        }
        return failValue("unknown element <" + name.toStdString() + ">");
    }

    std::optional<prefs::Value> readDictionary() {
        prefs::Dictionary entries;
        while (nextElement()) {
            if (reader_.name() != u"key") return failValue("a <dict> entry does not start with <key>");
            const auto key = elementText();
            if (!key) return failValue("<key> holds elements");
            // For <dict><key>A</key></dict>, nextElement meets </dict> here and returns false, so
            // the key is refused instead of being dropped.
            if (!nextElement()) return failValue("the key \"" + *key + "\" has no value");
            auto value = readValue();
            if (!value) return std::nullopt;
            entries.insert_or_assign(*key, std::move(*value));
        }
        // The loop ends the same way at </dict> and on a failure; only this test tells a complete
        // dictionary from a broken one.
        if (!error_.empty() || reader_.hasError()) return failValue("malformed <dict>");
        return prefs::Value(std::move(entries));
    }

    std::optional<prefs::Value> readArray() {
        prefs::Array items;
        while (nextElement()) {
            auto value = readValue();
            if (!value) return std::nullopt;
            items.push_back(std::move(*value));
        }
        // As in readDictionary, separates the normal end from a failure, so a partly read array is
        // not returned.
        if (!error_.empty() || reader_.hasError()) return failValue("malformed <array>");
        return prefs::Value(std::move(items));
    }

    QXmlStreamReader reader_;
    // The first failure inside the document; empty while there is none.
    std::string error_;
};

}  // namespace

const prefs::Value* BundleInfo::value(std::string_view key) const {
    const auto found = entries_.find(key);
    return found == entries_.end() ? nullptr : &found->second;
}

std::optional<std::string> BundleInfo::text(std::string_view key) const {
    const prefs::Value* found = value(key);
    if (found == nullptr || found->text() == nullptr) return std::nullopt;
    return *found->text();
}

BundleInfoResult parseBundleInfo(std::string_view xml) {
    // Tested before parsing, so the reason names the format instead of reporting an XML syntax
    // error.
    if (xml.starts_with("bplist")) return BundleInfoError{"Info.plist: binary property lists are not read"};
    return PlistParser(xml).parse();
}

BundleInfoResult readBundleInfo(const std::filesystem::path& infoPlist) {
    std::ifstream file(infoPlist, std::ios::binary);
    if (!file) return BundleInfoError{"cannot open " + infoPlist.string()};
    std::ostringstream contents;
    // An empty file sets the fail bit on contents, not on file, so it passes the check below and
    // is refused by the parser.
    contents << file.rdbuf();
    if (file.bad()) return BundleInfoError{"cannot read " + infoPlist.string()};
    return parseBundleInfo(contents.str());
}

}  // namespace orvane::bundle_info
