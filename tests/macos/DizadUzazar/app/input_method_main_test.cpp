// Program start: the connection name from Info.plist, the server, the record.
#include <gtest/gtest.h>

#include "base/virtual_clock.h"
#include "base/virtual_scheduler.h"
#include "macos/DizadUzazar/app/input_method_main.h"
#include "platform/input_sources/recording_input_sources.h"
#include "platform/prefs/recording_preference_store.h"
#include "tests/macos/DizadUzazar/app/timed_diagnostics.h"
#include "tests/support/typing/fake_text_document.h"

namespace orvane::ime {
namespace {

// Checks how program start turns Info.plist entries into a running server. Each case gives a
// dictionary, or none for a program without a bundle, with the connection name and the single
// diagnostics line it must lead to. InputMethodMain is built on recording collaborators and has no
// server until start() is called. A second test opens a session on that server to see that
// controllers come from the factory passed in.
struct StartCase {
    const char* name;
    std::optional<prefs::Dictionary> infoPlist;  // nothing: the program has no bundle
    std::string expectedConnection;
    std::string expectedLine;
};

// The base of the cases that have a valid identifier, so that those differ only in the connection
// name.
const prefs::Dictionary kIdentified{{"CFBundleIdentifier", "com.plaxon.inputmethod.vernio"}};

// Works on a copy, so kIdentified stays the same for the other cases; a key already present is
// replaced.
prefs::Dictionary identifiedWith(std::string key, prefs::Value value) {
    prefs::Dictionary entries = kIdentified;
    entries.insert_or_assign(std::move(key), std::move(value));
    return entries;
}

TEST(InputMethodMain, ConnectionNameAndBundleIdentifierFromInfoPlist) {
    // The default connection name stands in when the entry is missing or is not a string. An empty
    // string is still a string and is used as it is, giving "connection=" with nothing after it.
    // The identifier has no default: missing or of another type, it is reported as "missing".
    const StartCase cases[] = {
        {"named", identifiedWith("InputMethodConnectionName", "Vernio_Test"), "Vernio_Test",
         "server-created connection=Vernio_Test bundle=com.plaxon.inputmethod.vernio"},
        {"missing", kIdentified, "Vernio_InputMethod_Connection",
         "server-created connection=Vernio_InputMethod_Connection bundle=com.plaxon.inputmethod.vernio"},
        {"not a string", identifiedWith("InputMethodConnectionName", prefs::Value(7)),
         "Vernio_InputMethod_Connection",
         "server-created connection=Vernio_InputMethod_Connection bundle=com.plaxon.inputmethod.vernio"},
        {"empty", identifiedWith("InputMethodConnectionName", ""), "",
         "server-created connection= bundle=com.plaxon.inputmethod.vernio"},
        {"no identifier", prefs::Dictionary{{"InputMethodConnectionName", "C"}}, "C",
         "server-created connection=C bundle=missing"},
        {"identifier not a string", prefs::Dictionary{{"CFBundleIdentifier", true}}, "Vernio_InputMethod_Connection",
         "server-created connection=Vernio_InputMethod_Connection bundle=missing"},
        {"no bundle", std::nullopt, "Vernio_InputMethod_Connection",
         "server-created connection=Vernio_InputMethod_Connection bundle=missing"},
    };
    for (const auto& c : cases) {
        // Each case gets its own clock and diagnostics, so its line is stamped 0 and no lines are
        // left from the case before.
        base::VirtualClock clock;
        base::VirtualScheduler scheduler(clock);
        prefs::RecordingPreferenceStore preferences;
        input_sources::RecordingInputSources sources;
        testing::TimedDiagnostics diagnostics(clock);
        std::optional<bundle_info::BundleInfo> bundle;
        // Without a dictionary the optional stays empty, which is different from a bundle whose
        // dictionary lacks the keys.
        if (c.infoPlist) bundle = bundle_info::BundleInfo(*c.infoPlist);
        // No session is opened in this test, so a null controller factory is enough.
        InputMethodMain program({bundle, preferences, sources, scheduler, diagnostics}, nullptr);
        EXPECT_EQ(program.server(), nullptr);
        program.start();
        // Stops the whole test when the server is absent, because the checks below dereference it.
        ASSERT_NE(program.server(), nullptr) << c.name;
        ASSERT_NE(program.delegate(), nullptr) << c.name;
        EXPECT_EQ(program.server()->connectionName(), c.expectedConnection) << c.name;
        // The expected identifier is read off the expected line: one ending in "missing" means the
        // server holds none, otherwise it is the one identifier these cases use.
        EXPECT_EQ(program.server()->bundleIdentifier(),
                  c.expectedLine.ends_with("missing") ? std::nullopt
                                                      : std::optional<std::string>("com.plaxon.inputmethod.vernio"))
            << c.name;
        // Compares the whole list, so a second line from the start would fail as well.
        EXPECT_EQ(diagnostics.lines(), (std::vector<std::string>{"0 " + c.expectedLine})) << c.name;
    }
}

// A controller base the factory hands out, to see the factory reach the server.
class PlainController final : public imk::InputController {
public:
    explicit PlainController(const imk::BaseInitialization& base) : InputController(base) {}
};

TEST(InputMethodMain, ServerCreatesControllersThroughTheGivenFactory) {
    base::VirtualClock clock;
    base::VirtualScheduler scheduler(clock);
    prefs::RecordingPreferenceStore preferences;
    input_sources::RecordingInputSources sources;
    testing::TimedDiagnostics diagnostics(clock);
    // Captured by reference in the factory below, so it must outlive the program, which keeps that
    // factory for later sessions.
    int made = 0;
    InputMethodMain program({std::nullopt, preferences, sources, scheduler, diagnostics},
                            [&](const imk::SessionStart& start) -> std::unique_ptr<imk::InputController> {
                                ++made;
                                const auto base = start.initializeBase();
                                // The base may be refused, and then the factory returns no
                                // controller; the check on the session below would show that.
                                return base ? std::make_unique<PlainController>(*base) : nullptr;
                            });
    program.start();
    // The factory is reached only through a session: start() alone gives it no client to make a
    // controller for.
    auto& session = program.server()->openSession(orvane::testing::typing::FakeTextDocument::create());
    EXPECT_NE(session.controller(), nullptr);
    // One session must lead to exactly one factory call.
    EXPECT_EQ(made, 1);
}

}  // namespace
}  // namespace orvane::ime
