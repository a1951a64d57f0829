// The controller's two hot paths: one rebuild of the view state and its two
// callback records with full lists (80 history records, 30 phrases, 80
// terms), and the start-up from a new controller to the end of its load,
// with the reference service in process and a host answering at once; and
// one tick of the cloud clipboard's pull of a full list.
#include "app/controller/voice_typing_home.h"
#include "app/services/store/local_store.h"
#include "base/virtual_clock.h"
#include "base/virtual_scheduler.h"
#include "platform/channels/channel_names.h"
#include "platform/channels/messenger_link.h"
#include "platform/channels/method_channel.h"
#include "platform/pasteboard/fake_pasteboard.h"
#include "platform/prefs/file_preference_store.h"
#include "tools/reference-service/reference_service.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QThread>

#include <time.h>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace orvane;
using namespace orvane::app;

// Views that hold the pending rebuild, so the benchmark runs it itself.
class BenchViews final : public controller::ControllerViews {
public:
    void showCenterToast(const QString&, bool) override {}
    void hideCurrentSnackBar() override {}
    void showSnackBar(controller::SnackBar) override {}
    // Holds one rebuild at a time: a later request replaces one that has not run yet.
    void requestRebuild(std::function<void()> rebuild) override { pending = std::move(rebuild); }
    // There are no frames here, so the callback runs at once, inside the call that asked for it.
    void afterNextFrame(std::function<void()> callback) override { callback(); }
    // Keeps just the history length, enough for timeRebuilds to check that the full list got this
    // far.
    void showHome(const controller::HomeView& view) override { shownHistory = view.state.history.size(); }
    void setThemeMode(ui::ThemeMode) override {}
    void setLifecycleListener(std::function<void(controller::LifecycleState)>) override {}

    std::function<void()> pending;
    std::size_t shownHistory = 0;

private:
    // Finishes without suspending, so a request for a view never holds the controller up.
    QCoro::Task<std::optional<controller::ViewAnswer>> presentView(controller::ViewRequest) override {
        co_return std::nullopt;
    }
};

// The host's end answering every call at once with nothing (each read then
// takes its default).
class ImmediateHost {
public:
    explicit ImmediateHost(channels::BinaryMessenger& hostEnd) {
        for (const std::string_view name : {channels::kInputMethodChannel, channels::kMacosShortcutsChannel,
                                            channels::kLaunchIntentChannel, channels::kMacosClipboardChannel}) {
            // Held by pointer, so a channel keeps its address when the vector grows. The channels
            // are kept as members so that they last as long as this host.
            auto& channel = channels_.emplace_back(std::make_unique<channels::MethodChannel>(hostEnd, std::string(name)));
            channel->setMethodCallHandler(
                [](channels::MethodCall, channels::MethodResponder responder) { responder.success(channels::Value()); });
        }
    }

private:
    std::vector<std::unique_ptr<channels::MethodChannel>> channels_;
};

// Fills the store through its normal save calls. Record h0 carries the time now and each later one
// is a minute older, so h79 lies 79 minutes back and the list runs from newest to oldest.
void storeFullLists(LocalStore& store, base::Instant now) {
    std::vector<DictationHistory> history;
    for (int i = 0; i < 80; ++i) {
        DictationHistory record;
        record.id = "h" + std::to_string(i);
        record.createdAt = now - std::chrono::minutes(i);
        record.outputText = "第" + std::to_string(i) + "条记录：明天下午三点开会，记得带上季度报告。";
        history.push_back(std::move(record));
    }
    std::vector<CustomPhraseEntry> phrases;
    // The codes run from a to z and then start again, so phrases 26 to 29 share the letters a to d
    // with phrases 0 to 3.
    for (int i = 0; i < 30; ++i) phrases.push_back({"常用短语" + std::to_string(i), std::string(1, char('a' + i % 26))});
    std::vector<DictionaryTerm> terms;
    for (int i = 0; i < 80; ++i) terms.push_back({"专有名词" + std::to_string(i), "提示"});
    // The store's writes finish without suspending.
    store.saveHistory(std::move(history));
    store.saveCustomPhraseEntries(std::move(phrases));
    store.saveDictionary(std::move(terms));
    store.savePrivacyConsentAccepted();
    store.saveMacosVoiceSetupGuideCompleted();
}

// Everything a controller needs except its store, which each benchmark makes itself to decide what
// is cached. Member order matters: the clock comes before the scheduler and the link before the
// host, since each is built from the other. A controller keeps using these members, so it must be
// destroyed before the harness.
struct Harness {
    explicit Harness(const QString& root)
        : preferences(std::filesystem::path(root.toStdString())),
          scheduler(clock),
          host(link.host()) {
        if (!service.start().baseUrl) throw std::runtime_error("the reference service did not start");
    }

    std::unique_ptr<controller::VoiceTypingHome> startController(LocalStore& store) {
        auto home = std::make_unique<controller::VoiceTypingHome>(controller::ControllerCollaborators{
            .store = store,
            .messenger = link.application(),
            .views = views,
            .scheduler = scheduler,
            .network = network,
            .facts = {.platformName = "macos", .hostName = "bench-mac", .osVersionText = "Darwin", .home = "/tmp"},
            .serviceBaseUrl = service.baseUrl().toString().toStdString(),
            .clipboard = &clipboard,
        });
        // Loading goes on after initState returns. Its network replies and channel answers arrive
        // through the event loop, so the loop below keeps processing events, at most 1 ms at a
        // time, until the state says it is loaded.
        home->initState();
        while (!home->state().loaded) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        return home;
    }

    prefs::FilePreferenceStore preferences;
    base::VirtualClock clock;
    base::VirtualScheduler scheduler;
    channels::MessengerLink link;
    ImmediateHost host;
    BenchViews views;
    orvane::pasteboard::FakePasteboard clipboard;
    QNetworkAccessManager network;
    tools::ReferenceService service;
};

// Times one rebuild after each change of the voice prompt; `prepare` sets
// the controller up once before.
void timeRebuilds(benchmark::State& state, const std::function<void(controller::VoiceTypingHome&)>& prepare) {
    // Declared first, so the directory is removed only after the harness and the store that use it
    // are gone.
    const QTemporaryDir root;
    Harness harness(root.path());
    LocalStoreMemory memory;
    LocalStore store({.preferences = &harness.preferences, .memory = &memory, .clock = &harness.clock});
    storeFullLists(store, harness.clock.now());
    auto home = harness.startController(store);
    prepare(*home);
    int turn = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The number makes every prompt differ from the one before, so each iteration is a real
        // change that asks for a rebuild. This part is not timed.
        home->targetInput().setVoicePrompt("第" + std::to_string(++turn) + "次");
        state.ResumeTiming();
        // Takes the rebuild out of its slot before running it. A request made during the rebuild
        // can then fill the slot without replacing the function being run. The slot must be filled
        // by now, as calling an empty std::function throws.
        std::exchange(harness.views.pending, {})();
    }
    // Guards against timing a rebuild that carried an empty or shortened list.
    if (harness.views.shownHistory != 80) state.SkipWithError("the rebuild did not carry the 80 records");
    state.counters["rebuilds"] = static_cast<double>(home->rebuildCount());
}

void rebuildWithFullLists(benchmark::State& state) {
    timeRebuilds(state, [](controller::VoiceTypingHome&) {});
}
BENCHMARK(rebuildWithFullLists)->Unit(benchmark::kMicrosecond);

// The same rebuild while a 26-letter full-pinyin composition is pending, so
// the candidate getters run their table lookups and segmentation each time.
void rebuildWithPendingPinyin(benchmark::State& state) {
    timeRebuilds(state, [&state](controller::VoiceTypingHome& home) {
        // The mode is set before any letter, so that the letters are handled in full-pinyin mode.
        home.keyboard().setMobilePadMode(ui::MobilePadMode::full);
        // Eight whole syllables (wo men ming tian xia wu san dian) and a lone q, 26 letters in
        // all, so the pending text ends in an unfinished syllable.
        for (const char letter : std::string_view("womenmingtianxiawusandianq"))
            home.keyboard().handleLetterKey(QString(QChar(letter)));
        if (home.state().pinyinBuffer.size() != 26) state.SkipWithError("the 26 letters are not pending");
    });
}
BENCHMARK(rebuildWithPendingPinyin)->Unit(benchmark::kMicrosecond);

void startUpToLoaded(benchmark::State& state) {
    const QTemporaryDir root;
    Harness harness(root.path());
    {
        // This store and its memory last only for this block. The lists reach later stores through
        // the harness's preferences alone, not through anything cached here.
        LocalStoreMemory memory;
        LocalStore store({.preferences = &harness.preferences, .memory = &memory, .clock = &harness.clock});
        storeFullLists(store, harness.clock.now());
    }
    for (auto _ : state) {
        // A cold store each time: the process-wide caches start empty.
        state.PauseTiming();
        // Made anew for each iteration and declared before the store that points to it, so it
        // outlives that store.
        auto memory = std::make_unique<LocalStoreMemory>();
        LocalStore store({.preferences = &harness.preferences, .memory = memory.get(), .clock = &harness.clock});
        state.ResumeTiming();
        auto home = harness.startController(store);
        state.PauseTiming();
        // The controller goes before the store it refers to. The rounds of event processing after
        // it let work it left queued finish off the clock, instead of slowing the next start-up.
        home.reset();
        for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
// The count is fixed because setting up and tearing down take time that the paused timer does not
// show.
BENCHMARK(startUpToLoaded)->Unit(benchmark::kMillisecond)->Iterations(30);

// The reference service on a thread of its own, so that the main thread's
// processor time is the controller's alone.
class ServiceThread {
public:
    // The order matters. A blocking call waits for the receiver's thread, so the thread must be
    // running and the context moved to it before the first runThere. The service is created over
    // there so that its Qt objects belong to that thread.
    ServiceThread() {
        thread_.start();
        context_.moveToThread(&thread_);
        runThere([this] {
            service_ = std::make_unique<tools::ReferenceService>();
            baseUrl_ = service_->start().baseUrl.value_or(QUrl());
        });
        if (baseUrl_.isEmpty()) throw std::runtime_error("the reference service did not start");
    }
    // The service is destroyed on the thread that made it, while that thread's event loop still
    // runs. Then the thread is told to quit and waited for, because destroying a running QThread
    // ends the program.
    ~ServiceThread() {
        runThere([this] { service_.reset(); });
        thread_.quit();
        thread_.wait();
    }
    // Returns only when the work has finished on the other thread, so the work may capture the
    // caller's locals by reference. Calling it from the service thread itself would deadlock.
    template <typename Work>
    void runThere(Work work) {
        QMetaObject::invokeMethod(&context_, std::move(work), Qt::BlockingQueuedConnection);
    }
    // Use the result only inside runThere, since the object lives on the other thread.
    tools::ReferenceService& service() { return *service_; }
    std::string baseUrl() const { return baseUrl_.toString().toStdString(); }

private:
    QThread thread_;
    QObject context_;
    std::unique_ptr<tools::ReferenceService> service_;
    // Written on the service thread during the blocking call in the constructor and only read
    // afterwards, so it needs no lock.
    QUrl baseUrl_;
};

// Processor time used by the calling thread, so it must be called on the main thread. Time spent
// asleep waiting for a reply does not count, nor does work on the service thread.
std::chrono::nanoseconds mainThreadCpuTime() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// One tick's pull of the account's recent list: 30 items, five of them
// 500 KB images, the newest an image. The host never confirms the write, so
// every tick decodes and sends the image again, as a refused write would.
void cloudClipboardPollTick(benchmark::State& state) {
    const QTemporaryDir root;
    Harness harness(root.path());
    ServiceThread remote;
    LocalStoreMemory memory;
    LocalStore store({.preferences = &harness.preferences, .memory = &memory, .clock = &harness.clock});
    storeFullLists(store, harness.clock.now());
    tools::Json session;
    remote.runThere([&] {
        session = remote.service().demoSession();
        const auto accountId = session.at("user").at("id").get<std::int64_t>();
        const QByteArray image(500 * 1024, '\x5a');
        // Items 5, 11, 17, 23 and 29 are images. Each timestamp is 1 ms after the last, so item 29
        // is the newest. Base64 turns the 512,000 bytes of an image into 682,668 characters.
        for (int i = 0; i < 30; ++i) {
            tools::Json item{{"created_at_ms", 1700000000000 + i}, {"platform", i % 2 == 0 ? "android" : "ios"},
                             {"device_id", "phone-" + std::to_string(i % 3)}};
            if (i % 6 == 5) {
                item["item_type"] = "image";
                item["image_base64"] = image.toBase64().toStdString();
                item["mime_type"] = "image/png";
            } else {
                item["item_type"] = "text";
                item["text"] = "第" + std::to_string(i) + "条：明天下午三点在三楼会议室讨论季度预算。";
            }
            remote.service().api().seedClipboardItem(accountId, std::move(item));
        }
    });
    // Saved before the controller is created, so that its load finds the account signed in.
    store.saveAuthSession(AuthSession::fromJson(session, harness.clock.now()));
    Harness* h = &harness;
    // Built here and not by startController, because it must talk to the service on the other
    // thread; the harness's own service runs on this one.
    auto home = std::make_unique<controller::VoiceTypingHome>(controller::ControllerCollaborators{
        .store = store,
        .messenger = h->link.application(),
        .views = h->views,
        .scheduler = h->scheduler,
        .network = h->network,
        .facts = {.platformName = "macos", .hostName = "bench-mac", .osVersionText = "Darwin", .home = "/tmp"},
        .serviceBaseUrl = remote.baseUrl(),
        .clipboard = &h->clipboard,
    });
    home->initState();
    // Waits for a pull begun during start-up as well, so that the first timed tick does not
    // overlap it.
    while (!home->state().loaded || home->state().pullingRemoteClipboard)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);

    std::int64_t bytesReceived = 0;
    // Connected after start-up, so its traffic is not counted. The size comes from the
    // Content-Length header; a reply without one adds 0.
    QObject::connect(&harness.network, &QNetworkAccessManager::finished, &harness.network, [&](QNetworkReply* reply) {
        bytesReceived += reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
    });
    std::chrono::nanoseconds mainThread{0};
    std::int64_t ticks = 0;
    for (auto _ : state) {
        const auto cpuBefore = mainThreadCpuTime();
        bool done = false;
        // The controller's part and the flag are passed as parameters, not captured. The closure
        // is a temporary that is gone after this statement, while the coroutine may still be
        // suspended; its parameters live on in its frame. The wait below keeps the flag itself
        // alive until it is set.
        [](controller::CloudClipboardSync& sync, bool& finished) -> QCoro::Task<> {
            co_await sync.pullRemoteClipboardIntoCurrentDevice();
            finished = true;
        }(home->cloudClipboard(), done);
        while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        // Includes the event processing done while waiting, which is where the replies are
        // handled.
        mainThread += mainThreadCpuTime() - cpuBefore;
        ++ticks;
    }
    if (home->state().lastAppliedRemoteClipboardKey.empty() && bytesReceived == 0)
        state.SkipWithError("the pull received nothing");
    state.counters["main_thread_ms_per_tick"] =
        std::chrono::duration<double, std::milli>(mainThread).count() / static_cast<double>(ticks);
    state.counters["bytes_received_per_tick"] = static_cast<double>(bytesReceived) / static_cast<double>(ticks);
    // Ends the controller while bytesReceived is still alive, since a reply that finishes during
    // teardown would still add to it.
    home.reset();
}
// Measured by the wall clock, because a tick mostly spans two threads and the waiting between
// them; the processor share is in the counter above.
BENCHMARK(cloudClipboardPollTick)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

}  // namespace

// The application object comes first, as the event processing, the network manager and the
// service's thread calls all rest on Qt's event system.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
