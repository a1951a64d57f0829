// The host's periphery on its hot paths: a phrase snapshot over a large
// system replacement database (read, sort, cut), and one overlay update
// through the status menu (fields, model, whole menu rebuilt, tray item
// redrawn), which runs at least once a second while the user records.
#include "macos/Runner/status_menu/menu_thumbnail.h"
#include "macos/Runner/phrases/macos_system_phrase_store.h"
#include "macos/Runner/status_menu/macos_status_menu_controller.h"
#include "platform/prefs/recording_preference_store.h"
#include "platform/status_item/linux_status_item.h"
#include "platform/text_replacements/recording_text_replacements.h"
#include "platform/workspace/recording_workspace.h"

#include <QApplication>
#include <QBuffer>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <benchmark/benchmark.h>

#include <random>

namespace {

using namespace orvane;

// Shortcuts in a shuffled order, so the sort has work to do.
void writeReplacementDatabase(const std::filesystem::path& path, int rows) {
    sqlite3* connection = nullptr;
    sqlite3_open(path.c_str(), &connection);
    // Creating the table and opening a transaction happen in one call, so the inserts below all
    // belong to that transaction and SQLite does not commit each row to disk on its own.
    sqlite3_exec(connection,
                 "CREATE TABLE ZTEXTREPLACEMENTENTRY (Z_PK INTEGER PRIMARY KEY, ZWASDELETED INTEGER, ZSHORTCUT VARCHAR, "
                 "ZPHRASE VARCHAR); BEGIN",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(connection, "INSERT INTO ZTEXTREPLACEMENTENTRY (ZWASDELETED, ZSHORTCUT, ZPHRASE) VALUES (?, ?, ?)",
                       -1, &insert, nullptr);
    std::vector<int> order(static_cast<std::size_t>(rows));
    for (int index = 0; index < rows; ++index) order[static_cast<std::size_t>(index)] = index;
    // The seed is fixed, so repeated runs of the same build write the rows in the same order.
    std::shuffle(order.begin(), order.end(), std::mt19937(7));
    for (const int number : order) {
        // Odd numbers get a capital C and even ones a small c, as in Code3 and code4, so an
        // ordering that respects case differs from one that ignores it.
        const std::string shortcut = (number % 2 ? "Code" : "code") + std::to_string(number);
        const std::string phrase = "常用语第" + std::to_string(number) + "条，内容略长一些以接近真实的文本替换";
        // Multiples of 17, zero included, are marked as deleted: 1,177 of 20,000 rows, which
        // leaves 18,823 unmarked.
        sqlite3_bind_int(insert, 1, number % 17 == 0 ? 1 : 0);
        // SQLITE_TRANSIENT makes SQLite take its own copy of the text, and -1 makes it read up to
        // the terminating null.
        sqlite3_bind_text(insert, 2, shortcut.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, phrase.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(insert);
        // A stepped statement must be reset before it can be bound again for the next row.
        sqlite3_reset(insert);
    }
    // The statement has to be finalized first, because sqlite3_close refuses to close a connection
    // that still has one open.
    sqlite3_finalize(insert);
    sqlite3_exec(connection, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(connection);
}

// The rows are written and the store is built before the loop, so only snapshot() is timed. The
// folder is declared first and so removed last, after the store that reads from it is gone.
void phraseSnapshotOf20000Rows(benchmark::State& state) {
    const QTemporaryDir folder;
    const std::filesystem::path database = std::filesystem::path(folder.path().toStdString()) / "TextReplacements.db";
    writeReplacementDatabase(database, 20000);
    prefs::RecordingPreferenceStore preferences;
    text_replacements::RecordingTextReplacements replacements;
    text_replacements::RecordingFileSaving fileSaving;
    host::MacosSystemPhraseStore store({.preferences = preferences, .replacements = replacements, .fileSaving = fileSaving},
                                       database);
    for (auto _ : state) benchmark::DoNotOptimize(store.snapshot());
}
BENCHMARK(phraseSnapshotOf20000Rows)->Unit(benchmark::kMillisecond);

// Returns the encoded PNG, not pixels. One flat colour compresses to very little, but a decoder
// still has to produce the full width by height.
std::vector<std::uint8_t> photo(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkYellow);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return {bytes.begin(), bytes.end()};
}

// A full clipboard submenu: twelve rows, three of them photos.
void statusMenuOverlayUpdate(benchmark::State& state) {
    // These three are declared before the controller so that they outlive it.
    system_info::FixedSystemInfo systemInfo;
    systemInfo.bundleIdentity.shortVersion = "1.4.2";
    status_item::LinuxSymbolImages symbols;
    workspace::RecordingWorkspace workspace;
    host::MacosStatusMenuController controller(
        {.statusItem = std::make_unique<status_item::LinuxStatusItem>(),
         .symbols = symbols,
         .systemInfo = systemInfo,
         .workspace = workspace,
         .terminate = [] {},
         .decodeThumbnail = [](const auto& data, QSize square) { return host::decodeMenuThumbnail(data, square); }});
    std::vector<host::MacosCloudClipboardItem> items;
    for (std::int64_t id = 0; id < 12; ++id) {
        // Ids 0, 4 and 8 become images and the other nine become texts.
        if (id % 4 == 0) {
            items.push_back({.id = id, .kind = host::MacosCloudClipboardItem::Kind::image, .imageData = photo(1600, 1200)});
        } else {
            items.push_back({.id = id, .text = "剪切板里的一段文字，编号 " + std::to_string(id)});
        }
    }
    // The list is handed over once, before timing; the loop sends overlay updates only.
    controller.updateCloudClipboard({.kind = host::MacosCloudClipboardState::Kind::ready}, items);
    std::int64_t seconds = 0;
    for (auto _ : state) {
        // The seconds grow with every iteration, so no update equals the one before it.
        const channels::ValueMap update{{"visible", true}, {"state", "recording"}, {"title", "正在听写"},
                                        {"subtitle", "正在聆听…"}, {"seconds", seconds++}};
        benchmark::DoNotOptimize(controller.update(&update));
    }
}
BENCHMARK(statusMenuOverlayUpdate)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Qt chooses its platform plugin when the application object is built, so this must come
    // first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
