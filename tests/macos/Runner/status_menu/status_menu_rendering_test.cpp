// The tray adapter drawing the controller's item and menus offscreen, saved
// for review: the logo, the state symbols and the menus in four situations.
#include "macos/Runner/status_menu/status_logo.h"
#include "platform/status_item/linux_status_item.h"
#include "tests/macos/Runner/status_menu/status_menu_fixture.h"
#include "tests/support/test_environment.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPainter>

#include <gtest/gtest.h>

namespace orvane::host::testing {
namespace {

using channels::ValueMap;

// Pixels that differ from the image's top-left corner.
int inkedPixels(const QImage& image) {
    // Converting first means that all pixels are compared as ARGB with their alpha, so a
    // transparent corner differs from opaque black. The corner itself must be free of drawing,
    // since it defines the background.
    const QImage converted = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb background = converted.pixel(0, 0);
    int count = 0;
    for (int y = 0; y < converted.height(); ++y) {
        for (int x = 0; x < converted.width(); ++x) count += converted.pixel(x, y) != background ? 1 : 0;
    }
    return count;
}

// Darkest alpha in a small box around a point given in points.
int alphaNear(const QImage& image, QPointF point) {
    // Points become pixels through the image's own ratio: at a ratio of 8 the point (9, 8) is
    // pixel (72, 64).
    const qreal scale = image.devicePixelRatio();
    int alpha = 0;
    // The box is three by three pixels and the highest alpha wins. A large result therefore needs
    // one covered pixel, while a result of 0 means that all of those inside the image are fully
    // transparent.
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const QPoint pixel(qRound(point.x() * scale) + dx, qRound(point.y() * scale) + dy);
            // Pixels beyond the border are skipped, as QImage must not be read outside its
            // rectangle.
            if (image.rect().contains(pixel)) alpha = std::max(alpha, qAlpha(image.pixel(pixel)));
        }
    }
    return alpha;
}

// Puts a menu and its open submenu side by side, as the user sees them.
QImage menuPicture(QMenu& menu, QMenu* submenu) {
    // The menu is never shown on a screen, so styling and size have to be settled by hand before
    // the grab; otherwise the picture could have the wrong size.
    menu.ensurePolished();
    menu.adjustSize();
    const QImage main = menu.grab().toImage();
    QImage side;
    if (submenu != nullptr) {
        submenu->ensurePolished();
        submenu->adjustSize();
        side = submenu->grab().toImage();
    }
    // Wide enough for both menus and a gap of 8 pixels, and as high as the taller one. Without a
    // submenu the side image is null and counts as 0 by 0, leaving just a white strip of 8 pixels.
    QImage picture(main.width() + side.width() + 8, std::max(main.height(), side.height()), QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.drawImage(0, 0, main);
    if (!side.isNull()) painter.drawImage(main.width() + 8, 0, side);
    // Painting has to end before the picture is returned, because a painter must not stay active
    // on an image that is handed on.
    painter.end();
    return picture;
}

// Looks at the top level only and skips rows without a menu, even if their text matches. Returns
// nullptr when nothing fits, so callers have to check.
QMenu* submenuTitled(QMenu& menu, const QString& title) {
    for (QAction* action : menu.actions()) {
        if (action->menu() != nullptr && action->text() == title) return action->menu();
    }
    return nullptr;
}

TEST(StatusMenuRendering, TheLogoIsTheBubbleTheRightWayUp) {
    const QImage logo = statusLogoImage(1);
    ASSERT_EQ(logo.size(), QSize(18, 18));
    // The larger drawing gives the probes below areas several pixels wide. Their heights are
    // written as 18 minus the distance from the bottom, because QImage counts y downwards: 18 -
    // 2.2 is 15.8 points from the top, which is pixel row 126 at a ratio of 8. A logo drawn upside
    // down would miss them.
    const QImage large = statusLogoImage(8);
    // The tail hangs at the bottom left; the top left corner is the bubble's rounded edge, empty.
    EXPECT_GT(alphaNear(large, QPointF(4, 18 - 2.2)), 128) << "tail";
    EXPECT_EQ(alphaNear(large, QPointF(4, 18 - 14.5)), 0) << "above the tail, inside the bubble";
    EXPECT_GT(alphaNear(large, QPointF(9, 18 - 10)), 128) << "middle bar";
    // The logo has a transparent ground, so it is laid on white to be visible in the saved
    // picture.
    QImage onWhite(large.size(), QImage::Format_ARGB32);
    // Both images need the same ratio, or the logo would be scaled to its size in points and fill
    // only a small corner.
    onWhite.setDevicePixelRatio(large.devicePixelRatio());
    onWhite.fill(Qt::white);
    QPainter painter(&onWhite);
    painter.drawImage(QPointF(0, 0), large);
    painter.end();
    orvane::testing::saveScreenshot(logo, "status_menu_logo_18");
    orvane::testing::saveScreenshot(onWhite, "status_menu_logo_144");

    status_item::LinuxSymbolImages symbols;
    const char* names[] = {"waveform", "wand.and.stars", "exclamationmark.shield", "exclamationmark.circle",
                           "checkmark.circle"};
    // Five cells of 40 pixels. Each symbol is scaled into a 36 pixel square with a margin of 2, so
    // the second one starts at 1 * 40 + 2 = 42.
    QImage strip(5 * 40, 40, QImage::Format_ARGB32);
    strip.fill(Qt::white);
    QPainter stripPainter(&strip);
    for (int index = 0; index < 5; ++index) {
        const auto symbol = symbols.symbol(names[index]);
        // Has to stop the test here, since the next lines dereference the optional.
        ASSERT_TRUE(symbol.has_value()) << names[index];
        EXPECT_GT(inkedPixels(*symbol), 20) << names[index];
        stripPainter.drawImage(QRectF(index * 40 + 2, 2, 36, 36), *symbol);
    }
    stripPainter.end();
    // A name the adapter does not draw gives an empty optional, not a blank image; the controller
    // needs that to fall back to a text title.
    EXPECT_FALSE(symbols.symbol("mic.slash").has_value());
    orvane::testing::saveScreenshot(strip, "status_menu_symbols");
}

TEST(StatusMenuRendering, MenusInFourSituations) {
    system_info::FixedSystemInfo systemInfo;
    systemInfo.bundleIdentity.shortVersion = "1.4.2";
    status_item::LinuxSymbolImages symbols;
    workspace::RecordingWorkspace workspace;
    auto owned = std::make_unique<status_item::LinuxStatusItem>();
    // Ownership moves into the controller below, so this reference is taken first. It stays usable
    // as long as the controller keeps the item.
    status_item::LinuxStatusItem& item = *owned;
    MacosStatusMenuController controller({.statusItem = std::move(owned),
                                          .symbols = symbols,
                                          .systemInfo = systemInfo,
                                          .workspace = workspace,
                                          .terminate = [] {},
                                          .decodeThumbnail = [](const auto& data, QSize square) {
                                              // The real decoder is used here, since the clipboard
                                              // part checks that the image row ends up with an
                                              // icon.
                                              return decodeMenuThumbnail(data, square);
                                          }});

    // Asks the item for its menu on each call, so a picture shows the state after the latest
    // update. An empty submenu title means the main menu alone.
    const auto save = [&item](const char* name, const QString& openSubmenu) {
        QMenu* submenu = openSubmenu.isEmpty() ? nullptr : submenuTitled(item.menu(), openSubmenu);
        if (!openSubmenu.isEmpty()) {
            // A missing submenu fails the test but does not end it: menuPicture accepts nullptr
            // and still saves the main menu to look at.
            EXPECT_NE(submenu, nullptr) << name;
        }
        const QImage picture = menuPicture(item.menu(), submenu);
        EXPECT_GT(inkedPixels(picture), 500) << name;
        orvane::testing::saveScreenshot(picture, name);
    };

    save("status_menu_idle", QStringLiteral("选择麦克风"));
    EXPECT_EQ(item.look().toolTip, "Orvane AI 输入法");

    // 83 seconds are 1 * 60 + 23, hence the 01:23 in the tooltip.
    const ValueMap recording{{"visible", true}, {"state", "recording"}, {"subtitle", "正在聆听…"}, {"seconds", std::int64_t{83}}};
    (void)controller.update(&recording);
    EXPECT_EQ(item.look().toolTip, "识别 01:23\n正在聆听…") << "the tray shows the title in its tooltip";
    save("status_menu_recording", {});

    const ValueMap permission{{"visible", true}, {"state", "permission"}, {"subtitle", "请在系统设置中允许辅助功能"}};
    (void)controller.update(&permission);
    save("status_menu_permission", {});

    std::vector<MacosCloudClipboardItem> items{
        imageItem(1, pngOfSize(120, 80)),
        textItem(2, "明天下午三点在五楼会议室开会，记得带上季度报告和投影仪转接头"),
        textItem(3, "https://example.com/a/very/long/path/that/keeps/going"),
        textItem(4, "短句"),
    };
    (void)controller.update(nullptr);
    // The overlay went back to idle just before, so the menu has no permission rows on top when
    // the clipboard is drawn.
    controller.updateCloudClipboard({.kind = MacosCloudClipboardState::Kind::ready}, items);
    QMenu* clipboard = submenuTitled(item.menu(), QStringLiteral("云剪切板"));
    ASSERT_NE(clipboard, nullptr);
    // The first two rows are the heading and a separator, so the first item, the image, sits at
    // index 2. The size is checked before that row is read.
    ASSERT_GE(clipboard->actions().size(), 3);
    EXPECT_FALSE(clipboard->actions()[2]->icon().isNull()) << "the image row shows its thumbnail";
    save("status_menu_clipboard", QStringLiteral("云剪切板"));

    // Choosing a row reaches the controller on the next turn of the loop.
    std::vector<std::string> reported;
    controller.setActionHandler([&reported](const std::string& action) { reported.push_back(action); });
    for (QAction* action : item.menu().actions()) {
        if (action->text() == QStringLiteral("显示历史记录")) action->trigger();
    }
    QApplication::processEvents();
    // Comparing the whole list also catches an action that is reported twice.
    EXPECT_EQ(reported, std::vector<std::string>{"openHistory"});
}

// What the tray shows for the idle logo, a state symbol and a missing
// symbol (the title's first letter), each with its tooltip underneath.
TEST(StatusMenuRendering, TrayIconsCarryTheImageAndTooltipsTheTitle) {
    system_info::FixedSystemInfo systemInfo;
    status_item::FakeSymbolImages fakeSymbols;
    fakeSymbols.missing = {"exclamationmark.shield"};
    status_item::LinuxSymbolImages linuxSymbols;
    workspace::RecordingWorkspace workspace;

    // Holds copies, because the item and its controller are gone once the lambda below returns,
    // while the icons are painted later.
    struct Shown {
        QIcon icon;
        std::string toolTip;
    };
    std::vector<Shown> shown;
    // Takes the symbol source by its base type, so the drawn symbols and the fake with a missing
    // one go through the same steps. Each call builds its own item and controller, so no state
    // carries over.
    const auto show = [&](const status_item::SymbolImages& symbols, std::optional<ValueMap> update) {
        auto owned = std::make_unique<status_item::LinuxStatusItem>();
        status_item::LinuxStatusItem& item = *owned;
        MacosStatusMenuController controller({.statusItem = std::move(owned),
                                              .symbols = symbols,
                                              .systemInfo = systemInfo,
                                              .workspace = workspace,
                                              .terminate = [] {},
                                              .decodeThumbnail = {}});
        (void)controller.update(update ? &*update : nullptr);
        shown.push_back({item.icon(), item.look().toolTip});
    };
    show(linuxSymbols, std::nullopt);
    show(linuxSymbols, ValueMap{{"visible", true}, {"seconds", std::int64_t{42}}, {"subtitle", "正在聆听…"}});
    show(fakeSymbols, ValueMap{{"visible", true}, {"state", "permission"}, {"subtitle", "需要辅助功能权限"}});

    QImage picture(3 * 180, 90, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    for (std::size_t index = 0; index < shown.size(); ++index) {
        // Each entry has a cell 180 pixels wide. An icon of 32 pixels is centred by an offset of
        // 74, as 74 + 32 + 74 = 180.
        const int left = static_cast<int>(index) * 180;
        ASSERT_FALSE(shown[index].icon.isNull()) << index;
        const QImage icon = shown[index].icon.pixmap(32, 32).toImage();
        EXPECT_GT(inkedPixels(icon), 20) << index;
        painter.drawImage(QPoint(left + 74, 4), icon);
        // The text box begins below the icon, which ends at 4 + 32 = 36, and leaves 4 pixels free
        // on either side. Longer tooltips wrap inside it.
        painter.drawText(QRect(left + 4, 40, 172, 46), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                         QString::fromStdString(shown[index].toolTip));
    }
    painter.end();
    // The icon has room for one letter only, so the full title and the subtitle must still be
    // found in the tooltip.
    EXPECT_EQ(shown[2].toolTip, "需权限\n需要辅助功能权限");
    orvane::testing::saveScreenshot(picture, "status_menu_tray_icons");
}

}  // namespace
}  // namespace orvane::host::testing
