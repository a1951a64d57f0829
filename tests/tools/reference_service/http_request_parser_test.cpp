// The loopback server's request parser and multipart reader: framing, limits
// and refusals.
#include "tools/reference-service/http_request_parser.h"
#include "tools/reference-service/multipart_form.h"

#include <gtest/gtest.h>

namespace orvane::tools {
namespace {

using State = HttpRequestParser::State;

// One row of the framing table. failureStatus is compared just for Failed and body just for
// Complete, so rows that end otherwise carry 0 and an empty body as fillers.
struct ParserCase {
    const char* name;
    std::vector<QByteArray> pieces;  // fed one after another
    State state;
    int failureStatus;
    QByteArray body;
};

// Small enough for short literals to cross: a declared length of 17 is one byte over the body
// limit, and a 300-byte header value passes the head limit.
HttpParserLimits smallLimits() {
    HttpParserLimits limits;
    limits.maxHeadBytes = 256;
    limits.maxBodyBytes = 16;
    return limits;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ParserCase. It makes a failure show the row's name instead of the raw bytes of the struct.
void PrintTo(const ParserCase& c, std::ostream* out) { *out << c.name; }

class ParserCases : public ::testing::TestWithParam<ParserCase> {};

TEST_P(ParserCases, EndsInTheExpectedState) {
    const ParserCase& c = GetParam();
    HttpRequestParser parser(smallLimits());
    // Pieces are fed without looking at the state in between, so a failure or a completed request
    // has to persist through later pieces.
    for (const auto& piece : c.pieces) parser.feed(piece);
    EXPECT_EQ(parser.state(), c.state);
    if (c.state == State::Failed) {
        EXPECT_EQ(parser.failureStatus(), c.failureStatus);
    }
    if (c.state == State::Complete) {
        EXPECT_EQ(parser.request().body, c.body);
    }
}

// Chunk sizes are hexadecimal: "A" announces ten bytes, and "11" announces 17, which is refused
// with 413 before any data arrives. Chunk extensions and trailer lines are accepted and stay out
// of the body. Splits fall inside a CRLF and inside a chunk on purpose, since the parser must
// resume at any byte. Row names become test names, so they must be unique and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Framing, ParserCases,
    ::testing::Values(
        ParserCase{"NoBody", {"GET /health HTTP/1.1\r\nHost: x\r\n\r\n"}, State::Complete, 0, ""},
        ParserCase{"SizedBodyInPieces", {"POST /a HTTP/1.1\r\nContent-Length: 5\r\n\r\nhe", "llo"}, State::Complete, 0, "hello"},
        ParserCase{"SizedBodyWaits", {"POST /a HTTP/1.1\r\nContent-Length: 5\r\n\r\nhe"}, State::ReadingBody, 0, ""},
        ParserCase{"HeadSplitAcrossCrlf", {"GET / HTTP/1.1\r\nHost: x\r", "\n\r\n"}, State::Complete, 0, ""},
        ParserCase{"Chunked",
                   {"POST /a HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n", "2;ext=1\r\nde\r\n0\r\n\r\n"},
                   State::Complete, 0, "abcde"},
        ParserCase{"ChunkedSplitEverywhere",
                   {"POST /a HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", "A", "\r\n0123", "456789\r", "\n0\r\nX-T: 1\r\n", "\r\n"},
                   State::Complete, 0, "0123456789"},
        ParserCase{"ChunkWithoutCrlf", {"POST /a HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabcX0\r\n\r\n"}, State::Failed, 400, ""},
        ParserCase{"BadChunkSize", {"POST /a HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n"}, State::Failed, 400, ""},
        ParserCase{"ChunkedTooLarge", {"POST /a HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n11\r\n"}, State::Failed, 413, ""},
        ParserCase{"SizedTooLarge", {"POST /a HTTP/1.1\r\nContent-Length: 17\r\n\r\n"}, State::Failed, 413, ""},
        ParserCase{"HeadTooLarge", {"GET / HTTP/1.1\r\nX: " + QByteArray(300, 'a')}, State::Failed, 431, ""},
        ParserCase{"BothFramings", {"POST /a HTTP/1.1\r\nContent-Length: 1\r\nTransfer-Encoding: chunked\r\n\r\n"}, State::Failed, 400, ""},
        ParserCase{"ConflictingLengths", {"POST /a HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\n"}, State::Failed, 400, ""},
        ParserCase{"NegativeLength", {"POST /a HTTP/1.1\r\nContent-Length: -1\r\n\r\n"}, State::Failed, 400, ""},
        ParserCase{"OtherCoding", {"POST /a HTTP/1.1\r\nTransfer-Encoding: gzip\r\n\r\n"}, State::Failed, 501, ""},
        ParserCase{"AbsoluteTarget", {"GET http://x/ HTTP/1.1\r\n\r\n"}, State::Failed, 400, ""},
        ParserCase{"NoVersion", {"GET /\r\n\r\n"}, State::Failed, 400, ""},
        ParserCase{"BareLineFeed", {"GET / HTTP/1.1\nHost: x\r\n\r\n"}, State::Failed, 400, ""},
        ParserCase{"FoldedHeader", {"GET / HTTP/1.1\r\nA: 1\r\n  folded\r\n\r\n"}, State::Failed, 400, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HttpRequestParser, SplitsTargetIntoDecodedPathAndRawQuery) {
    HttpRequestParser parser;
    // The path is percent-decoded while the query stays raw, so "x+y" keeps its plus sign for
    // whoever parses it later. The header is looked up below in lower case, which shows that names
    // match whatever their case.
    parser.feed("DELETE /v1/clipboard/items/a%20b?project_key=x+y&n=1 HTTP/1.1\r\nAuthorization: Bearer t\r\n\r\n");
    ASSERT_EQ(parser.state(), State::Complete);
    EXPECT_EQ(parser.request().method, "DELETE");
    EXPECT_EQ(parser.request().path, "/v1/clipboard/items/a b");
    EXPECT_EQ(parser.request().query, "project_key=x+y&n=1");
    EXPECT_EQ(parser.request().header("authorization"), QByteArray("Bearer t"));
}

TEST(HttpRequestParser, IgnoresBytesAfterTheRequest) {
    HttpRequestParser parser;
    // Content-Length ends the body after "ok". The second request in the same bytes is dropped,
    // not queued, and feeding more leaves the parser Complete.
    parser.feed("POST /a HTTP/1.1\r\nContent-Length: 2\r\n\r\nokGET /b HTTP/1.1\r\n\r\n");
    EXPECT_EQ(parser.state(), State::Complete);
    EXPECT_EQ(parser.request().body, "ok");
    EXPECT_EQ(parser.feed("more"), State::Complete);
}

TEST(MultipartForm, ReadsPartsInOrderWithFileNamesAndTypes) {
    const QByteArray contentType = R"(multipart/form-data; boundary="b0und")";
    // Text before the first delimiter and after the closing one is ignored. The line break in
    // front of a delimiter belongs to the delimiter, so the first body ends at "--b0un" with no
    // trailing CRLF.
    const QByteArray body = "preamble\r\n--b0und\r\n"
                            "Content-Disposition: form-data; name=\"audio\"; filename=\"take 1.wav\"\r\n"
                            "Content-Type: application/octet-stream\r\n\r\n"
                            "RIFF\r\n--b0un\r\n"
                            "--b0und\r\nContent-Disposition: form-data; name=\"mode\"\r\n\r\ndictate\r\n"
                            "--b0und\r\nContent-Disposition: form-data; name=\"empty\"\r\n\r\n\r\n"
                            "--b0und--\r\nepilogue";
    const auto boundary = multipartBoundary(contentType);
    // The quotes around the boundary parameter are removed.
    ASSERT_EQ(boundary, QByteArray("b0und"));
    const auto parts = parseMultipart(body, *boundary);
    ASSERT_TRUE(parts.has_value());
    ASSERT_EQ(parts->size(), 3u);
    EXPECT_EQ(parts->at(0).name, "audio");
    EXPECT_EQ(parts->at(0).fileName, QString("take 1.wav"));
    EXPECT_EQ(parts->at(0).contentType, "application/octet-stream");
    EXPECT_EQ(parts->at(0).body, "RIFF\r\n--b0un");  // a near-delimiter inside the data stays data
    EXPECT_EQ(parts->at(1).name, "mode");
    // A part without a filename has no value here, which keeps plain fields apart from files.
    EXPECT_FALSE(parts->at(1).fileName.has_value());
    EXPECT_EQ(parts->at(1).body, "dictate");
    // An empty field is still a part of its own, with an empty body, and is counted among the
    // three.
    EXPECT_EQ(parts->at(2).body, "");
}

TEST(MultipartForm, RefusesMalformedBodies) {
    // Well formed apart from the missing closing "--b--". The parser then gives no result at all,
    // not even the part it could read.
    const QByteArray part = "--b\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\nx\r\n";
    EXPECT_FALSE(parseMultipart(part, "b").has_value()) << "no closing delimiter";
    EXPECT_FALSE(parseMultipart("--b\r\nX: y\r\n\r\nx\r\n--b--", "b").has_value()) << "no disposition";
    EXPECT_FALSE(parseMultipart("nothing here", "b").has_value()) << "no delimiter";
    EXPECT_FALSE(multipartBoundary("application/json").has_value());
    // The right media type is not enough: without a boundary parameter there is nothing to split
    // on.
    EXPECT_FALSE(multipartBoundary("multipart/form-data").has_value());
}

}  // namespace
}  // namespace orvane::tools
