// The voice road's hot paths: the tap's judgement of every keystroke of the
// session (time and heap allocations per event), and the capsule following
// a 20 Hz stream of updates (main-thread time per update, draws per turn).
#include "base/virtual_clock.h"
#include "base/virtual_scheduler.h"
#include "macos/Runner/overlay/macos_voice_status_overlay.h"
#include "macos/Runner/overlay/qt_overlay_panels.h"
#include "macos/Runner/shortcuts/event_source_shortcut_monitors.h"
#include "macos/Runner/shortcuts/voice_shortcut_matcher.h"
#include "platform/events/virtual_input_session.h"
#include "platform/events/fake_system_input_state.h"
#include "platform/pasteboard/fake_pasteboard.h"
#include "platform/screens/fake_screens.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Every heap allocation of the program, counted.
std::atomic<std::uint64_t> allocationCount{0};

}  // namespace

// Replaces the global operator new, and the default array form ends up here too; direct calls to
// malloc and over-aligned allocations are not counted. A request for zero bytes asks for one,
// since malloc(0) may return null while new must return a real pointer or throw.
void* operator new(std::size_t size) {
    allocationCount.fetch_add(1, std::memory_order_relaxed);
    if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
    throw std::bad_alloc();
}
// Blocks come from malloc above, so both forms of delete must give them back with free. The sized
// form exists because the compiler may call it, and it has no use for the size.
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }

namespace {

using namespace orvane;
using events::EventRecord;
using events::EventType;

// Every event carries the same character, so only type, key code, flags and the repeat mark tell
// events apart.
EventRecord key(EventType type, std::uint16_t code, std::uint64_t flags, bool repeat = false) {
    EventRecord event;
    event.type = type;
    event.keyCode = code;
    event.modifierFlags = events::ModifierFlags::fromRaw(flags);
    event.charactersIgnoringModifiers = u"a";
    event.isRepeat = repeat;
    return event;
}

// A hundred events of ordinary typing: mostly letters passing, some repeats
// and modifier changes, and two presses of the voice shortcut.
std::vector<EventRecord> typingMix(bool withMatches) {
    std::vector<EventRecord> mix;
    // Each turn adds a press and its release, so 42 turns give 84 events: codes 0 to 39, then 0
    // and 1 again. With 8 repeats, 4 modifier changes and the 4 events of the last branch, the mix
    // comes to 100.
    for (int index = 0; mix.size() < 84; ++index) {
        const auto code = static_cast<std::uint16_t>(index % 40);
        mix.push_back(key(EventType::keyDown, code, 0));
        mix.push_back(key(EventType::keyUp, code, 0));
    }
    for (int index = 0; index < 8; ++index) mix.push_back(key(EventType::keyDown, 3, 0, true));
    // Each change that sets a flag is followed by one that clears it, so no modifier is left set
    // before the last four events.
    mix.push_back(key(EventType::flagsChanged, 56, 0x20000));
    mix.push_back(key(EventType::flagsChanged, 56, 0));
    mix.push_back(key(EventType::flagsChanged, 59, 0x40000));
    mix.push_back(key(EventType::flagsChanged, 59, 0));
    if (withMatches) {
        // Two fresh presses with a repeat and a release between them. The repeat has the same code
        // and flags as a press, and only its repeat mark tells it apart.
        mix.push_back(key(EventType::keyDown, 49, 0xC0000));
        mix.push_back(key(EventType::keyDown, 49, 0xC0000, true));
        mix.push_back(key(EventType::keyUp, 49, 0xC0000));
        mix.push_back(key(EventType::keyDown, 49, 0xC0000));
    } else {
        // The same key without flags, four times, keeps this mix at 100 events too, so the figures
        // of both variants compare directly.
        for (int index = 0; index < 4; ++index) mix.push_back(key(EventType::keyDown, 49, 0));
    }
    return mix;
}

// Shortcuts that never match the mix, with the default one last: the scan
// walks the whole list.
std::vector<host::ShortcutPreset> shortcutList(int count) {
    std::vector<host::ShortcutPreset> list;
    // Counting starts at 1 to leave room for the default: a count of 1 gives the default alone,
    // and 8 gives s1 to s7 with codes 101 to 107 and then the default. The highest code in the mix
    // is 59, so these added codes never occur in it.
    for (int index = 1; index < count; ++index) {
        list.push_back({"s" + std::to_string(index), "x", "keyboard", static_cast<std::uint32_t>(100 + index), -1, 0x100});
    }
    list.push_back(host::defaultShortcutPreset());
    return list;
}

// The callbacks answer no to every question and activate only counts, so the time measured is the
// matcher's own. Nothing advances the clock, so all events fall on one virtual instant.
void tapPath(benchmark::State& state, bool withMatches) {
    base::VirtualClock clock;
    const std::vector<host::ShortcutPreset> shortcuts = shortcutList(static_cast<int>(state.range(0)));
    std::uint64_t activations = 0;
    host::VoiceShortcutMatcher matcher(shortcuts, clock,
                                       {.capturePending = [] { return false; },
                                        .cancelRecordingByEscape = [] { return false; },
                                        .activate = [&activations](const host::ShortcutPreset&) { ++activations; },
                                        .isApplicationActive = [] { return false; },
                                        .closeKeyWindow = [] {}});
    const std::vector<EventRecord> mix = typingMix(withMatches);
    std::uint64_t swallowed = 0;
    // Read after the list, the matcher and the mix are built, so their allocations stay out of the
    // count.
    const std::uint64_t allocationsBefore = allocationCount.load();
    for (auto _ : state) {
        for (const EventRecord& event : mix) swallowed += matcher.handleVoiceShortcutEvent(event) == events::Delivery::drop ? 1 : 0;
    }
    const double events = static_cast<double>(state.iterations() * mix.size());
    state.counters["allocations/event"] = static_cast<double>(allocationCount.load() - allocationsBefore) / events;
    // The rate is events per second, and inverting it gives seconds per event: 100,000 events in
    // 10 ms come to 1e-7, which the console prints as 100n.
    state.counters["ns/event"] = benchmark::Counter(events, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // As the mix holds 100 events, this is the number of activations in one pass through it.
    state.counters["activations/100 events"] = 100.0 * static_cast<double>(activations) / events;
    benchmark::DoNotOptimize(swallowed);
}

void tapPathTypingMix(benchmark::State& state) { tapPath(state, true); }
void tapPathPassingOnly(benchmark::State& state) { tapPath(state, false); }

// The argument is the length of the shortcut list, which shows how the cost per event grows with
// it.
BENCHMARK(tapPathTypingMix)->Arg(1)->Arg(8)->Arg(64);
BENCHMARK(tapPathPassingOnly)->Arg(1)->Arg(8)->Arg(64);

// The whole road of a passing keystroke in the Linux program: the session's
// delivery to the tap and the monitors, the tap callback and the matcher.
void sessionPathPassingOnly(benchmark::State& state) {
    base::VirtualClock clock;
    const std::vector<host::ShortcutPreset> shortcuts = shortcutList(static_cast<int>(state.range(0)));
    host::VoiceShortcutMatcher matcher(shortcuts, clock,
                                       {.capturePending = [] { return false; },
                                        .cancelRecordingByEscape = [] { return false; },
                                        .activate = [](const host::ShortcutPreset&) {},
                                        .isApplicationActive = [] { return true; },
                                        .closeKeyWindow = [] {}});
    events::VirtualInputSession session([] { return true; });
    session.setApplicationActive(true);
    session.setRecordsDelivered(false);
    // Declared after the matcher and the session, so the monitors are destroyed first, while what
    // their handlers refer to still exists.
    host::EventSourceShortcutMonitors monitors(session);
    // The tap and key handlers pass the matcher's verdict back to the caller; the mouse handler
    // has none to give.
    monitors.setHandlers({.tapKeyEvent = [&matcher](const EventRecord& event) { return matcher.handleVoiceShortcutEvent(event); },
                          .keyEvent = [&matcher](const EventRecord& event) { return matcher.handleShortcutKeyEvent(event); },
                          .mouseEvent = [&matcher](const EventRecord& event) { matcher.handleShortcutMouseEvent(event); },
                          .forgetHeldKeys = [&matcher] { matcher.forgetHeldKeys(); }});
    // Installed after the handlers are set and before the first event is injected.
    monitors.installIfNeeded(true);
    const std::vector<EventRecord> mix = typingMix(false);
    std::uint64_t dropped = 0;
    const std::uint64_t allocationsBefore = allocationCount.load();
    for (auto _ : state) {
        for (const EventRecord& event : mix) dropped += session.inject(event) ? 1 : 0;
    }
    const double events = static_cast<double>(state.iterations() * mix.size());
    state.counters["allocations/event"] = static_cast<double>(allocationCount.load() - allocationsBefore) / events;
    state.counters["ns/event"] = benchmark::Counter(events, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    benchmark::DoNotOptimize(dropped);
}

BENCHMARK(sessionPathPassingOnly)->Arg(1)->Arg(64);

// A thousand recording updates 50 ms apart, each turn of the loop drawing
// what is newest, with a second update squeezed into every tenth turn.
void overlayAtTwentyHertz(benchmark::State& state) {
    base::VirtualClock clock;
    base::VirtualScheduler scheduler(clock);
    pasteboard::FakePasteboard board;
    // The second rectangle starts 80 lower on the y axis and ends at 875 of 900, so it is smaller
    // than the first at both ends.
    const screens::FakeScreens screens({screens::Screen{{0, 0, 1440, 900}, {0, 80, 1440, 795}}});
    events::FakeSystemInputState input;
    host::MacosVoiceStatusOverlay overlay({scheduler, board, screens, input}, std::make_unique<host::QtOverlayPanels>());
    std::uint64_t updates = 0;
    std::uint64_t turns = 0;
    const std::uint64_t drawsBefore = overlay.drawCount();
    for (auto _ : state) {
        for (int tick = 0; tick < 1000; ++tick) {
            // Twenty ticks of 50 ms make a second, so tick / 20 runs from 0 to 49. The sentence
            // has 14 characters of 3 bytes each in UTF-8, so the cut at 3 to 42 bytes always falls
            // between characters; the text grows for 14 ticks, then starts again at one.
            const channels::ValueMap arguments{{"visible", true},
                                               {"state", "recording"},
                                               {"seconds", tick / 20},
                                               {"text", std::string("今天下午三点开会讨论发布计划").substr(0, 3 * (1 + tick % 14))},
                                               {"microphoneLabel", "MacBook Pro 麦克风"}};
            overlay.update(&arguments);
            ++updates;
            // Ticks 0, 10 and so on to 990 send the same arguments again before time moves, which
            // makes 1,100 updates in 1,000 turns.
            if (tick % 10 == 0) {
                overlay.update(&arguments);
                ++updates;
            }
            // The 50 ms are virtual, so no real waiting enters the figures. Time moves first, then
            // Qt handles the events that are pending.
            scheduler.advanceBy(std::chrono::milliseconds(50));
            QApplication::processEvents();
            ++turns;
        }
    }
    // The whole timed loop is divided by the updates, so advancing the scheduler and processing
    // events are included.
    state.counters["us/update"] = benchmark::Counter(static_cast<double>(updates),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // The divisor is turns, not updates: one draw per turn gives 1.0, while a draw for every
    // update would give 1.1.
    state.counters["draws/turn"] = static_cast<double>(overlay.drawCount() - drawsBefore) / static_cast<double>(turns);
}

// The count is fixed at three, which makes 3,300 updates over 3,000 turns.
BENCHMARK(overlayAtTwentyHertz)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
