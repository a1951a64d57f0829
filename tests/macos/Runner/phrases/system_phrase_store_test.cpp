// The phrase store as the library sees it: "getSystemPhrases" and
// "addSystemPhrase" over the input-method channel, with a real database
// fixture, the global list in the recording preference store, and the
// spell checker, save panel and file manager scripted.
#include "macos/Runner/phrases/macos_system_phrase_store.h"

#include "base/atomic_file.h"
#include "tests/macos/Runner/host_fixture.h"
#include "tests/support/test_environment.h"
#include "platform/text_replacements/recording_text_replacements.h"

#include <QXmlStreamReader>

#include <sqlite3.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace orvane::host::testing {
namespace {

using channels::Value;
using channels::ValueList;
using channels::ValueMap;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Tests the phrase store through the bridge, with requests and answers passing over the channel as
// maps. Reading prefers the SQLite database, then the list in the global preferences, then the
// spell checker, and uses one source without merging. Adding depends on the same choice: with a
// database the phrase is exported to a file through the save panel, without one it is appended to
// the preference list. The helpers write database fixtures, build expected entries and list items,
// and parse the exported file.
constexpr std::string_view kDomain = MacosSystemPhraseStore::kGlobalDomain;
constexpr std::string_view kKey = MacosSystemPhraseStore::kPreferenceKey;
// The one message for a database that exists but cannot be read, shared by reading and adding.
constexpr const char* kUnreadable = "暂时无法读取系统短语，请稍后刷新";

// One row of ZTEXTREPLACEMENTENTRY; nothing stands for NULL.
struct Row {
    std::optional<std::string> shortcut;
    std::optional<std::string> phrase;
    // Zero by default. An empty optional becomes NULL, which the store treats as not deleted.
    std::optional<int> deleted = 0;
};

// Lets unique_ptr close the connection at the end of a scope, also when a test leaves early
// through a fatal assertion.
struct SqliteCloser {
    void operator()(sqlite3* connection) const { sqlite3_close(connection); }
};
using Connection = std::unique_ptr<sqlite3, SqliteCloser>;

// Creates the file when it does not exist. The handle is wrapped whatever sqlite3_open returns,
// because SQLite can hand out a handle that needs closing even when opening fails.
Connection openReadWrite(const std::filesystem::path& path) {
    sqlite3* connection = nullptr;
    sqlite3_open(path.c_str(), &connection);
    return Connection(connection);
}

// Returns void because ASSERT_EQ leaves the function with a plain return. A failure ends this
// helper and marks the test as failed, but the caller goes on.
void execute(sqlite3* connection, const char* sql) {
    char* error = nullptr;
    ASSERT_EQ(sqlite3_exec(connection, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
}

void bindOptionalText(sqlite3_stmt* statement, int index, const std::optional<std::string>& text) {
    if (text) {
        // SQLITE_TRANSIENT makes SQLite copy the text at once, so the binding does not depend on
        // how long the string lives. The length of -1 means up to the terminating zero.
        sqlite3_bind_text(statement, index, text->c_str(), -1, SQLITE_TRANSIENT);
    } else {
        sqlite3_bind_null(statement, index);
    }
}

// The system's table as it is read: more columns than the query uses.
void writeDatabase(const std::filesystem::path& path, const std::vector<Row>& rows) {
    // Tests rewrite the database several times, and CREATE TABLE would fail on a file that already
    // has the table.
    std::filesystem::remove(path);
    const Connection connection = openReadWrite(path);
    execute(connection.get(),
            "CREATE TABLE ZTEXTREPLACEMENTENTRY (Z_PK INTEGER PRIMARY KEY, ZWASDELETED INTEGER, "
            "ZSHORTCUT VARCHAR, ZPHRASE VARCHAR, ZTIMESTAMP TIMESTAMP)");
    // One transaction around all rows spares a separate commit for each insert, which matters for
    // the fixture with 150 rows.
    execute(connection.get(), "BEGIN");
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(connection.get(),
                       "INSERT INTO ZTEXTREPLACEMENTENTRY (ZWASDELETED, ZSHORTCUT, ZPHRASE) VALUES (?, ?, ?)", -1,
                       &insert, nullptr);
    for (const Row& row : rows) {
        // Resetting a statement keeps its old bindings, so NULL has to be bound explicitly.
        // Otherwise a row without a value would inherit the one from the row before.
        if (row.deleted) {
            sqlite3_bind_int(insert, 1, *row.deleted);
        } else {
            sqlite3_bind_null(insert, 1);
        }
        bindOptionalText(insert, 2, row.shortcut);
        bindOptionalText(insert, 3, row.phrase);
        sqlite3_step(insert);
        // A statement that has been stepped must be reset before new values can be bound to it.
        sqlite3_reset(insert);
    }
    // Has to come before the connection closes at the end of the scope: sqlite3_close refuses
    // while a statement is still open.
    sqlite3_finalize(insert);
    execute(connection.get(), "COMMIT");
}

// Takes the text first and the code second, the reverse of Row, which begins with the shortcut.
ValueMap entry(std::string text, std::string code) { return {{"text", std::move(text)}, {"code", std::move(code)}}; }

// An empty "on" leaves the key out altogether, which is not the same as false. The value may be a
// boolean or a number, as both forms occur in the tests.
prefs::Value listItem(std::optional<prefs::Value> on, std::string replace, std::string with) {
    prefs::Dictionary item{{"replace", std::move(replace)}, {"with", std::move(with)}};
    if (on) item.emplace("on", std::move(*on));
    return item;
}

// The export read back: the root array's dictionaries, each key to its string.
struct ParsedPropertyList {
    // Stays false until the reader has reached the end of the document without an error.
    bool wellFormed = false;
    std::vector<std::map<std::string, std::string>> dictionaries;
};

// Walks the XML once and pairs each string with the key read just before it. Every dict element
// starts a new map, and strings go into the latest one.
ParsedPropertyList parsePropertyList(const std::string& xml) {
    ParsedPropertyList parsed;
    QXmlStreamReader reader(QByteArray::fromStdString(xml));
    std::string pendingKey;
    std::vector<std::string> path;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            const std::string name = reader.name().toString().toStdString();
            path.push_back(name);
            if (name == "dict") parsed.dictionaries.emplace_back();
            // readElementText() moves past the text to the element's end tag, so the loop does not
            // see that end. The name pushed above is therefore removed here, and the same holds
            // for strings below.
            if (name == "key") pendingKey = reader.readElementText().toStdString(), path.pop_back();
            else if (name == "string") parsed.dictionaries.back()[pendingKey] = reader.readElementText().toStdString(), path.pop_back();
        } else if (reader.isEndElement()) {
            path.pop_back();
        }
    }
    // The reader also stops at an error, so reaching the end of the loop does not by itself mean
    // that the XML was well formed.
    parsed.wellFormed = !reader.hasError();
    return parsed;
}

// Puts a real phrase store behind the bridge while its preferences, spell checker and save panel
// are scripted. The database path is set but no file is written, so each test starts without a
// database.
class SystemPhraseStoreTest : public HostFixture {
protected:
    SystemPhraseStoreTest() {
        // A folder named after the running test keeps the tests apart, and clearing it removes
        // what an earlier run left.
        folder = orvane::testing::testHome() /
                 ("phrases-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        database = folder / "TextReplacements.db";
        HostComponents parts = components.make();
        // The store must be swapped in before the parts are moved into the bridge, which is the
        // object that answers the requests.
        parts.systemPhraseStore = std::make_unique<MacosSystemPhraseStore>(
            MacosSystemPhraseStore::Services{
                .preferences = preferences, .replacements = replacements, .fileSaving = fileSaving},
            database);
        bridge = std::make_unique<MacosIntegrationBridge>(link.host(), platform(), std::move(parts));
    }

    // An answer that is not a map becomes an empty one, so the comparison in the test fails
    // instead of a null pointer being followed.
    ValueMap snapshot() {
        const Value answer = answerOf<im::GetSystemPhrases>();
        return answer.asMap() != nullptr ? *answer.asMap() : ValueMap{};
    }
    // Takes any value, so that malformed arguments can be sent as well; the overload below builds
    // the regular map.
    ValueMap add(Value arguments) {
        const Value answer = answerOf<im::AddSystemPhrase>(std::move(arguments));
        return answer.asMap() != nullptr ? *answer.asMap() : ValueMap{};
    }
    ValueMap add(std::string text, std::string code) { return add(ValueMap{{"text", text}, {"code", code}}); }

    void storeList(prefs::Array items) { (void)preferences.setValue(kDomain, kKey, std::move(items)); }
    std::optional<prefs::Value> storedList() { return preferences.value(kDomain, kKey); }

    text_replacements::RecordingTextReplacements replacements;
    text_replacements::RecordingFileSaving fileSaving;
    std::filesystem::path folder;
    std::filesystem::path database;
};

// Nine rows go in and three come out. NULL in the deleted column counts as present, an empty or
// NULL shortcut or phrase drops the row, and the second "dup" replaces the first.
TEST_F(SystemPhraseStoreTest, DatabaseRowsSkipDeletedAndEmptyAndLetTheLaterDuplicateWin) {
    writeDatabase(database, {
                                {"omw", "On my way", 0},
                                {"nul", "deleted is NULL", std::nullopt},
                                {"gone", "deleted", 1},
                                {"dup", "first", 0},
                                {"dup", "second", 0},
                                {"", "empty shortcut", 0},
                                {"nophrase", "", 0},
                                {std::nullopt, "null shortcut", 0},
                                {"nullphrase", std::nullopt, 0},
                            });
    // The entries are sorted by code, not by row order, and the message is empty as long as there
    // is something to show.
    EXPECT_EQ(snapshot(), (ValueMap{{"available", true},
                                    {"entries", ValueList{entry("second", "dup"), entry("deleted is NULL", "nul"),
                                                          entry("On my way", "omw")}},
                                    {"message", ""}}));
}

// A database that exists but cannot be read is an error, not a missing one. Falling back would
// show phrases from the wrong source, and adding would write to the wrong place.
TEST_F(SystemPhraseStoreTest, LockedOrCorruptDatabaseIsUnavailableForSnapshotAndAdd) {
    writeDatabase(database, {{"omw", "On my way", 0}});
    {
        // Another connection holds the write lock past the busy time-out.
        const Connection holder = openReadWrite(database);
        execute(holder.get(), "PRAGMA locking_mode = EXCLUSIVE");
        // An exclusive transaction shuts out other connections' reads here, not just their writes,
        // so even the snapshot fails.
        execute(holder.get(), "BEGIN EXCLUSIVE");
        execute(holder.get(), "UPDATE ZTEXTREPLACEMENTENTRY SET ZPHRASE = 'x'");
        EXPECT_EQ(snapshot(), (ValueMap{{"available", false}, {"entries", ValueList{}}, {"message", kUnreadable}}));
        EXPECT_EQ(add("你好", "nh"), (ValueMap{{"success", false}, {"message", kUnreadable}}));
        // Undoes the change to the phrase. In exclusive locking mode the file lock outlives the
        // transaction, so it is the closing of the connection at the brace below that frees the
        // database.
        execute(holder.get(), "ROLLBACK");
    }
    EXPECT_EQ(snapshot().get("available"), Value(true)) << "the lock's end makes it readable again";

    // The result is false on success. 4096 equal letters have no SQLite header, so the file exists
    // but is not a database.
    ASSERT_FALSE(base::writeFileAtomically(database, std::string(4096, 'x')));
    EXPECT_EQ(snapshot(), (ValueMap{{"available", false}, {"entries", ValueList{}}, {"message", kUnreadable}}));
    // The failed add stopped before any save panel was opened.
    EXPECT_THAT(fileSaving.panels, IsEmpty());
    EXPECT_FALSE(storedList().has_value()) << "an unreadable database never falls back to the global list";
}

TEST_F(SystemPhraseStoreTest, SnapshotSortsCodesInFinderOrderAndKeepsTheFirstHundred) {
    // Sorting by bytes would put B1 first and a10 before a2. The expected order ignores case and
    // compares 2 and 10 as numbers.
    writeDatabase(database, {{"a10", "十", 0}, {"B1", "乙", 0}, {"a2", "二", 0}});
    EXPECT_EQ(snapshot().get("entries"), Value(ValueList{entry("二", "a2"), entry("十", "a10"), entry("乙", "B1")}));

    // Codes that compare equal keep the table's order (by bytes).
    writeDatabase(database, {{"x1", "小", 0}, {"b", "后", 0}, {"x01", "零", 0}, {"X1", "大", 0}});
    // X1, x01 and x1 compare equal, so bytes decide: the capital X comes before the small x, and 0
    // before 1. The insertion order, with x1 first, plays no part.
    EXPECT_EQ(snapshot().get("entries"),
              Value(ValueList{entry("后", "b"), entry("大", "X1"), entry("零", "x01"), entry("小", "x1")}));

    std::vector<Row> rows;
    // Inserted from 150 down to 1, so taking the first hundred rows before sorting would give c150
    // to c51 instead of c1 to c100.
    for (int number = 150; number >= 1; --number) rows.push_back({"c" + std::to_string(number), "p" + std::to_string(number), 0});
    writeDatabase(database, rows);
    const ValueMap answer = snapshot();
    const ValueList* entries = answer.get("entries").asList();
    ASSERT_NE(entries, nullptr);
    ASSERT_EQ(entries->size(), 100u);
    EXPECT_EQ(entries->front(), Value(entry("p1", "c1")));
    // c10 in tenth place shows that the numbers are compared by value; by bytes it would follow
    // directly after c1.
    EXPECT_EQ(entries->at(9), Value(entry("p10", "c10")));
    EXPECT_EQ(entries->back(), Value(entry("p100", "c100")));
    EXPECT_EQ(answer.get("message"), Value(""));

    writeDatabase(database, {{"gone", "deleted", 1}});
    // A readable database without usable rows is available, with a message saying that there are
    // no replacements yet.
    EXPECT_EQ(snapshot(), (ValueMap{{"available", true}, {"entries", ValueList{}}, {"message", "macOS 系统中还没有文本替换"}}));
}

// Adds the sources one after another from the weakest to the strongest, then takes the stronger
// ones away again.
TEST_F(SystemPhraseStoreTest, WithoutDatabaseTheGlobalListServesThenTheSpellChecker) {
    replacements.replacements = {{"sc", "spell checker"}};
    EXPECT_EQ(snapshot().get("entries"), Value(ValueList{entry("spell checker", "sc")}));

    // An item without "on" counts as switched on. False and 0 switch it off, and 1.0 counts as on.
    // An empty shortcut drops the item, and the later of two equal shortcuts wins.
    storeList({listItem(true, "on", "switched on"), listItem(std::nullopt, "none", "no flag"),
               listItem(false, "off", "switched off"), listItem(prefs::Value(0), "zero", "number off"),
               listItem(prefs::Value(1.0), "one", "number on"), listItem(true, "", "no shortcut"),
               listItem(true, "dup", "first"), listItem(true, "dup", "second")});
    EXPECT_EQ(snapshot().get("entries"),
              Value(ValueList{entry("second", "dup"), entry("no flag", "none"), entry("switched on", "on"),
                              entry("number on", "one")}))
        << "the list replaces the spell checker, never merged with it";

    // The list is still stored at this point, so the answer shows that the database comes before
    // it.
    writeDatabase(database, {{"db", "from the database", 0}});
    EXPECT_EQ(snapshot().get("entries"), Value(ValueList{entry("from the database", "db")}));

    // The spell checker still has its entry. An empty list that exists hides it all the same,
    // because presence decides and not content.
    storeList({});
    std::filesystem::remove(database);
    EXPECT_EQ(snapshot().get("message"), Value("macOS 系统中还没有文本替换")) << "an empty list still wins";
}

// Once a list exists, the spell checker is no longer asked. Its entries are therefore written
// along with the first new phrase, or they would vanish from later snapshots.
TEST_F(SystemPhraseStoreTest, AddWithoutDatabaseWritesTheSpellCheckerEntriesAndTheNewOneToTheList) {
    replacements.replacements = {{"omw", "On my way"}, {"ty", "Thank you"}};
    // The text loses its surrounding blanks and line break, and the code is also lower-cased: " NH
    // " is stored as "nh".
    EXPECT_EQ(add(" 你好 \n", " NH "), (ValueMap{{"success", true}, {"message", "已导入 macOS 系统短语"}}));
    EXPECT_EQ(storedList(), prefs::Value(prefs::Array{listItem(1, "omw", "On my way"), listItem(1, "ty", "Thank you"),
                                                      listItem(1, "nh", "你好")}));
    // The order counts: other processes are told about the change first, then the panels are
    // refreshed.
    EXPECT_THAT(replacements.calls, ElementsAre("postChangeNotification", "updatePanels"));

    // A list already there is extended as it is, also its items without "on".
    storeList({listItem(std::nullopt, "x", "kept as it was")});
    EXPECT_EQ(add("新的", "new").get("success"), Value(true));
    EXPECT_EQ(storedList(), prefs::Value(prefs::Array{listItem(std::nullopt, "x", "kept as it was"),
                                                      listItem(1, "new", "新的")}));
}

// Storing the same text again counts as success, even under another code, while a code taken by a
// different text is a failure. None of these answers may write anything.
TEST_F(SystemPhraseStoreTest, AddAnswersDuplicatesAndConflictsWithExactShortcuts) {
    storeList({listItem(true, "nh", "你好"), listItem(true, "NB", "大写的")});
    struct Case {
        std::string text;
        std::string code;
        ValueMap answer;
    };
    // The typed "NH" matches the stored "nh" because the input is lower-cased before the
    // comparison. An empty text is reported before the conflict over "nh" is looked at.
    const Case cases[] = {
        {"你好", "NH", {{"success", true}, {"message", "系统短语中已存在"}}},
        {"你好", "other", {{"success", true}, {"message", "这条内容已存在于系统短语"}}},
        {"再见", "nh", {{"success", false}, {"message", "输入码 nh 已被其他系统短语使用"}}},
        {"", "nh", {{"success", false}, {"message", "常用语和输入码不能为空"}}},
        {"你好", "  ", {{"success", false}, {"message", "常用语和输入码不能为空"}}},
    };
    for (const Case& c : cases) EXPECT_EQ(add(c.text, c.code), c.answer) << c.text << " / " << c.code;
    EXPECT_THAT(replacements.calls, IsEmpty()) << "nothing was written";

    // The stored "NB" is not the lower-cased "nb".
    EXPECT_EQ(add("小写的", "NB"), (ValueMap{{"success", true}, {"message", "已导入 macOS 系统短语"}}));

    // Arguments that are not a map, or are missing, are answered like empty fields.
    EXPECT_EQ(add(Value("not a map")), (ValueMap{{"success", false}, {"message", "常用语和输入码不能为空"}}));
    EXPECT_EQ(add(Value()), (ValueMap{{"success", false}, {"message", "常用语和输入码不能为空"}}));
}

// The notification and the panel refresh must follow a successful write, so neither may happen
// when saving fails.
TEST_F(SystemPhraseStoreTest, AddFailsWhenTheListDoesNotReachTheDisk) {
    preferences.failWrites(kDomain);
    EXPECT_EQ(add("你好", "nh"), (ValueMap{{"success", false}, {"message", "无法保存到 macOS 系统短语"}}));
    EXPECT_THAT(replacements.calls, IsEmpty());
}

TEST_F(SystemPhraseStoreTest, AddWithDatabaseExportsThroughTheSavePanel) {
    writeDatabase(database, {{"omw", "On my way", 0}});
    // No answer has been scripted for the panel yet, which counts as the user cancelling. The
    // reply then carries a flag instead of a message.
    EXPECT_EQ(add("你好", "nh"), (ValueMap{{"success", false}, {"cancelled", true}}));
    ASSERT_EQ(fileSaving.panels.size(), 1u);
    EXPECT_EQ(fileSaving.panels[0].title, "导出系统短语文件");
    EXPECT_EQ(fileSaving.panels[0].message, "保存后，将此文件拖入 macOS「键盘 → 自定义短语」列表即可导入。");
    EXPECT_EQ(fileSaving.panels[0].proposedName, "Orvane常用语.plist");
    EXPECT_FALSE(storedList().has_value()) << "the system's own list is never written beside its database";

    // Holds the characters that XML must escape, both kinds of quotes and the CDATA end mark, so
    // faulty escaping would show as broken XML or changed text.
    const std::string tricky = "a < b & \"c\" 'd' ]]> 你好";
    const std::filesystem::path exported = folder / "Orvane常用语.plist";
    fileSaving.panelAnswer = exported;
    // Success stays false although the file was written, because the phrase is not in the system
    // until the user drags the file in. The "exported" flag tells this apart from a failure.
    EXPECT_EQ(add(tricky, "Tr"), (ValueMap{{"success", false},
                                          {"exported", true},
                                          {"message", "已导出，请将文件拖入系统「键盘 → 自定义短语」列表完成导入"}}));
    EXPECT_THAT(fileSaving.revealed, ElementsAre(exported));
    const std::string xml = base::readWholeFile(exported).value_or("");
    EXPECT_TRUE(xml.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << xml;
    EXPECT_NE(xml.find("<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                       "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">"),
              std::string::npos)
        << xml;
    const ParsedPropertyList parsed = parsePropertyList(xml);
    EXPECT_TRUE(parsed.wellFormed) << xml;
    // The file holds the new phrase alone, with its code lower-cased. The "omw" row from the
    // database is not exported again.
    EXPECT_EQ(parsed.dictionaries,
              (std::vector<std::map<std::string, std::string>>{{{"phrase", tricky}, {"shortcut", "tr"}}}));

    // The parent folder does not exist, so the write fails after the panel has been answered.
    fileSaving.panelAnswer = folder / "missing folder" / "x.plist";
    EXPECT_EQ(add("再见", "zj"), (ValueMap{{"success", false}, {"message", "系统短语文件导出失败，请重试"}}));
    EXPECT_EQ(fileSaving.revealed.size(), 1u) << "a failed export is not revealed";
}

}  // namespace
}  // namespace orvane::host::testing
