// The item's look and the menu's rows, state by state.
#include "macos/Runner/status_menu/status_menu_model.h"

#include "base/utf8_decoder.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>

namespace orvane::host {
namespace {

using status_item::Menu;
using status_item::MenuItem;

// The fixed wording and symbol of one state. Idle and recording have no row, because the functions
// below handle them separately.
struct StateTitles {
    std::string_view state;
    std::string_view barTitle;
    std::string_view menuTitle;
    std::string_view symbol;
};

constexpr std::array kStateTitles{
    StateTitles{"processing", "处理中", "正在处理", "wand.and.stars"},
    StateTitles{"permission", "需权限", "需要权限", "exclamationmark.shield"},
    StateTitles{"done", "已完成", "处理完成", "checkmark.circle"},
    StateTitles{"error", "异常", "处理异常", "exclamationmark.circle"},
};

// Points into the constant table, so the result stays valid for the whole run. Null for idle,
// recording and any unknown state.
const StateTitles* titlesOf(std::string_view state) {
    const auto found = std::find_if(kStateTitles.begin(), kStateTitles.end(),
                                    [state](const StateTitles& titles) { return titles.state == state; });
    return found != kStateTitles.end() ? &*found : nullptr;
}

// "mm:ss"; minutes go past 59, negative seconds count as none.
std::string elapsedTime(std::int64_t seconds) {
    // 125 seconds give "02:05", 3725 give "62:05" and -3 gives "00:00".
    const std::int64_t clamped = std::max<std::int64_t>(seconds, 0);
    // The largest 64-bit second count makes 18 digits of minutes, so the text always fits.
    char text[48];
    std::snprintf(text, sizeof text, "%02lld:%02lld", static_cast<long long>(clamped / 60),
                  static_cast<long long>(clamped % 60));
    return text;
}

bool isIdle(const StatusMenuFields& fields) { return fields.currentState == "idle"; }
bool isRecording(const StatusMenuFields& fields) { return fields.currentState == "recording"; }

// Serves the states that are neither recording nor in the table, idle included.
std::string otherStateTitle(const StatusMenuFields& fields) {
    return fields.currentTitle.empty() ? std::string("Orvane") : fields.currentTitle;
}

// The first character of the display name: what keeps an imageless item visible.
std::string firstCharacter(std::string_view text) {
    if (text.empty()) return {};
    const auto decoded = base::decodeUtf8At(text, 0);
    // A malformed first byte is taken alone, so text that is not empty never yields an empty
    // title.
    return std::string(text.substr(0, decoded ? decoded->length : 1));
}

// A disabled row without an action: it informs and cannot be chosen.
MenuItem label(std::string title) { return {.title = std::move(title), .enabled = false}; }

// These rows all share one item action; the represented object, such as "openHome", tells them
// apart.
MenuItem actionItem(std::string title, std::string_view action, std::optional<char> commandKey = std::nullopt) {
    return {.title = std::move(title),
            .commandKey = commandKey,
            .action = std::string(kMenuItemAction),
            .representedObject = std::string(action)};
}

// The submenu is shared and const, so copies of the row refer to one menu that cannot change
// through them.
MenuItem submenuItem(std::string title, Menu submenu) {
    return {.title = std::move(title), .submenu = std::make_shared<const Menu>(std::move(submenu))};
}

// The subtitle is the only clue to which permission is wanted; without the accessibility word, an
// empty subtitle included, the microphone settings are chosen.
std::string permissionAction(const StatusMenuFields& fields) {
    return fields.currentSubtitle.find("辅助") != std::string::npos ? "openAccessibilitySettings"
                                                                     : "openMicrophoneSettings";
}

// "1.2" gives "版本 1.2"; without a version the trailing space goes too.
std::string versionTitle(const std::string& shortVersion) {
    return shortVersion.empty() ? std::string("版本") : "版本 " + shortVersion;
}

// Here the represented object is the item's id, not an action name, which is why these rows carry
// their own item action.
MenuItem clipboardEntry(const MacosCloudClipboardItem& item, const StatusMenuEnvironment& environment) {
    const bool image = item.kind == MacosCloudClipboardItem::Kind::image;
    MenuItem entry{.title = item.menuTitle(),
                   .action = std::string(kCloudClipboardItemAction),
                   .representedObject = item.id,
                   .toolTip = image ? std::string("点击复制图片到 Mac 剪切板") : item.text};
    // The thumbnail function may be unset and may answer nothing; either way the row stays, with
    // its title and action but no image.
    if (image && environment.thumbnail) {
        if (auto thumbnail = environment.thumbnail(item)) entry.image = std::move(*thumbnail);
    }
    return entry;
}

}  // namespace

// Recording is tested first because its title carries the running time: 75 seconds give "识别
// 01:15".
std::string statusBarTitle(const StatusMenuFields& fields) {
    if (isRecording(fields)) return "识别 " + elapsedTime(fields.currentSeconds);
    if (const StateTitles* titles = titlesOf(fields.currentState)) return std::string(titles->barTitle);
    return otherStateTitle(fields);
}

// Takes the same cases in the same order as statusBarTitle, so the bar and the menu describe the
// same state.
std::string statusMenuTitle(const StatusMenuFields& fields) {
    if (isRecording(fields)) return "正在识别 · " + elapsedTime(fields.currentSeconds);
    if (const StateTitles* titles = titlesOf(fields.currentState)) return std::string(titles->menuTitle);
    return otherStateTitle(fields);
}

std::optional<std::string> stateSymbolName(std::string_view state) {
    if (state == "recording") return "waveform";
    if (const StateTitles* titles = titlesOf(state)) return std::string(titles->symbol);
    return std::nullopt;
}

// Settles the image first, then corrects the title if there is none, so that the item keeps
// something visible. Idle is a square with the logo alone; other states have variable width and a
// title.
StatusItemLook statusItemLook(const StatusMenuFields& fields, const StatusImageAvailability& images) {
    const bool idle = isIdle(fields);
    StatusItemLook look;
    look.length = idle ? status_item::ItemLength::square : status_item::ItemLength::variable;
    // The leading space sets the title off from the image on its left.
    look.title = idle ? std::string() : " " + statusBarTitle(fields);
    const auto symbol = idle ? std::nullopt : stateSymbolName(fields.currentState);
    if (symbol) {
        // An unset symbol function counts as the symbol being unavailable.
        const bool available = images.symbol && images.symbol(*symbol);
        // A symbol that cannot be made is not replaced by the logo; the title then stands alone.
        look.imageKind = available ? StatusImageKind::symbol : StatusImageKind::none;
        look.symbolName = available ? *symbol : std::string();
        look.imageDescription = statusBarTitle(fields);
    } else {
        look.imageKind = images.logo ? StatusImageKind::logo : StatusImageKind::none;
        look.imageDescription = std::string(kProductDisplayName);
    }
    look.imagePosition = idle ? status_item::ImagePosition::imageOnly : status_item::ImagePosition::imageLeft;
    // Must follow the choice of image. Without one, idle shows "O" instead of an empty button, and
    // other titles lose their leading space.
    if (look.imageKind == StatusImageKind::none) {
        look.title = idle ? firstCharacter(kProductDisplayName) : statusBarTitle(fields);
    }
    // An empty subtitle would leave the tooltip's second line blank, so the title takes its place.
    const std::string& detail = fields.currentSubtitle.empty() ? fields.currentTitle : fields.currentSubtitle;
    look.toolTip = idle ? std::string(kProductDisplayName) : statusBarTitle(fields) + "\n" + detail;
    return look;
}

// Builds the whole menu anew from the fields on each call. State rows come first, then the rows
// shown in every state.
Menu buildMenu(const StatusMenuFields& fields, const StatusMenuEnvironment& environment) {
    const bool idle = isIdle(fields);
    Menu menu{.title = "Orvane"};
    auto& items = menu.items;
    if (!idle) items.push_back(label(statusMenuTitle(fields)));
    if (!idle && !fields.currentSubtitle.empty()) items.push_back(label(fields.currentSubtitle));
    if (isRecording(fields)) {
        items.push_back(actionItem("结束录音", "finishRecording"));
        items.push_back(actionItem("取消录音", "cancelRecording"));
    }
    // Permission is the one state besides recording that adds an action of its own.
    if (fields.currentState == "permission") items.push_back(actionItem("打开相关设置", permissionAction(fields)));
    // Divides the state rows from the fixed ones; idle has no state rows, so its menu does not
    // open with a separator.
    if (!idle) items.push_back(MenuItem::separator());
    items.push_back(actionItem("打开Orvane主页", "openHome"));
    items.push_back(actionItem("显示历史记录", "openHistory"));
    items.push_back(submenuItem("云剪切板", buildCloudClipboardMenu(fields, environment)));
    items.push_back(MenuItem::separator());
    items.push_back(actionItem("设置...", "openSettings", ','));
    items.push_back(submenuItem("选择麦克风", Menu{.title = "选择麦克风",
                                                   .items = {actionItem("选择输入设备...", "chooseMicrophone"),
                                                             actionItem("打开系统麦克风设置...", "openMicrophoneSettings")}}));
    items.push_back(MenuItem::separator());
    items.push_back(label(versionTitle(environment.shortVersion)));
    items.push_back(actionItem("检查更新...", "checkUpdates"));
    items.push_back(actionItem("退出Orvane", kQuitAction, 'q'));
    return menu;
}

// The first row always tells the sync state; what follows depends on both the items and that
// state.
Menu buildCloudClipboardMenu(const StatusMenuFields& fields, const StatusMenuEnvironment& environment) {
    using Kind = MacosCloudClipboardState::Kind;
    const Kind state = fields.cloudClipboardState.kind;
    Menu menu{.title = "云剪切板", .items = {label(fields.cloudClipboardState.menuTitle())}};
    const auto& clipboardItems = fields.cloudClipboardItems;
    // Items are listed whatever the state, so they stay reachable even when the clipboard is
    // disabled or logged out.
    if (!clipboardItems.empty()) {
        menu.items.push_back(MenuItem::separator());
        // With 20 items the first 12 are shown, in the order the fields give them; with 5, all of
        // them.
        const std::size_t shown = std::min(clipboardItems.size(), kMenuClipboardItemLimit);
        for (std::size_t index = 0; index < shown; ++index) {
            menu.items.push_back(clipboardEntry(clipboardItems[index], environment));
        }
    } else if (state == Kind::ready) {
        menu.items.push_back(label("暂无内容"));
    }
    // In these two states a way to the settings is added, below the items if there are some.
    if (state == Kind::disabled || state == Kind::loggedOut) {
        menu.items.push_back(MenuItem::separator());
        menu.items.push_back(actionItem("打开设置…", "openSettings"));
    }
    return menu;
}

}  // namespace orvane::host
