/*
 * Runs the repeating cycle that keeps the pasteboard and a web service's list of clipboard items
 * in step, one exchange at a time. A cycle reads the configuration, resets when the feature is off
 * or nobody is signed in, and starts afresh when the account identity changes. It then fetches,
 * posts a waiting copy, or asks the capture for a new one, and an accepted post leads on to a
 * fetch. Each exchange carries the generation it began with, so a result for an account already
 * left is dropped. isSynchronizing_ stays set through the whole chain until an end step clears it
 * and publishes.
 */
#include "macos/Runner/clipboard/macos_cloud_clipboard_coordinator.h"

#include "app/app_config.h"
#include "base/net/http_exchange.h"
#include "base/net/permitted_origin.h"
#include "base/outside_json.h"
#include "base/qt/detach.h"
#include "base/unicode_text.h"
#include "macos/Runner/clipboard/bounded_image_decoder.h"
#include "macos/Runner/clipboard/clipboard_text.h"

#include <QImage>
#include <QUrlQuery>

#include <algorithm>
#include <chrono>
#include <exception>

namespace orvane::host {
namespace {

using State = MacosCloudClipboardState;
using Item = MacosCloudClipboardItem;
using Upload = MacosCloudClipboardUpload;
using Configuration = MacosCloudClipboardConfiguration;

constexpr std::chrono::seconds kCycleInterval{1};
constexpr std::chrono::seconds kFetchTimeout{12};
constexpr std::chrono::seconds kUploadTimeout{30};

State stateOf(State::Kind kind, std::string message = {}) { return State{.kind = kind, .errorMessage = std::move(message)}; }

// The bytes are copied, so the result may outlive the view, and the explicit length keeps embedded
// NUL characters.
QByteArray bytesOf(std::string_view text) { return QByteArray(text.data(), static_cast<qsizetype>(text.size())); }

// The items resource under the base URL, a "/" between them when needed.
QUrl itemsUrl(const QUrl& base) {
    // Only the path changes: "/api" and "/api/" both give "/api/v1/clipboard/items", and an empty
    // path gives "/v1/clipboard/items".
    QUrl url = base;
    QString path = url.path();
    if (!path.endsWith('/')) path += '/';
    url.setPath(path + QStringLiteral("v1/clipboard/items"));
    return url;
}

// Does not check the address itself: callers must have asked mayCarryToken first, since the token
// goes out with this request.
QNetworkRequest authorisedRequest(QUrl url, const std::string& token) {
    QNetworkRequest request(std::move(url));
    request.setRawHeader("Authorization", "Bearer " + bytesOf(token));
    return request;
}

bool mayCarryToken(const Configuration& configuration) {
    return configuration.baseURL && base::isPermittedOrigin(*configuration.baseURL);
}

// A member that is missing or not text reads empty.
std::string textMember(const base::Json& object, std::string_view key) {
    const base::Json* value = base::presentValue(object, key);
    return value != nullptr && value->is_string() ? value->get<std::string>() : std::string();
}

// Keeps a missing member apart from an empty one. For the MIME type, the default replaces only a
// missing or mistyped member, while an empty text stays empty.
std::optional<std::string> optionalTextMember(const base::Json& object, std::string_view key) {
    const base::Json* value = base::presentValue(object, key);
    if (value == nullptr || !value->is_string()) return std::nullopt;
    return value->get<std::string>();
}

// " \t" and the other blanks, but not line breaks.
std::string withoutSurroundingBlanks(std::string_view text) {
    const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; };
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && isBlank(text[first])) ++first;
    while (last > first && isBlank(text[last - 1])) --last;
    return std::string(text.substr(first, last - first));
}

std::optional<Item> itemFrom(const base::Json& object, std::int64_t cutoffMs) {
    Item item;
    item.createdAtMs = Configuration::intValue(base::presentValue(object, "created_at_ms"));
    // A missing or unreadable time reads as 0 and so falls before the cutoff. With a clock of
    // 10,000,900 microseconds and a lifetime of 4 seconds the cutoff would be 6,000,900 / 1000 =
    // 6000 ms, and an item made at exactly 6000 is kept.
    if (item.createdAtMs < cutoffMs) return std::nullopt;
    item.id = Configuration::intValue(base::presentValue(object, "id"));
    item.platform = withoutSurroundingBlanks(textMember(object, "platform"));
    item.contentSize = Configuration::intValue(base::presentValue(object, "content_size"));
    // Any other item type, a missing one included, is read as text below.
    if (textMember(object, "item_type") == "image") {
        const std::string encoded(base::trimWhitespace(textMember(object, "image_base64")));
        // The abort option makes one stray character fail the whole item instead of being skipped,
        // so surrounding white space has to be trimmed first.
        const auto decoded = QByteArray::fromBase64Encoding(bytesOf(encoded), QByteArray::AbortOnBase64DecodingErrors);
        // The limit applies to the decoded bytes, not to the longer base64 text.
        if (!decoded || decoded.decoded.isEmpty() ||
            decoded.decoded.size() > static_cast<qsizetype>(MacosCloudClipboardCoordinator::kMaxImageBytes)) {
            return std::nullopt;
        }
        item.kind = Item::Kind::image;
        item.imageData = SharedImageBytes(std::vector<std::uint8_t>(decoded.decoded.begin(), decoded.decoded.end()));
        item.mimeType = optionalTextMember(object, "mime_type").value_or("image/png");
        return item;
    }
    // The content size keeps the service's figure; it is not worked out again from the clipped
    // text.
    item.text = clippedClipboardText(textMember(object, "text"));
    if (item.text.empty()) return std::nullopt;
    return item;
}

// Absent when the text or another string is not valid UTF-8; upload then ends the exchange with an
// error of its own and sends nothing.
std::optional<QByteArray> uploadBody(const Upload& upload, const std::string& deviceID) {
    base::Json body{{"project_key", std::string(app::kProjectKey)}};
    if (const Upload::Text* text = upload.asText()) {
        body["item_type"] = "text";
        body["text"] = text->text;
    } else if (const Upload::Image* image = upload.asImage()) {
        const QByteArray data(reinterpret_cast<const char*>(image->data.data()), static_cast<qsizetype>(image->data.size()));
        body["item_type"] = "image";
        // Base64 turns every 3 bytes into 4 characters, so the body is about a third larger than
        // the picture.
        body["image_base64"] = data.toBase64().toStdString();
        body["mime_type"] = image->mimeType;
    }
    body["device_id"] = deviceID;
    body["platform"] = "macos";
    try {
        return bytesOf(body.dump());  // strict: malformed UTF-8 cannot be encoded
    } catch (const base::Json::exception&) {
        return std::nullopt;
    }
}

std::optional<QImage> pictureOf(const SharedImageBytes& data) {
    BoundedImageDecoder::Result decoded = BoundedImageDecoder::decode(data.bytes(), {});
    if (!decoded.decoded) return std::nullopt;
    return std::move(decoded.decoded->image);
}

}  // namespace

MacosCloudClipboardCoordinator::MacosCloudClipboardCoordinator(Collaborators collaborators)
    : collaborators_(collaborators) {}

void MacosCloudClipboardCoordinator::start() {
    if (started_) return;
    started_ = true;
    // The first cycle runs at once rather than after one interval. Since started_ is already set,
    // a start made from the snapshot callback during it returns at the check above.
    synchronizeNow();
    timer_ = collaborators_.scheduler.scheduleRepeating(kCycleInterval, [this] { synchronizeNow(); });
}

// The list, the account and a waiting copy are kept, so a later start under the same identity goes
// on from them.
void MacosCloudClipboardCoordinator::stop() {
    timer_.cancel();
    started_ = false;
    isSynchronizing_ = false;
}

void MacosCloudClipboardCoordinator::configure(const channels::ValueMap* arguments) {
    collaborators_.configuration.setRuntime(arguments);
    // Applies the new configuration without waiting for the timer. If the identity changed, the
    // cycle also abandons an exchange in flight.
    synchronizeNow();
}

void MacosCloudClipboardCoordinator::synchronizeNow() {
    // Read before the test for a running exchange, so signing out or changing account takes effect
    // even while a reply is awaited.
    const Configuration configuration = collaborators_.configuration.current();
    if (!configuration.enabled) return resetForUnavailableState(stateOf(State::Kind::disabled));
    if (configuration.token.empty() || !configuration.baseURL) {
        return resetForUnavailableState(stateOf(State::Kind::loggedOut));
    }
    // Must come before the isSynchronizing_ test: it clears that flag, which lets the new account
    // begin its first exchange in this same call.
    if (configuration.accountIdentity != activeAccountIdentity_) followAccount(configuration);
    pruneExpiredItems();
    if (isSynchronizing_) return;
    isSynchronizing_ = true;
    // Shown only while nothing has been published for this account, so routine cycles do not
    // switch the state back and forth between syncing and ready.
    if (!publishedState_) publish(stateOf(State::Kind::syncing));
    // The first snapshot comes before any capture, so a copy can be compared with what the service
    // already holds. A copy whose last post had no answer also waits for a fetch, because posting
    // it blindly could store it twice.
    if (!hasFetchedInitialSnapshot_ || (pendingUpload_ && pendingUploadMayBeStored_)) {
        fetch(configuration);
    } else if (pendingUpload_) {
        upload(*pendingUpload_, configuration);
    } else {
        captureChangedPasteboard(configuration);
    }
}

void MacosCloudClipboardCoordinator::forgetAccountSync() {
    // An exchange in flight belongs to the account being left: its reply no
    // longer counts, and the next exchange may start at once.
    ++generation_;
    isSynchronizing_ = false;
    pendingUpload_.reset();
    pendingUploadMayBeStored_ = false;
    lastUploadedSignature_.clear();
    lastFetchedCreatedAtMs_ = 0;
    // Without this time the next fetch is a full one, which sends no since_ms and replaces the
    // list.
    lastFullFetchAt_.reset();
    hasFetchedInitialSnapshot_ = false;
    items_.clear();
}

void MacosCloudClipboardCoordinator::followAccount(const Configuration& configuration) {
    forgetAccountSync();
    activeAccountIdentity_ = configuration.accountIdentity;
    // No stored count matches -1, so what is on the pasteboard now is examined for the new account
    // once its first snapshot has arrived.
    observedPasteboardChangeCount_ = -1;
    // Forgetting the published state lets the cycle announce syncing with the emptied list, so the
    // former account's items leave the display.
    publishedState_.reset();
    publishedItems_.clear();
}

// Runs on every cycle while the feature is off or nobody is signed in; publish drops the repeats,
// so the callback hears of it once.
void MacosCloudClipboardCoordinator::resetForUnavailableState(State state) {
    forgetAccountSync();
    // With no active identity, the same account signing in again is followed as a new one.
    activeAccountIdentity_.clear();
    observedPasteboardChangeCount_ = collaborators_.pasteboard.changeCount();
    publish(std::move(state));
}

void MacosCloudClipboardCoordinator::pruneExpiredItems() {
    const auto pruning = items_.pruneExpired(collaborators_.scheduler.clock().now());
    // During an exchange the shortened list is not announced here; the end of the exchange
    // publishes it with the resulting state.
    if (pruning == MacosCloudClipboardItemList::Pruning::changed && !isSynchronizing_) {
        publish(stateOf(State::Kind::ready));
    }
}

void MacosCloudClipboardCoordinator::publish(State state) {
    if (publishedState_ == state && publishedItems_ == items_) return;
    // State and list are stored before the callback runs, so a callback that calls back into this
    // object finds them up to date.
    publishedState_ = std::move(state);
    publishedItems_ = items_;
    if (onSnapshot_) onSnapshot_(*publishedState_, items_.items());
}

void MacosCloudClipboardCoordinator::endExchange(State state) {
    // Cleared before publishing, so a callback that asks for a new cycle is not turned away.
    isSynchronizing_ = false;
    publish(std::move(state));
}

void MacosCloudClipboardCoordinator::endExchangeWithError(const char* message) {
    endExchange(stateOf(State::Kind::error, message));
}

void MacosCloudClipboardCoordinator::fetch(const Configuration& configuration) {
    // Early exits must go through an end step too: the cycle has set isSynchronizing_, and a plain
    // return would hold back every later cycle for this account.
    if (!mayCarryToken(configuration)) return endExchangeWithError(kUnavailableAddressMessage);
    const base::Instant now = collaborators_.scheduler.clock().now();
    // A full fetch lets items the service no longer returns drop out of the list, which merging
    // newer ones cannot do.
    const bool full = !lastFullFetchAt_ || now - *lastFullFetchAt_ >= std::chrono::seconds(kFullFetchIntervalSeconds);
    QUrl url = itemsUrl(*configuration.baseURL);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("limit"), QString::number(kFetchLimit));
    if (!full && lastFetchedCreatedAtMs_ > 0) {
        // With the newest known item at 1000, the query asks from 1001, so that item is not
        // requested again. In a full fetch, or before any item was seen, the parameter is left
        // out.
        query.addQueryItem(QStringLiteral("since_ms"), QString::number(lastFetchedCreatedAtMs_ + 1));
    }
    url.setQuery(query);
    if (!url.isValid()) return endExchangeWithError(kUnavailableAddressMessage);
    base::detach(runFetch(authorisedRequest(std::move(url), configuration.token), generation_, full, now));
}

QCoro::Task<> MacosCloudClipboardCoordinator::runFetch(QNetworkRequest request, std::uint64_t generation, bool full,
                                                       base::Instant sentAt) {
    // The watch must be taken before the first suspension, because the coordinator may be
    // destroyed while the reply is awaited. No member may be touched after it until the watch has
    // been tested.
    const base::LifetimeWatch alive = lifetime_.watch();
    std::optional<QByteArray> body;
    try {
        const base::HttpReply reply =
            co_await base::exchangeHttp(collaborators_.network, collaborators_.scheduler, std::move(request),
                                        base::HttpMethod::Get, {},
                                        {kFetchTimeout, base::DeadlineScope::WholeExchange, kMaxFetchReplyBytes});
        // An unsuccessful status leaves the body absent, just as an exception does, so both end in
        // the same error.
        if (reply.isSuccess()) body = reply.body;
    } catch (const std::exception&) {
        // No reply: a time-out, a dropped connection or a reply past the limit.
    }
    if (!alive) co_return;
    if (!body) {
        applyFetch(generation, std::nullopt, full, sentAt);
        co_return;
    }
    const base::Instant parsedAt = collaborators_.scheduler.clock().now();
    // Taken while the object is known to be alive, because the worker's task must not reach the
    // poster through `this`.
    base::MainThreadPoster& mainThread = collaborators_.mainThread;
    collaborators_.replyParser.run([this, alive, &mainThread, body = std::move(*body), generation, full, sentAt,
                                    parsedAt]() {
        // Runs on the worker and uses only its arguments, so it needs no living coordinator.
        auto fetched = parseItems(body, parsedAt);
        mainThread.post([this, alive, fetched = std::move(fetched), generation, full, sentAt]() mutable {
            // Tested once more on the main thread, since the object may have gone while the body
            // was being parsed.
            if (alive) applyFetch(generation, std::move(fetched), full, sentAt);
        });
    });
}

void MacosCloudClipboardCoordinator::applyFetch(std::uint64_t generation,
                                                std::optional<std::vector<MacosCloudClipboardItem>> fetched, bool full,
                                                base::Instant sentAt) {
    // A stale result returns without clearing isSynchronizing_, because the flag may by now belong
    // to the new account's exchange.
    if (!isCurrent(generation)) return;
    // The list and the fetch marks stay as they were, so the next attempt asks for the same span
    // again.
    if (!fetched) return endExchangeWithError(kConnectionFailedMessage);
    std::int64_t newest = lastFetchedCreatedAtMs_;
    // Worked out before the items are moved into the list. Starting from the old mark, it can only
    // rise, even when the reply is empty.
    for (const Item& item : *fetched) newest = std::max(newest, item.createdAtMs);
    if (full) {
        items_.replace(std::move(*fetched));
        // Counted from the sending of the request, so a slow reply does not put off the next full
        // fetch.
        lastFullFetchAt_ = sentAt;
    } else {
        items_.merge(std::move(*fetched));
    }
    lastFetchedCreatedAtMs_ = newest;
    hasFetchedInitialSnapshot_ = true;
    if (pendingUpload_ && pendingUploadMayBeStored_) {
        // The copy's last POST may have been stored after all: found, it is
        // uploaded; not found, the next cycle posts it again.
        pendingUploadMayBeStored_ = false;
        // A match also sets the last signature, so the same content captured again is not posted
        // twice.
        if (items_.containsKnownUpload(*pendingUpload_)) {
            lastUploadedSignature_ = pendingUpload_->signature();
            pendingUpload_.reset();
        }
    }
    // Time has passed since the cycle's first pruning, and this one covers the merged list before
    // it is published.
    items_.pruneExpired(collaborators_.scheduler.clock().now());
    endExchange(stateOf(State::Kind::ready));
}

void MacosCloudClipboardCoordinator::upload(const Upload& upload, const Configuration& configuration) {
    if (!mayCarryToken(configuration)) return endExchangeWithError(kUnavailableAddressMessage);
    std::optional<QByteArray> body = uploadBody(upload, configuration.deviceID);
    if (!body) return endExchangeWithError(kUnencodableMessage);
    QNetworkRequest request = authorisedRequest(itemsUrl(*configuration.baseURL), configuration.token);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    // The coroutine takes its own copies of the copy and the configuration: `upload` may refer to
    // pendingUpload_, which can be reset while the request is under way.
    base::detach(runUpload(std::move(request), std::move(*body), generation_, upload, configuration));
}

QCoro::Task<> MacosCloudClipboardCoordinator::runUpload(QNetworkRequest request, QByteArray body,
                                                        std::uint64_t generation, Upload upload,
                                                        Configuration configuration) {
    const base::LifetimeWatch alive = lifetime_.watch();
    // Only a received status changes this value, so a time-out or a dropped connection leaves it
    // unknown.
    PostOutcome outcome = PostOutcome::unknown;
    try {
        const base::HttpReply reply =
            co_await base::exchangeHttp(collaborators_.network, collaborators_.scheduler, std::move(request),
                                        base::HttpMethod::Post, std::move(body),
                                        {.limit = kUploadTimeout, .discardBody = true});
        outcome = reply.isSuccess() ? PostOutcome::accepted : PostOutcome::refused;
    } catch (const std::exception&) {
        // No status: the service may or may not have stored the copy.
    }
    if (alive) applyUpload(generation, outcome, upload, configuration);
}

void MacosCloudClipboardCoordinator::applyUpload(std::uint64_t generation, PostOutcome outcome, const Upload& upload,
                                                 const Configuration& configuration) {
    if (!isCurrent(generation)) return;
    if (outcome != PostOutcome::accepted) {
        // Only an unanswered post of the copy still waiting calls for a fetch before the next
        // attempt. A refused one was not stored, so the next cycle simply posts it again.
        pendingUploadMayBeStored_ = outcome == PostOutcome::unknown && pendingUpload_ == upload;
        return endExchangeWithError(kConnectionFailedMessage);
    }
    lastUploadedSignature_ = upload.signature();
    // The signatures are compared so that a different copy waiting by now is not dropped along
    // with the one just sent.
    if (pendingUpload_ && pendingUpload_->signature() == lastUploadedSignature_) {
        pendingUpload_.reset();
        pendingUploadMayBeStored_ = false;
    }
    // The fetch brings the new item into the list. isSynchronizing_ is still set here and is
    // cleared when that fetch ends.
    fetch(configuration);
}

void MacosCloudClipboardCoordinator::captureChangedPasteboard(const Configuration& configuration) {
    const base::LifetimeWatch alive = lifetime_.watch();
    // Taken before the call, since the completion may run inside it or, for an image, much later.
    // It holds the configuration by value for the same reason, and isSynchronizing_ keeps a second
    // capture from starting meanwhile.
    const std::uint64_t generation = generation_;
    collaborators_.capture.captureChangedPasteboard(
        observedPasteboardChangeCount_, [this, alive, generation, configuration](std::optional<Upload> captured) {
            if (alive) applyCapture(generation, std::move(captured), configuration);
        });
}

void MacosCloudClipboardCoordinator::applyCapture(std::uint64_t generation, std::optional<Upload> captured,
                                                  const Configuration& configuration) {
    if (!isCurrent(generation)) return;
    // With nothing to upload, the cycle is used to look for new items instead.
    if (!captured) return fetch(configuration);
    std::string signature = captured->signature();
    // Content just uploaded, just copied from the list or already held by the service is not
    // posted again; its signature is remembered and the cycle goes on to a fetch.
    if (Upload::signaturesMatch(signature, lastUploadedSignature_) || items_.containsKnownUpload(*captured)) {
        lastUploadedSignature_ = std::move(signature);
        return fetch(configuration);
    }
    // Stored before it is posted, so later cycles can try again after a failure. The capture would
    // not deliver it a second time, because its change count already counts as observed.
    pendingUpload_ = std::move(*captured);
    pendingUploadMayBeStored_ = false;
    upload(*pendingUpload_, configuration);
}

std::vector<Item> MacosCloudClipboardCoordinator::parseItems(const std::optional<QByteArray>& body, base::Instant now) {
    if (!body) return {};
    const base::Json root = base::parseOutsideJsonOrDiscarded(std::string_view(body->constData(), body->size()));
    if (!root.is_object()) return {};
    const base::Json* list = base::presentValue(root, "items");
    if (list == nullptr || !list->is_array()) return {};
    // One entry that is not an object voids the whole list, whereas an object with unusable
    // content is only left out by itemFrom.
    if (!std::all_of(list->begin(), list->end(), [](const base::Json& entry) { return entry.is_object(); })) return {};
    // Division cuts toward zero, as the rule asks.
    const std::int64_t cutoffMs =
        (now.microsecondsSinceEpoch() - MacosCloudClipboardItemList::kLifetimeSeconds * 1'000'000) / 1000;
    std::vector<Item> items;
    for (const base::Json& object : *list) {
        if (std::optional<Item> item = itemFrom(object, cutoffMs)) items.push_back(std::move(*item));
    }
    MacosCloudClipboardItemList::sortInListOrder(items);
    // Cut only after sorting, so the entries kept are the first in list order whatever order the
    // reply had.
    if (items.size() > kFetchLimit) items.resize(kFetchLimit);
    return items;
}

// Both kinds carry the same members: a text item has an empty "image_base64", and an image read
// from the service has an empty "text".
channels::ValueMap MacosCloudClipboardCoordinator::itemMap(const Item& item) {
    return {
        {"id", item.id},
        {"type", item.kind == Item::Kind::image ? "image" : "text"},
        {"text", item.text},
        {"image_base64", item.imageData ? item.imageData->base64() : std::string()},
        {"mime_type", item.mimeType},
        {"content_size", item.contentSize},
        {"created_at_ms", item.createdAtMs},
        {"platform", item.platform},
    };
}

channels::ValueMap MacosCloudClipboardCoordinator::librarySnapshot() const {
    // Before the first publication the state reads as syncing. The items come from the live list,
    // which may already be pruned further than the last one published.
    const State state = publishedState_.value_or(stateOf(State::Kind::syncing));
    channels::ValueList list;
    list.reserve(items_.items().size());
    for (const Item& item : items_.items()) list.emplace_back(itemMap(item));
    return {{"state", std::string(state.wireName())}, {"status", state.menuTitle()}, {"items", std::move(list)}};
}

bool MacosCloudClipboardCoordinator::copyToPasteboard(const Item& item) {
    // The content is made and checked before the pasteboard is cleared, so
    // an item that cannot be written leaves the user's copy where it was.
    // Content and marker go in one write, so no capture sees one without the other.
    const pasteboard::TypedData marker{std::string(MacosCloudClipboardCapture::kInternalCopyMarkerType),
                                       std::to_string(item.id)};
    pasteboard::Pasteboard& board = collaborators_.pasteboard;
    std::string signature;
    if (item.kind == Item::Kind::image) {
        if (!item.imageData || item.imageData->empty()) return false;
        const std::optional<QImage> picture = pictureOf(*item.imageData);
        if (!picture) return false;
        // Made from the stored bytes, not from the decoded picture, so it can match the signature
        // of the same item's data.
        signature = Upload::imageSignature(item.imageData->bytes());
        board.clearContents();
        // On failure the signature and the change count stay untouched, so the next capture still
        // sees the pasteboard as changed.
        if (!board.writeImage(*picture, {marker})) return false;
    } else {
        signature = Upload::text(item.text).signature();
        board.clearContents();
        if (!board.writeItems({{{std::string(pasteboard::kPlainTextType), item.text}, marker}})) return false;
    }
    lastUploadedSignature_ = std::move(signature);
    // Read after the write, so the host's own change already counts as observed and the next
    // capture finds the count standing still.
    observedPasteboardChangeCount_ = collaborators_.pasteboard.changeCount();
    return true;
}

}  // namespace orvane::host
