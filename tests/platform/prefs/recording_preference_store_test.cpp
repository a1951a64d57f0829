// The recording fake behaves like the real store seen from one process.
#include "platform/prefs/recording_preference_store.h"

#include <gtest/gtest.h>

namespace orvane::prefs {
namespace {

using Operation = RecordingPreferenceStore::Operation;
using Call = RecordingPreferenceStore::Call;

// Reads are logged as well as writes, whichever accessor made them, so a test can assert what a
// component looked up and not only what it changed.
TEST(RecordingPreferenceStoreTest, RecordsEveryCallInOrder) {
    RecordingPreferenceStore store;
    ASSERT_TRUE(store.setValue("d", "k", 1));
    EXPECT_EQ(store.integer("d", "k"), 1);
    ASSERT_TRUE(store.removeValue("d", "k"));
    ASSERT_TRUE(store.synchronize("d"));
    (void)store.values("d");
    // Comparing the whole list also catches surplus entries: integer() must leave exactly one
    // Read. Set alone carries a value, and the two calls that act on a whole domain leave the key
    // empty.
    EXPECT_EQ(store.calls(), (std::vector<Call>{{Operation::Set, "d", "k", Value(1)},
                                                {Operation::Read, "d", "k", std::nullopt},
                                                {Operation::Remove, "d", "k", std::nullopt},
                                                {Operation::Synchronize, "d", "", std::nullopt},
                                                {Operation::ReadAll, "d", "", std::nullopt}}));
}

TEST(RecordingPreferenceStoreTest, ScriptedFailuresKeepTheValueInMemoryUntilSynchronised) {
    RecordingPreferenceStore store;
    store.failWrites("d", "read-only");
    // The scripted failure matters only when there is something to save. With no pending key,
    // synchronize succeeds even though writes to "d" are failing.
    EXPECT_TRUE(store.synchronize("d")) << "nothing unsaved yet";
    // NotPersisted is not a refusal: the result carries the scripted reason, yet the value is in
    // memory and the next read returns it.
    const WriteResult result = store.setValue("d", "k", "v");
    EXPECT_EQ(result.status(), WriteResult::Status::NotPersisted);
    EXPECT_EQ(result.reason(), "read-only");
    EXPECT_EQ(store.text("d", "k"), "v");
    // The same call that succeeded above now fails, because "k" is waiting. One failing domain is
    // enough to make synchronizeAll fail too.
    EXPECT_FALSE(store.synchronize("d"));
    EXPECT_FALSE(store.synchronizeAll());
    EXPECT_EQ(store.persistenceFailure("d"), (PersistenceFailure{"read-only", {"k"}}));
    EXPECT_TRUE(store.setValue("other", "k", 1)) << "only the named domain fails";
    EXPECT_EQ(store.persistenceFailure("other"), std::nullopt);
    store.stopFailingWrites("d");
    // Once writes work again, synchronize saves the waiting key and the failure record for the
    // domain is empty, without setting the value again.
    EXPECT_TRUE(store.synchronize("d"));
    EXPECT_EQ(store.persistenceFailure("d"), std::nullopt);
    EXPECT_TRUE(store.synchronizeAll());
}

TEST(RecordingPreferenceStoreTest, AnIdenticalValueIsNoChange) {
    RecordingPreferenceStore store;
    std::vector<std::vector<std::string>> heard;
    // The callback writes to `heard` by reference, so `heard` is declared first and outlives the
    // subscription.
    Subscription subscription = store.observe("d", [&](const DomainChange& change) { heard.push_back(change.keys); });
    ASSERT_TRUE(store.setValue("d", "k", 0.0));
    store.failWrites("d", "full");
    // Writes fail from here on, so success shows that an equal value, or the removal of an absent
    // key, ends before anything needs saving.
    EXPECT_TRUE(store.setValue("d", "k", 0.0)) << "no change, so nothing left unsaved";
    EXPECT_TRUE(store.removeValue("d", "missing"));
    EXPECT_EQ(store.persistenceFailure("d"), std::nullopt);
    // 0.0 == -0.0 holds in C++, yet this must count as a change. An equality test with == would
    // drop the write and return success here.
    EXPECT_FALSE(store.setValue("d", "k", -0.0));
    // Two notifications for five attempts would be wrong to expect by count alone: the first set
    // and the -0.0 are heard, the latter even though it could not be saved.
    EXPECT_EQ(heard, (std::vector<std::vector<std::string>>{{"k"}, {"k"}}));
}

TEST(RecordingPreferenceStoreTest, RefusesTheDomainNamesTheRealStoreRefuses) {
    RecordingPreferenceStore store;
    EXPECT_FALSE(store.setValue("../x", "k", 1));
    // Unlike a write that merely was not persisted, a refused one leaves nothing in memory to read
    // back.
    EXPECT_EQ(store.value("../x", "k"), std::nullopt);
    // The domain and key are acceptable here, so the value is what gets refused: the byte 0xff
    // never occurs in valid UTF-8.
    EXPECT_FALSE(store.setValue("d", "k", "\xff"));
}

TEST(RecordingPreferenceStoreTest, OutsideChangesReachObserversAtTheNextLook) {
    RecordingPreferenceStore store;
    std::vector<std::vector<std::string>> heard;
    Subscription subscription = store.observe("d", [&](const DomainChange& change) { heard.push_back(change.keys); });
    store.changeFromOutside("d", "b", 2);
    store.changeFromOutside("d", "a", 1);
    EXPECT_TRUE(heard.empty());
    // This read is the look that delivers the waiting changes. Both arrive as one notification
    // with the keys sorted, although "b" changed before "a".
    EXPECT_EQ(store.integer("d", "a"), 1);
    EXPECT_EQ(heard, (std::vector<std::vector<std::string>>{{"a", "b"}}));
    ASSERT_TRUE(store.setValue("d", "c", 3));
    // The store's own write is heard at once and names only its own key, so the outside changes
    // are not reported a second time.
    EXPECT_EQ(heard.back(), std::vector<std::string>{"c"});
}

}  // namespace
}  // namespace orvane::prefs
