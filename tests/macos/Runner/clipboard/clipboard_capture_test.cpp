// Capture on the fake pasteboard: what is read, in what order, and what
// comes out, once per change.
#include "macos/Runner/clipboard/macos_cloud_clipboard_capture.h"

#include "base/manual_main_thread_poster.h"
#include "platform/pasteboard/fake_pasteboard_capture_reader.h"
#include "tests/macos/Runner/clipboard/clipboard_images.h"
#include "tests/macos/Runner/clipboard/clipboard_test_items.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace orvane::host {
namespace {

using pasteboard::FakePasteboardCaptureReader;
using Reader = pasteboard::PasteboardCaptureReader;
using Copy = FakePasteboardCaptureReader::Copy;
using Upload = MacosCloudClipboardUpload;
using testing::Bytes;

using testing::kFamily;

Bytes bytes(std::string_view text) { return FakePasteboardCaptureReader::bytesOf(text); }

// Keeps handed-over tasks until the test runs them.
class QueuedWorker final : public ImagePreparationWorker {
public:
    void run(Task task) override { tasks_.push_back(std::move(task)); }
    // The list is emptied before the tasks run, so a task that hands over another one does not
    // change the vector being walked. The new task waits for the next runAll.
    void runAll() {
        for (Task& task : std::exchange(tasks_, {})) task();
    }

private:
    std::vector<Task> tasks_;
};

// An empty upload can mean "not finished yet" or "finished with nothing". The calls count tells
// them apart, and it also shows a completion that ran twice.
struct Outcome {
    int calls = 0;
    bool beforeReturn = false;
    std::optional<Upload> upload;
};

// Joins a capture to a fake pasteboard and a main thread that the test pumps by hand. The worker
// is passed in by the test and has to outlive the harness.
class CaptureHarness {
public:
    explicit CaptureHarness(ImagePreparationWorker& worker, std::shared_ptr<const JpegEncoder> encoder)
        : capture_(std::make_unique<MacosCloudClipboardCapture>(MacosCloudClipboardCapture::Collaborators{
              contents.pasteboard(), contents, mainThread, worker, std::move(encoder)})) {}

    // Starts a capture; the outcome fills in as the completion runs.
    std::shared_ptr<Outcome> start() {
        auto outcome = std::make_shared<Outcome>();
        capture_->captureChangedPasteboard(observed, [outcome](std::optional<Upload> upload) {
            ++outcome->calls;
            outcome->upload = std::move(upload);
        });
        // Read straight after the call returns, so it is true only if the completion has already
        // run, once, inside the call.
        outcome->beforeReturn = outcome->calls == 1;
        return outcome;
    }

    // Drops the capture alone. The pasteboard and the main thread stay, so work still under way
    // can be followed to its end.
    void destroyCapture() { capture_.reset(); }

    FakePasteboardCaptureReader contents;
    base::ManualMainThreadPoster mainThread;
    // Handed to each capture and expected to equal the pasteboard's change count afterwards.
    // Keeping it between captures is what lets a repeated capture recognise a state it has already
    // handled.
    std::int64_t observed = -1;

private:
    // Declared last, so it is built after the members it is given and destroyed before them.
    // Moving it up would hand the capture members that are not yet constructed.
    std::unique_ptr<MacosCloudClipboardCapture> capture_;
};

class CaptureTest : public ::testing::Test {
protected:
    // The worker has to run before the main thread is pumped, because an image result is posted
    // there only once its task has finished. For text the outcome is already complete after start,
    // and the two later steps have nothing to do for it.
    Outcome captureNow() {
        const std::shared_ptr<Outcome> outcome = harness.start();
        worker.runAll();
        harness.mainThread.pump();
        return *outcome;
    }

    std::string fileUrl(const QString& name) {
        // Full encoding turns the blank at the end of "photo.HEIC " into %20, so the URL still
        // names the same file.
        return QUrl::fromLocalFile(folder.filePath(name)).toString(QUrl::FullyEncoded).toStdString();
    }
    std::string writeFile(const QString& name, const Bytes& contents) {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The file is flushed and closed when it goes out of scope on return, so the content is on
        // disk before a capture looks for it.
        file.write(reinterpret_cast<const char*>(contents.data()), static_cast<qint64>(contents.size()));
        return fileUrl(name);
    }

    // Declared before the harness, which is built with a reference to it.
    QueuedWorker worker;
    CaptureHarness harness{worker, std::make_shared<QtJpegEncoder>()};
    QTemporaryDir folder;
};

const Bytes& smallPng() {
    // Encoded once and then shared, so that the bytes put on the pasteboard and the bytes expected
    // back are the same.
    static const Bytes png = testing::encoded(testing::photograph(60, 40, 1), "png");
    return png;
}

const Bytes& otherPng() {
    static const Bytes png = testing::encoded(testing::photograph(60, 40, 2), "png");
    return png;
}

// Turns an outcome into one string for comparing and for failure messages. The size of an image
// comes last, so a prefix check can leave it out.
std::string describe(const std::optional<Upload>& upload) {
    if (!upload) return "nothing";
    if (const auto* text = upload->asText()) return "text " + text->text;
    return "image " + upload->asImage()->mimeType + " " + std::to_string(upload->asImage()->data.size());
}

TEST_F(CaptureTest, PicksAnImageSourceElseTextOncePerChange) {
    // The name tests both capitals and a trailing blank in the extension. If no HEIC data can be
    // made, the file is written empty and the HEIC case fails, since an empty file is skipped.
    const std::string heicFile = writeFile(QStringLiteral("photo.HEIC "), testing::heic(testing::photograph(90, 60, 3)).value_or(Bytes{}));
    const std::string textFile = writeFile(QStringLiteral("notes.txt"), bytes("not an image"));
    const std::string pngFile = writeFile(QStringLiteral("shot.png"), smallPng());
    const std::string emptyFile = writeFile(QStringLiteral("empty.png"), Bytes{});
    const std::string missingFile = fileUrl(QStringLiteral("gone.png"));
    QDir(folder.path()).mkdir(QStringLiteral("folder.png"));
    // The name passes as a PNG by its extension, so the folder has to be turned down for being no
    // regular file.
    const std::string folderUrl = fileUrl(QStringLiteral("folder.png")) + "/";
    const std::string webUrl = "https://example.com/picture.png";
    const Bytes pngBytes = smallPng();
    const std::string pngSize = std::to_string(pngBytes.size());

    // The expected text is a prefix of what describe returns. PNG data is passed on unchanged, so
    // its size can be given exactly; for images converted to JPEG the size is left out.
    struct Case {
        const char* name;
        Copy copy;
        std::string expected;
    };
    // The cases show the order of preference: image files, then image data, then the image object,
    // then text. An unusable file is passed over for the next source, but image data that is
    // present and cannot be decoded ends the capture with nothing, even when text is there too.
    const std::vector<Case> cases{
        {"text trimmed", {.types = {{"public.utf8-plain-text", bytes(" \n hello\t\r\n")}}}, "text hello"},
        {"blank text", {.types = {{"public.utf8-plain-text", bytes(" \n\t ")}}}, "nothing"},
        {"no content", {}, "nothing"},
        {"png data wins over text",
         {.types = {{"public.png", pngBytes}, {"public.utf8-plain-text", bytes("words")}}}, "image image/png " + pngSize},
        {"undecodable image data gives nothing, not the text",
         {.types = {{"public.jpeg", bytes("garbage")}, {"public.utf8-plain-text", bytes("words")}}}, "nothing"},
        {"empty png data counts as absent",
         {.types = {{"public.png", {}}, {"public.tiff", testing::encoded(testing::photograph(30, 20, 4), "tiff")}}},
         "image image/jpeg"},
        {"image object last", {.types = {{"public.png", {}}}, .imageObjectTiff = testing::encoded(testing::photograph(30, 20, 4), "tiff")},
         "image image/jpeg"},
        {"HEIC file in capitals with a blank", {.fileUrls = {heicFile}}, "image image/jpeg"},
        {"text file skipped for the image data",
         {.types = {{"public.png", pngBytes}}, .fileUrls = {textFile}}, "image image/png " + pngSize},
        {"folder with the png extension skipped",
         {.types = {{"public.utf8-plain-text", bytes("words")}}, .fileUrls = {folderUrl}}, "text words"},
        {"missing and empty files skipped for the next one",
         {.fileUrls = {missingFile, emptyFile, webUrl, pngFile}}, "image image/png " + pngSize},
        {"file-URL string when no URL objects", {.types = {{"public.file-url", bytes(pngFile)}}},
         "image image/png " + pngSize},
        {"file-URL string that is no file URL",
         {.types = {{"public.file-url", bytes(webUrl)}, {"public.utf8-plain-text", bytes("words")}}}, "text words"},
    };
    for (const Case& test : cases) {
        // All cases share one harness, so each new copy has to count as a change against the count
        // kept from the case before.
        harness.contents.simulateExternalCopy(test.copy);
        const Outcome outcome = captureNow();
        EXPECT_EQ(outcome.calls, 1) << test.name;
        EXPECT_TRUE(describe(outcome.upload).starts_with(test.expected))
            << test.name << ": " << describe(outcome.upload);
        EXPECT_EQ(harness.observed, harness.contents.pasteboard().changeCount()) << test.name;
        // The same state again: nothing, and nothing read.
        harness.contents.clearReadLog();
        // The change count now equals the observed one, so the completion has to run within the
        // call, with nothing, and without a single read in the log.
        const Outcome again = captureNow();
        EXPECT_EQ(again.calls, 1) << test.name;
        EXPECT_TRUE(again.beforeReturn) << test.name;
        EXPECT_FALSE(again.upload) << test.name;
        EXPECT_TRUE(harness.contents.readLog().empty()) << test.name;
    }
}

TEST_F(CaptureTest, CompletesAtOnceForTextAndLaterForAnImage) {
    harness.contents.simulateExternalCopy({.types = {{"public.utf8-plain-text", bytes("hi")}}});
    // Neither the worker nor the main thread has been run at this point, so text must have
    // completed inside the call itself.
    EXPECT_TRUE(harness.start()->beforeReturn);

    harness.contents.simulateExternalCopy({.types = {{"public.png", smallPng()}}});
    const std::shared_ptr<Outcome> image = harness.start();
    // The image task is queued and has not run. Its result then takes two more steps, the worker
    // and the main thread, and the completion must wait for the second.
    EXPECT_EQ(image->calls, 0);
    worker.runAll();
    EXPECT_EQ(image->calls, 0);  // only on the main thread's turn
    harness.mainThread.pump();
    EXPECT_EQ(image->calls, 1);
    // The upload has to hold the very bytes that were copied, which shows that this small PNG is
    // not encoded again.
    EXPECT_EQ(image->upload, Upload::image(smallPng(), "image/png"));
}

TEST_F(CaptureTest, MarkedContentIsNeverUploadedAndItsCountIsKept) {
    struct Case {
        const char* name;
        Copy copy;
    };
    const std::vector<Case> cases{
        {"host's own copy", {.types = {{"com.plaxon.revazodozidir.cloud-clipboard-item", bytes("")},
                                       {"public.utf8-plain-text", bytes("copied back")}}}},
        {"concealed", {.types = {{"org.nspasteboard.ConcealedType", {}}, {"public.utf8-plain-text", bytes("hunter2")}}}},
        {"transient: the dictated text",
         {.types = {{"org.nspasteboard.TransientType", {}}, {"public.utf8-plain-text", bytes("口述的文字")}}}},
        {"auto-generated",
         {.types = {{"org.nspasteboard.AutoGeneratedType", bytes("1")}, {"public.png", otherPng()}}}},
    };
    for (const Case& test : cases) {
        harness.contents.simulateExternalCopy(test.copy);
        harness.contents.clearReadLog();
        const Outcome outcome = captureNow();
        EXPECT_EQ(outcome.calls, 1) << test.name;
        EXPECT_FALSE(outcome.upload) << test.name;
        EXPECT_EQ(harness.observed, harness.contents.pasteboard().changeCount()) << test.name;
        // Only the lookups for markers may appear in the log. Reading the text or the image and
        // then throwing it away would fail here, although the outcome would look the same.
        for (const std::string& read : harness.contents.readLog()) {
            EXPECT_TRUE(read.starts_with("string com.plaxon") || read.starts_with("hasType")) << test.name << ": " << read;
        }
        harness.contents.clearReadLog();
        // The count was kept although nothing was uploaded, so marked content is not examined
        // again until the next change.
        EXPECT_FALSE(captureNow().upload) << test.name;
        EXPECT_TRUE(harness.contents.readLog().empty()) << test.name;
    }
}

TEST_F(CaptureTest, CutsTextAtFourThousandUserPerceivedCharacters) {
    const std::string a3999(3999, 'a');
    struct Case {
        const char* name;
        std::string text;
        std::string expected;
    };
    // The limit counts characters as a reader sees them, not bytes or code points. With 3999
    // letters in front, "e" and its two combining marks together are the 4000th character and stay
    // whole, while the "d" after them is dropped. Blanks are trimmed before counting: the last
    // case has 4005 characters as copied and keeps all 4000 of its Chinese ones.
    const std::vector<Case> cases{
        {"5000 letters", std::string(5000, 'b'), std::string(4000, 'b')},
        {"emoji sequence as 4000th", a3999 + kFamily + std::string(1000, 'c'), a3999 + kFamily},
        {"combining mark at the cut", a3999 + "e\xCC\x81\xCC\xA7" + "d", a3999 + "e\xCC\x81\xCC\xA7"},
        {"4000 Chinese kept", testing::repeated("字", 4000), testing::repeated("字", 4000)},
        {"4001 Chinese cut", testing::repeated("字", 4001), testing::repeated("字", 4000)},
        {"blanks around do not count", "  \n" + testing::repeated("字", 4000) + "\n ", testing::repeated("字", 4000)},
    };
    for (const Case& test : cases) {
        harness.contents.simulateExternalCopy({.types = {{"public.utf8-plain-text", bytes(test.text)}}});
        const Outcome outcome = captureNow();
        // An assertion that ends the test, because the next line dereferences both the upload and
        // its text.
        ASSERT_TRUE(outcome.upload && outcome.upload->asText()) << test.name;
        EXPECT_EQ(outcome.upload->asText()->text, test.expected) << test.name;
    }
}

TEST_F(CaptureTest, SkipsHugeFilesAndFifosWithoutReadingOrWaiting) {
    const QString big = folder.filePath(QStringLiteral("big.png"));
    {
        QFile file(big);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(70'000'000));  // sparse: takes no disk
    }
    const QString fifo = folder.filePath(QStringLiteral("pipe.png"));
    // Opening a FIFO for reading normally blocks until someone opens it for writing, and nobody
    // does so here. The .png name makes it look like an image source.
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    // Both files come before the text in preference, so the text can be the outcome only if both
    // were turned down.
    harness.contents.simulateExternalCopy(
        {.types = {{"public.utf8-plain-text", bytes("fallback text")}},
         .fileUrls = {fileUrl(QStringLiteral("pipe.png")), fileUrl(QStringLiteral("big.png"))}});
    // A capture stuck opening the FIFO would wait for a writer for ever; after
    // a while the watchdog becomes that writer, and the test fails instead of hanging.
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    bool hadToUnblock = false;
    std::thread watchdog([&] {
        std::unique_lock lock(mutex);
        // Wakes every three seconds until done is set. The loop repeats because a capture may open
        // the FIFO more than once, or only after the first check.
        while (!finished.wait_for(lock, std::chrono::seconds(3), [&] { return done; })) {
            // A non-blocking open for writing fails while nobody has the FIFO open for reading. A
            // valid descriptor therefore means that the capture is reading from it or stuck
            // opening it.
            const int writer = ::open(fifo.toLocal8Bit().constData(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0) {
                hadToUnblock = true;
                ::close(writer);
            }
        }
    });
    const Outcome outcome = captureNow();
    {
        // Set under the mutex, so the change cannot fall between the watchdog's check and its
        // going to sleep, where the notification would be missed.
        const std::lock_guard lock(mutex);
        done = true;
    }
    finished.notify_all();
    // The thread uses locals by reference, so it must end before they do. Joining also makes it
    // correct to read hadToUnblock without the lock.
    watchdog.join();
    EXPECT_FALSE(hadToUnblock);
    EXPECT_EQ(describe(outcome.upload), "text fallback text");
}

TEST_F(CaptureTest, SecurityScopedAccessEndsOnlyWhenItBegan) {
    // Empty on purpose: access to it begins, the file proves unusable, and the access has to be
    // ended before the next file is tried.
    const std::string scoped = writeFile(QStringLiteral("scoped.txt.png"), Bytes{});
    const std::string png = writeFile(QStringLiteral("shot.png"), smallPng());
    harness.contents.simulateExternalCopy({.fileUrls = {scoped, png}, .securityScopedUrls = {scoped}});
    harness.contents.clearReadLog();
    ASSERT_TRUE(captureNow().upload);
    std::vector<std::string> accesses;
    for (const std::string& read : harness.contents.readLog()) {
        if (read.find("Access") != std::string::npos) accesses.push_back(read);
    }
    // Only the first URL is registered as security scoped. For the second one beginning access is
    // tried without success, so no matching end may follow.
    EXPECT_EQ(accesses, (std::vector<std::string>{"beginAccess " + scoped, "endAccess " + scoped, "beginAccess " + png}));
}

TEST(ImageMimeType, ByTrimmedLowerCasedExtension) {
    // HEIC, HEIF and BMP are grouped under the TIFF type. The whole extension has to match once
    // trimmed and lower-cased, so "pngx" gives no type although it starts with "png".
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases{
        {"jpg", "image/jpeg"}, {"JPEG", "image/jpeg"}, {" jfif\n", "image/jpeg"}, {"png", "image/png"},
        {"GIF", "image/gif"},  {"webp", "image/webp"}, {"tif", "image/tiff"},     {"TIFF", "image/tiff"},
        {"HEIC ", "image/tiff"}, {"heif", "image/tiff"}, {"bmp", "image/tiff"},   {"txt", std::nullopt},
        {"", std::nullopt},    {"pngx", std::nullopt},
    };
    for (const auto& [extension, mimeType] : cases) EXPECT_EQ(imageMimeType(extension), mimeType) << extension;
}

// Encodes like Qt, noting the thread and, when asked, waiting to be let go.
class ObservedEncoder final : public JpegEncoder {
public:
    // Reports that it has started and then waits until released. Waiting gives up the mutex, so
    // waitUntilStarted and release can get in meanwhile; if release was called beforehand,
    // encoding goes on at once.
    std::optional<Bytes> encode(const QImage& image, double quality) const override {
        std::unique_lock lock(mutex_);
        thread_ = std::this_thread::get_id();
        started_ = true;
        changed_.notify_all();
        changed_.wait(lock, [this] { return released_; });
        return QtJpegEncoder().encode(image, quality);
    }
    // The flag stays set, so this returns at once when encoding began before the call.
    void waitUntilStarted() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return started_; });
    }
    void release() {
        const std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }
    std::thread::id thread() const {
        const std::lock_guard lock(mutex_);
        return thread_;
    }

private:
    // Mutable because encode is const in the interface but still has to lock, signal and note its
    // thread.
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    mutable std::thread::id thread_;
    mutable bool started_ = false;
    bool released_ = false;
};

TEST(CaptureCompression, RunsOffTheMainThreadAndCompletesOnIt) {
    ThreadPoolImagePreparationWorker worker;
    auto encoder = std::make_shared<ObservedEncoder>();
    // Released in advance, so the encoder does not wait and waitUntilIdle below can return.
    encoder->release();
    CaptureHarness harness(worker, encoder);
    harness.contents.simulateExternalCopy({.types = {{"public.jpeg", testing::encoded(testing::photograph(80, 60, 5), "jpeg")}}});
    std::thread::id completionThread;
    std::int64_t observed = -1;
    // A second capture on the harness's parts, used in place of the harness's own so that the
    // completion can note its thread.
    MacosCloudClipboardCapture capture({harness.contents.pasteboard(), harness.contents, harness.mainThread, worker, encoder});
    int calls = 0;
    capture.captureChangedPasteboard(observed, [&](std::optional<Upload> upload) {
        ++calls;
        completionThread = std::this_thread::get_id();
        EXPECT_TRUE(upload && upload->asImage());
    });
    // Waits until compression is over. Without this, zero calls could merely mean that the worker
    // was still busy.
    worker.waitUntilIdle();
    EXPECT_EQ(calls, 0);
    // The posted completion runs on the thread that pumps, which is this one, so the comparison of
    // thread ids below can stand for the main thread.
    harness.mainThread.pump();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(completionThread, std::this_thread::get_id());
    EXPECT_NE(encoder->thread(), std::this_thread::get_id());
}

TEST(CaptureCompression, OwnerGoneDuringCompressionGetsNothing) {
    ThreadPoolImagePreparationWorker worker;
    auto encoder = std::make_shared<ObservedEncoder>();
    CaptureHarness harness(worker, encoder);
    harness.contents.simulateExternalCopy({.types = {{"public.jpeg", testing::encoded(testing::photograph(80, 60, 6), "jpeg")}}});
    const std::shared_ptr<Outcome> outcome = harness.start();
    // Makes sure the capture is destroyed in the middle of compression and not before the task has
    // begun.
    encoder->waitUntilStarted();
    harness.destroyCapture();
    // Released only after the capture is gone. The worker then finishes and posts its result, so
    // the pump below has exactly one task to run.
    encoder->release();
    worker.waitUntilIdle();
    EXPECT_EQ(harness.mainThread.pump(), 1u);  // the hop ran, and dropped the result
    EXPECT_EQ(outcome->calls, 0);
}

}  // namespace
}  // namespace orvane::host
