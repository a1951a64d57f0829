// The built host program as a user starts it: a process of its own on a
// virtual X server (the real X11 platform), against the reference service
// program, in a fresh home folder. Its first view reaches the screen, as its
// log says and a capture of the screen shows, and agreeing to the privacy
// consent dialog with a click takes it on to the setup guide.
#include "app/app_config.h"
#include "app/ui/theme/theme_palette.h"
#include "tests/support/product/product_program.h"
#include "tests/support/product/reference_service_program.h"
#include "tests/support/product/virtual_display.h"
#include "tests/support/test_environment.h"

#include <QImage>

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

namespace {

using namespace orvane;
using namespace orvane::testing;
using namespace std::chrono_literals;

// A bound for failing, not a speed check (bench/host/product_start_bench is):
// on two loaded cores beside two more of these tests the dialog took 6 s.
constexpr auto kViewLimit = 30s;
// The main window, at the screen's origin when no window manager places it.
const QRect kWindow(0, 0, 1120, 760);
// How far a pixel's channels may stray from a colour the theme names:
// rounding where translucent layers are blended.
constexpr int kTolerance = 6;
// Rows and columns along the inside of the window's edges, away from any
// dialog and from the pages' text.
constexpr int kEdgeBand = 12;

bool looksLike(QRgb pixel, const QColor& colour) {
    return std::abs(qRed(pixel) - colour.red()) <= kTolerance && std::abs(qGreen(pixel) - colour.green()) <= kTolerance &&
           std::abs(qBlue(pixel) - colour.blue()) <= kTolerance;
}

// `colour` under the theme's translucent barrier.
QColor underBarrier(const QColor& colour, const QColor& barrier) {
    const auto blend = [a = barrier.alphaF()](float below, float over) { return below * (1 - a) + over * a; };
    return QColor::fromRgbF(blend(colour.redF(), barrier.redF()), blend(colour.greenF(), barrier.greenF()),
                            blend(colour.blueF(), barrier.blueF()));
}

struct Area {
    QRect bounds;
    int pixels = 0;
};

// The largest 4-connected area of pixels that look like `colour` within `region`.
Area largestAreaLike(const QImage& image, const QColor& colour, const QRect& region) {
    const QRect within = region & image.rect();
    std::vector<bool> seen(static_cast<std::size_t>(within.width()) * within.height(), false);
    const auto index = [&](QPoint p) {
        return static_cast<std::size_t>(p.y() - within.top()) * within.width() + (p.x() - within.left());
    };
    Area largest;
    std::vector<QPoint> pending;
    for (int y = within.top(); y <= within.bottom(); ++y) {
        for (int x = within.left(); x <= within.right(); ++x) {
            if (seen[index({x, y})] || !looksLike(image.pixel(x, y), colour)) continue;
            Area area{QRect(x, y, 1, 1), 0};
            pending.push_back({x, y});
            seen[index({x, y})] = true;
            while (!pending.empty()) {
                const QPoint p = pending.back();
                pending.pop_back();
                ++area.pixels;
                area.bounds |= QRect(p, QSize(1, 1));
                for (const QPoint next : {p + QPoint(1, 0), p - QPoint(1, 0), p + QPoint(0, 1), p - QPoint(0, 1)}) {
                    if (!within.contains(next) || seen[index(next)] || !looksLike(image.pixel(next), colour)) continue;
                    seen[index(next)] = true;
                    pending.push_back(next);
                }
            }
            if (area.pixels > largest.pixels) largest = area;
        }
    }
    return largest;
}

// The share of `region`'s pixels for which `counts` holds.
double shareOf(const QRect& region, const std::function<bool(QPoint)>& counts) {
    int counted = 0;
    for (int y = region.top(); y <= region.bottom(); ++y) {
        for (int x = region.left(); x <= region.right(); ++x) counted += counts({x, y}) ? 1 : 0;
    }
    return region.isEmpty() ? 0 : double(counted) / (double(region.width()) * region.height());
}

// The share of the band along the inside of the window's edges that looks like `colour`.
double edgeShareLike(const QImage& image, const QColor& colour) {
    const QRect inner = kWindow.adjusted(kEdgeBand, kEdgeBand, -kEdgeBand, -kEdgeBand);
    int band = 0;
    int alike = 0;
    for (int y = kWindow.top(); y <= kWindow.bottom(); ++y) {
        for (int x = kWindow.left(); x <= kWindow.right(); ++x) {
            if (inner.contains(x, y)) continue;
            ++band;
            alike += looksLike(image.pixel(x, y), colour) ? 1 : 0;
        }
    }
    return double(alike) / band;
}

std::size_t distinctColours(const QImage& image, const QRect& region) {
    std::set<QRgb> colours;
    for (int y = region.top(); y <= region.bottom(); ++y) {
        for (int x = region.left(); x <= region.right(); ++x) colours.insert(image.pixel(x, y));
    }
    return colours.size();
}

// What a capture of the consent dialog shows: the dialog (the largest area of
// the surface colour) and its agree button (the largest area of the accent
// colour within it).
struct ConsentOnScreen {
    Area dialog;
    Area agreeButton;
    double dimmedEdges = 0;  // share of the window's edge band under the barrier
};

ConsentOnScreen findConsentDialog(const QImage& capture, const app::ui::ThemePalette& palette) {
    ConsentOnScreen found;
    found.dialog = largestAreaLike(capture, palette.surface, kWindow);
    found.agreeButton = largestAreaLike(capture, palette.primary, found.dialog.bounds);
    found.dimmedEdges = edgeShareLike(capture, underBarrier(palette.pageBackground, palette.barrier));
    return found;
}

bool looksLikeDialog(const ConsentOnScreen& found) {
    return found.dimmedEdges > 0.95 && found.dialog.bounds.width() > 300 && found.dialog.bounds.height() > 300 &&
           found.agreeButton.pixels > 1000;
}

// Captures the screen until `shows` holds of a capture or `limit` passes; the
// last capture. A frame is drawn before the window's contents reach the X
// server, so the first capture after the log line may still be the old one.
QImage captureUntil(const VirtualDisplay& display, const std::function<bool(const QImage&)>& shows,
                    ProcessClock::duration limit) {
    const auto deadline = ProcessClock::now() + limit;
    QImage capture = display.capture();
    while (!shows(capture) && ProcessClock::now() < deadline) capture = display.capture();
    return capture;
}

// Whether the log says `view` is on screen within the limit; when not, what
// the screen shows instead is saved beside the other captures.
::testing::AssertionResult logSaysOnScreen(const ProductProgram& product, const VirtualDisplay& display,
                                           std::string_view view) {
    if (product.waitForScreen(view, kViewLimit)) return ::testing::AssertionSuccess();
    const auto saved = saveScreenshot(display.capture(), "ProductStart.waiting-for-" + std::string(view));
    return ::testing::AssertionFailure() << "the log never said \"on screen: " << view << "\" (the screen then: "
                                         << saved.string() << "); the log:\n"
                                         << product.log();
}

// A service that offers no newer version, so that no update dialog covers
// the setup guide, whatever release the service has on offer.
void offerNoUpdate(const ReferenceServiceProgram& service) {
    service.scriptNextReply("/v1/projects/" + std::string(app::kProjectKey) + "/versions/check", 200,
                            R"({"update_available": false, "force_update": false, "version": null})");
}

TEST(ProductStart, consentDialogReachesTheScreenAndAgreeingShowsTheSetupGuide) {
    const app::ui::ThemePalette palette = app::ui::lightPalette();  // an X server without a desktop's dark palette
    const VirtualDisplay display;
    const ReferenceServiceProgram service(ORVANE_REFERENCE_SERVICE_PROGRAM);
    offerNoUpdate(service);
    const ProductProgram product({.program = ORVANE_HOST_PROGRAM,
                                  .display = display.name(),
                                  .serviceBaseUrl = service.baseUrl(),
                                  .home = newTestFolder("product-home-")});

    ASSERT_TRUE(logSaysOnScreen(product, display, "privacy consent dialog"));
    const QImage consent = captureUntil(
        display, [&](const QImage& capture) { return looksLikeDialog(findConsentDialog(capture, palette)); }, kViewLimit);
    saveScreenshot(consent, "ProductStart.consent-dialog");
    const ConsentOnScreen dialog = findConsentDialog(consent, palette);
    EXPECT_GT(distinctColours(consent, kWindow), 50u) << "the window looks blank";
    EXPECT_GT(dialog.dimmedEdges, 0.95) << "the page around the dialog is not dimmed by the barrier";
    EXPECT_GT(dialog.dialog.bounds.width(), 300) << "no dialog surface on screen";
    EXPECT_GT(dialog.dialog.bounds.height(), 300) << "no dialog surface on screen";
    ASSERT_GT(dialog.agreeButton.pixels, 1000) << "no accent button in the dialog";
    EXPECT_GT(dialog.agreeButton.bounds.width(), dialog.agreeButton.bounds.height()) << "the accent area is no button";
    EXPECT_GT(dialog.agreeButton.bounds.center().y(), dialog.dialog.bounds.center().y())
        << "the accent button is not at the dialog's foot";

    display.click(dialog.agreeButton.bounds.center());
    ASSERT_TRUE(logSaysOnScreen(product, display, "setup guide"));
    const auto barrierGone = [&](const QImage& capture) { return edgeShareLike(capture, palette.pageBackground) > 0.95; };
    const QImage guide = captureUntil(display, barrierGone, kViewLimit);
    saveScreenshot(guide, "ProductStart.setup-guide");
    EXPECT_TRUE(barrierGone(guide)) << "the page is still dimmed after the dialog closed";
    const double changed = shareOf(dialog.dialog.bounds, [&](QPoint p) { return consent.pixel(p) != guide.pixel(p); });
    EXPECT_GT(changed, 0.5) << "the screen where the dialog was did not change";
    const double accentLeft =
        shareOf(dialog.agreeButton.bounds, [&](QPoint p) { return looksLike(guide.pixel(p), palette.primary); });
    EXPECT_LT(accentLeft, 0.1) << "the agree button is still on screen";
}

}  // namespace
