// The capture's reads of the X clipboard while another process owns it.
#include "platform/pasteboard/linux_pasteboard.h"
#include "platform/pasteboard/linux_pasteboard_capture_reader.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace orvane::pasteboard {
namespace {

using Reader = PasteboardCaptureReader;

// Another application that copied something; its copy lasts as long as it does.
class ClipboardOwner {
public:
    ClipboardOwner(const QTemporaryDir& folder, const std::vector<std::pair<QString, QByteArray>>& formats) {
        QStringList arguments;
        for (std::size_t index = 0; index < formats.size(); ++index) {
            // serial_ goes up once per file and is shared by all owners, so names do not repeat in
            // the folder: two formats give format-1-0 and format-2-1, and the next owner starts at
            // format-3-0.
            const QString path = folder.filePath(QStringLiteral("format-%1-%2").arg(++serial_).arg(index));
            // Closed by its destructor at the end of each pass, so the bytes are written out
            // before the owner process opens the file.
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(formats[index].second);
            // The owner splits at the last '=', so a type such as text/plain;charset=utf-8 stays
            // whole as long as the path has no '=' itself.
            arguments << formats[index].first + u'=' + path;
        }
        process_.start(QStringLiteral(ORVANE_CLIPBOARD_OWNER), arguments);
        EXPECT_TRUE(process_.waitForReadyRead(10'000)) << process_.readAllStandardError().toStdString();
        // The owner prints this line after setting the clipboard, so a finished constructor means
        // the copy has been made.
        EXPECT_EQ(process_.readLine().trimmed(), QByteArrayLiteral("ready"));
    }
    ~ClipboardOwner() {
        // The end of stdin makes the owner quit by itself; kill() is for one that has not left
        // after five seconds.
        process_.closeWriteChannel();
        if (!process_.waitForFinished(5'000)) process_.kill();
    }

private:
    static inline int serial_ = 0;
    QProcess process_;
};

QByteArray pngOf(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkYellow);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    return png;
}

std::vector<std::uint8_t> bytesOf(const QByteArray& data) { return {data.begin(), data.end()}; }

class X11ClipboardTest : public ::testing::Test {
protected:
    // The last owner's exit empties the clipboard; let that report reach
    // this test's pasteboard, not the next test's.
    void TearDown() override { QTest::qWait(200); }

    // Another process copies; waits until this one has seen the change.
    std::unique_ptr<ClipboardOwner> copy(const std::vector<std::pair<QString, QByteArray>>& formats) {
        // Read before the owner starts, so its change cannot slip in unnoticed. The waits below
        // run the event loop, through which this process hears of the change, and the count must
        // rise by exactly one even for a copy with several formats.
        const std::int64_t before = pasteboard.changeCount();
        auto owner = std::make_unique<ClipboardOwner>(folder, formats);
        EXPECT_TRUE(QTest::qWaitFor([&] { return pasteboard.changeCount() != before; }, 5'000));
        QTest::qWait(100);  // a second report would arrive by now
        EXPECT_EQ(pasteboard.changeCount(), before + 1);
        return owner;
    }

    QTemporaryDir folder;
    LinuxPasteboard pasteboard;
    LinuxPasteboardCaptureReader reader;
};

TEST_F(X11ClipboardTest, ReadsAnotherProcesssCopies) {
    // The two texts differ, so the answer shows which format was read: the UTF-8 one wins over
    // plain text/plain.
    auto owner = copy({{QStringLiteral("text/plain;charset=utf-8"), QByteArrayLiteral("你好 world")},
                       {QStringLiteral("text/plain"), QByteArrayLiteral("hello world")}});
    EXPECT_EQ(reader.stringForType(Reader::kStringType), "你好 world");
    EXPECT_FALSE(reader.hasType(Reader::kConcealedType));
    EXPECT_FALSE(reader.dataForType(Reader::kPngType));
    EXPECT_TRUE(reader.fileUrls().empty());
    EXPECT_FALSE(reader.imageObjectTiff());

    const QByteArray png = pngOf(QSize(24, 16));
    auto pngOwner = copy({{QStringLiteral("image/png"), png}});
    owner.reset();  // the earlier owner leaving changes nothing: it no longer owns the clipboard
    EXPECT_EQ(reader.dataForType(Reader::kPngType), bytesOf(png));
    EXPECT_FALSE(reader.dataForType(Reader::kJpegType));
    EXPECT_FALSE(reader.stringForType(Reader::kStringType));
    // The clipboard offers PNG alone, so the TIFF has to be made from that picture; decoding it
    // back checks the size.
    const auto tiff = reader.imageObjectTiff();
    ASSERT_TRUE(tiff);
    EXPECT_EQ(QImage::fromData(QByteArray(reinterpret_cast<const char*>(tiff->data()),
                                          static_cast<qsizetype>(tiff->size())),
                               "tiff")
                  .size(),
              QSize(24, 16));

    const QByteArray first = QUrl::fromLocalFile(folder.filePath(QStringLiteral("a b.png"))).toEncoded();
    const QByteArray second = QUrl::fromLocalFile(QStringLiteral("/tmp/shot.heic")).toEncoded();
    // Three URLs, of which the https one must be left out. The file URLs come back in order and in
    // their encoded form, the space in the first as %20. The test creates neither file, so the
    // text is all that counts.
    auto urlOwner = copy({{QStringLiteral("text/uri-list"),
                           first + "\r\nhttps://example.com/x.png\r\n" + second + "\r\n"}});
    pngOwner.reset();
    EXPECT_EQ(reader.fileUrls(), (std::vector<std::string>{first.toStdString(), second.toStdString()}));
    EXPECT_FALSE(reader.stringForType(Reader::kFileUrlType));
    EXPECT_FALSE(reader.beginSecurityScopedAccess(first.toStdString()));
}

TEST_F(X11ClipboardTest, ReadsMarkersWhateverTheirData) {
    auto secret = copy({{QStringLiteral("text/plain"), QByteArrayLiteral("hunter2")},
                        {QStringLiteral("x-kde-passwordManagerHint"), QByteArrayLiteral("secret")}});
    // This marker depends on its value: "secret" conceals, while "public" at the end of the test
    // does not. The nspasteboard markers count by being present, even with empty data.
    EXPECT_TRUE(reader.hasType(Reader::kConcealedType));
    EXPECT_FALSE(reader.hasType(Reader::kTransientType));

    auto transient = copy({{QStringLiteral("text/plain"), QByteArrayLiteral("dictated")},
                           {QStringLiteral("application/x-org.nspasteboard.TransientType"), QByteArray()}});
    secret.reset();
    EXPECT_TRUE(reader.hasType(Reader::kTransientType));
    // The hint belonged to the previous copy and must not linger.
    EXPECT_FALSE(reader.hasType(Reader::kConcealedType));
    EXPECT_FALSE(reader.hasType(Reader::kAutoGeneratedType));

    auto marked = copy({{QStringLiteral("text/plain"), QByteArrayLiteral("copied back")},
                        {QStringLiteral("application/x-com.plaxon.revazodozidir.cloud-clipboard-item"),
                         QByteArrayLiteral("1")},
                        {QStringLiteral("application/x-org.nspasteboard.AutoGeneratedType"), QByteArray()}});
    transient.reset();
    // The type is asked for by its bare name, while the clipboard carries it with application/x-
    // in front.
    EXPECT_EQ(reader.stringForType("com.plaxon.revazodozidir.cloud-clipboard-item"), "1");
    EXPECT_TRUE(reader.hasType(Reader::kAutoGeneratedType));
    // Any other hint is not a secret.
    auto hint = copy({{QStringLiteral("text/plain"), QByteArrayLiteral("visible")},
                      {QStringLiteral("x-kde-passwordManagerHint"), QByteArrayLiteral("public")}});
    marked.reset();
    EXPECT_FALSE(reader.hasType(Reader::kConcealedType));
}

}  // namespace
}  // namespace orvane::pasteboard
