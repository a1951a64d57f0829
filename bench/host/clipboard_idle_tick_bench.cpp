// The cloud clipboard's steady state: one synchronisation cycle with nothing
// new (the configuration, a pruning, a change-count read, a small
// incremental fetch and the handling of its empty reply), measured as the
// main thread's CPU time with 0 or 30 listed items (15 of them images of
// 262,144 bytes), with a runtime configuration or from the stored
// preferences; heap allocations on the main thread are counted per cycle.
// Also the requests a virtual minute sends.
//
// The reference service runs on a thread of its own, so its work is not
// counted as the host's.
#include "base/qt/qt_main_thread_poster.h"
#include "base/virtual_clock.h"
#include "base/virtual_scheduler.h"
#include "macos/Runner/clipboard/jpeg_encoder.h"
#include "macos/Runner/clipboard/macos_cloud_clipboard_coordinator.h"
#include "platform/pasteboard/fake_pasteboard_capture_reader.h"
#include "platform/prefs/file_preference_store.h"
#include "tools/reference-service/reference_service.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <memory>

// Every heap allocation of the main thread while a cycle is measured, Qt's
// own (which go straight to malloc) included. glibc lets the program provide
// malloc and friends; each forwards to glibc's own.
namespace {
constinit thread_local bool tCounting = false;
std::atomic<std::size_t> gAllocations{0};
std::atomic<std::size_t> gAllocatedBytes{0};
void noteAllocation(std::size_t bytes) {
    if (!tCounting) return;
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    gAllocatedBytes.fetch_add(bytes, std::memory_order_relaxed);
}
}  // namespace

#if !defined(__SANITIZE_ADDRESS__) && defined(__GLIBC__)
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void __libc_free(void* pointer);

void* malloc(std::size_t size) {
    noteAllocation(size);
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
    noteAllocation(count * size);
    return __libc_calloc(count, size);
}
void* realloc(void* pointer, std::size_t size) {
    noteAllocation(size);
    return __libc_realloc(pointer, size);
}
void free(void* pointer) { __libc_free(pointer); }
}
#endif

namespace {

using namespace orvane;
using Coordinator = host::MacosCloudClipboardCoordinator;
using Configuration = host::MacosCloudClipboardConfiguration;

constexpr std::int64_t kStartMs = 1'800'000'000'000;

double threadCpuSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The reference service on its own thread; every call goes to that thread.
class ServiceThread {
public:
    explicit ServiceThread(std::atomic<std::int64_t>& nowMs) {
        thread_.start();
        context_.moveToThread(&thread_);
        onService([this, &nowMs] {
            service_ = std::make_unique<tools::ReferenceService>(
                tools::ReferenceServiceOptions{.clockMs = [&nowMs] { return nowMs.load(); }});
            baseUrl_ = service_->start().baseUrl.value().toString().toStdString();
            token_ = service_->demoSession().at("access_token").get<std::string>();
        });
    }
    ~ServiceThread() {
        onService([this] { service_.reset(); });
        thread_.quit();
        thread_.wait();
    }

    template <typename Function>
    void onService(Function function) {
        QMetaObject::invokeMethod(&context_, std::move(function), Qt::BlockingQueuedConnection);
    }
    std::vector<tools::RecordedRequest> requests() {
        std::vector<tools::RecordedRequest> requests;
        onService([&] { requests = service_->requests(); });
        return requests;
    }
    const std::string& baseUrl() const { return baseUrl_; }
    const std::string& token() const { return token_; }

private:
    QThread thread_;
    QObject context_;
    std::unique_ptr<tools::ReferenceService> service_;
    std::string baseUrl_;
    std::string token_;
};

enum class ConfigurationFrom { runtime, storedPreferences };

// A host's cloud clipboard signed in to the service, its list filled.
class SteadyClipboard {
public:
    SteadyClipboard(ConfigurationFrom from, int listedItems) : service_(nowMs_) {
        for (int index = 0; index < listedItems; ++index) store(index);
        if (from == ConfigurationFrom::runtime) {
            const channels::ValueMap arguments{
                {"baseUrl", service_.baseUrl()}, {"accessToken", service_.token()}, {"deviceId", "bench"}};
            coordinator_.configure(&arguments);
        } else {
            const auto domain = Configuration::kPreferenceDomain;
            preferences_.setValue(domain, "flutter.settings",
                                  prefs::Value(R"({"api_base_url":")" + service_.baseUrl() + R"("})"));
            preferences_.setValue(domain, "flutter.auth_session",
                                  prefs::Value(R"({"access_token":")" + service_.token() + R"(","user":{"id":1}})"));
            preferences_.setValue(domain, "flutter.anonymous_device_id", prefs::Value(std::string("bench")));
            coordinator_.synchronizeNow();
        }
        finishExchange();
        if (coordinator_.items().size() != static_cast<std::size_t>(listedItems)) std::abort();
    }

    void finishExchange() {
        while (coordinator_.isSynchronizing()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }

    // One cycle a second after the last.
    void tick(std::chrono::milliseconds later) {
        scheduler_.advanceBy(later);
        nowMs_ = clock_.now().millisecondsSinceEpoch();
        coordinator_.synchronizeNow();
        finishExchange();
    }

    Coordinator& coordinator() { return coordinator_; }
    ServiceThread& service() { return service_; }

private:
    // Half texts, half images of 262,144 bytes, posted as another device would.
    void store(int index) {
        nlohmann::ordered_json body{{"project_key", "duvur-odozu-vidaru"}, {"device_id", "phone"}, {"platform", "ios"}};
        if (index % 2 == 0) {
            body["item_type"] = "image";
            body["image_base64"] = QByteArray(262'144, static_cast<char>(index)).toBase64().toStdString();
            body["mime_type"] = "image/png";
        } else {
            body["item_type"] = "text";
            body["text"] = "第 " + std::to_string(index) + " 条文字";
        }
        QNetworkRequest request(QUrl(QString::fromStdString(service_.baseUrl() + "/v1/clipboard/items")));
        request.setRawHeader("Authorization", QByteArray("Bearer ") + QByteArray::fromStdString(service_.token()));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        QNetworkReply* reply = network_.post(request, QByteArray::fromStdString(body.dump()));
        while (!reply->isFinished()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() / 100 != 2) std::abort();
        reply->deleteLater();
    }

    std::atomic<std::int64_t> nowMs_{kStartMs};
    ServiceThread service_;
    base::VirtualClock clock_{base::Instant::fromMillisecondsSinceEpoch(kStartMs)};
    base::VirtualScheduler scheduler_{clock_};
    QNetworkAccessManager network_;
    QTemporaryDir preferencesRoot_;
    prefs::FilePreferenceStore preferences_{preferencesRoot_.path().toStdString()};
    pasteboard::FakePasteboardCaptureReader contents_;
    base::QtMainThreadPoster mainThread_;
    host::ThreadPoolImagePreparationWorker worker_;
    host::MacosCloudClipboardCapture capture_{
        {contents_.pasteboard(), contents_, mainThread_, worker_, std::make_shared<host::QtJpegEncoder>()}};
    host::MacosCloudClipboardConfigurationSource configuration_{preferences_, "https://built.in.example"};
    Coordinator coordinator_{{scheduler_, network_, contents_.pasteboard(), capture_, mainThread_, worker_,
                              configuration_}};
};

// Arguments: listed items, 0 for a runtime configuration or 1 for the stored preferences.
void BM_IdleTick(benchmark::State& state) {
    const int listed = static_cast<int>(state.range(0));
    const auto from = state.range(1) == 0 ? ConfigurationFrom::runtime : ConfigurationFrom::storedPreferences;
    SteadyClipboard clipboard(from, listed);
    std::size_t allocations = 0;
    std::size_t allocatedBytes = 0;
    double wallSeconds = 0;
    for (auto _ : state) {
        gAllocations = 0;
        gAllocatedBytes = 0;
        const auto wallStart = std::chrono::steady_clock::now();
        const double cpuStart = threadCpuSeconds();
        tCounting = true;
        // A millisecond later each time: the list never ages out and no full
        // fetch falls due, which is the steady state between full fetches.
        clipboard.tick(std::chrono::milliseconds(1));
        tCounting = false;
        state.SetIterationTime(threadCpuSeconds() - cpuStart);
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        allocations += gAllocations;
        allocatedBytes += gAllocatedBytes;
    }
    const auto cycles = static_cast<double>(state.iterations());
    state.counters["allocs_per_tick"] = static_cast<double>(allocations) / cycles;
    state.counters["alloc_bytes_per_tick"] = static_cast<double>(allocatedBytes) / cycles;
    state.counters["wall_us_per_tick"] = wallSeconds / cycles * 1e6;
    state.counters["listed"] = static_cast<double>(clipboard.coordinator().items().size());
}
BENCHMARK(BM_IdleTick)
    ->ArgNames({"listed", "stored"})
    ->Args({0, 0})
    ->Args({30, 0})
    ->Args({0, 1})
    ->Args({30, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// Sixty cycles a second apart: the GETs sent, and how many were full.
void BM_RequestsOverAVirtualMinute(benchmark::State& state) {
    for (auto _ : state) {
        SteadyClipboard clipboard(ConfigurationFrom::runtime, 2);
        const std::size_t before = clipboard.service().requests().size();
        for (int second = 0; second < 60; ++second) clipboard.tick(std::chrono::seconds(1));
        const auto requests = clipboard.service().requests();
        std::size_t gets = 0;
        std::size_t full = 0;
        std::size_t others = 0;
        for (std::size_t index = before; index < requests.size(); ++index) {
            if (requests[index].method != "GET") {
                ++others;
                continue;
            }
            ++gets;
            if (!requests[index].query.contains("since_ms")) ++full;
        }
        state.counters["gets"] = static_cast<double>(gets);
        state.counters["full_gets"] = static_cast<double>(full);
        state.counters["other_requests"] = static_cast<double>(others);
    }
}
BENCHMARK(BM_RequestsOverAVirtualMinute)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
