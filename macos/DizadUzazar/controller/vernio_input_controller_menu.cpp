// The input menu: language, punctuation, the four schemes, the main
// application's settings and forgetting what was learned; and taking over
// settings the host stored while nothing is composed.
#include <string>

#include "macos/DizadUzazar/app/input_method_context.h"
#include "macos/DizadUzazar/controller/vernio_input_controller.h"
#include "macos/DizadUzazar/engine_seam/forget_learning_job.h"

namespace orvane::ime {
namespace {

using imk::MenuAction;
using imk::MenuItem;
using imk::MenuItemState;

constexpr std::string_view kSettingsUrl = "orvane://settings";
constexpr std::string_view kApplicationBundleIdentifier = "com.plaxon.revazodozidir";

struct SchemeItem {
    PinyinInputScheme scheme;
    std::string_view title;
    MenuAction action;
};

constexpr std::array<SchemeItem, 4> kSchemeItems = {{
    {PinyinInputScheme::fullPinyin, "全拼", MenuAction::useFullPinyin},
    {PinyinInputScheme::flypy, "小鹤双拼", MenuAction::useFlypy},
    {PinyinInputScheme::natural, "自然码双拼", MenuAction::useNaturalDoublePinyin},
    {PinyinInputScheme::microsoft, "微软双拼", MenuAction::useMicrosoftDoublePinyin},
}};

MenuItem menuItem(std::string_view title, MenuAction action, MenuItemState state = MenuItemState::none) {
    return MenuItem{.kind = MenuItem::Kind::item, .title = std::string(title), .action = action, .state = state};
}

MenuItemState onOff(bool on) { return on ? MenuItemState::on : MenuItemState::off; }

}  // namespace

imk::Menu VernioInputController::menu() {
    syncInputSchemeIfIdle();  // the marks show what is stored
    imk::Menu menu{.title = "Orvane AI 输入法", .items = {}};
    menu.items.push_back(menuItem(isEnglishMode_ ? "切换到中文输入" : "切换到英文输入", MenuAction::toggleInputLanguageFromMenu));
    menu.items.push_back(menuItem("中文标点（⌥⇧.）", MenuAction::toggleChinesePunctuationFromMenu,
                                  onOff(inputPreferences_.chinesePunctuation)));
    menu.items.push_back(MenuItem::separator());
    for (const SchemeItem& item : kSchemeItems) {
        menu.items.push_back(menuItem(item.title, item.action, onOff(item.scheme == inputScheme_)));
    }
    menu.items.push_back(MenuItem::separator());
    menu.items.push_back(menuItem("Orvane AI 输入法设置…", MenuAction::openOrvaneSettings));
    menu.items.push_back(menuItem("清除本机选词学习记录", MenuAction::clearPinyinLearning));
    return menu;
}

void VernioInputController::useFullPinyin(const imk::Sender& /*sender*/) { setInputScheme(PinyinInputScheme::fullPinyin); }
void VernioInputController::useFlypy(const imk::Sender& /*sender*/) { setInputScheme(PinyinInputScheme::flypy); }
void VernioInputController::useNaturalDoublePinyin(const imk::Sender& /*sender*/) {
    setInputScheme(PinyinInputScheme::natural);
}
void VernioInputController::useMicrosoftDoublePinyin(const imk::Sender& /*sender*/) {
    setInputScheme(PinyinInputScheme::microsoft);
}

void VernioInputController::setInputScheme(PinyinInputScheme scheme) {
    if (scheme == inputScheme_) return;
    // Keys typed under one scheme mean nothing under another: dropped, not inserted.
    if (const TextClient client = activeOrSessionClient()) {
        clearComposition(client);
    } else {
        buffer_.clear();
        selectedBlocks_.clear();
        invalidateDecode();
        candidatePanel_.hide();
    }
    inputScheme_ = scheme;
    context_.settings().saveScheme(scheme);
    context_.diagnostics().record([&] { return "input-scheme changed value=" + std::string(rawValue(scheme)); });
}

void VernioInputController::clearPinyinLearning(const imk::Sender& /*sender*/) {
    // Behind every decode and learning update queued before it.
    context_.engineQueue().add(std::make_unique<ForgetLearningJob>(context_.engine()));
    const TextClient client = activeTextClient_.lock();
    if (client != nullptr && !buffer_.empty()) updateComposition(client);
}

void VernioInputController::openOrvaneSettings(const imk::Sender& /*sender*/) {
    workspace::Workspace& workspace = context_.workspace();
    if (workspace.openUrl(kSettingsUrl)) return;
    // Without its URL handler the application at least starts.
    if (const auto location = workspace.applicationLocation(kApplicationBundleIdentifier)) {
        workspace.launchApplication(*location);
    }
}

// A composition keeps the scheme and options it began with; only the keys
// count, chosen blocks alone do not.
void VernioInputController::syncInputSchemeIfIdle() {
    if (!buffer_.empty()) return;
    const PinyinInputScheme scheme = context_.settings().scheme();
    if (scheme != inputScheme_) {
        inputScheme_ = scheme;
        context_.diagnostics().record(
            [&] { return "input-scheme synchronized value=" + std::string(rawValue(scheme)); });
    }
    const InputBehaviorPreferences preferences = context_.settings().preferences();
    if (preferences != inputPreferences_) {
        inputPreferences_ = preferences;
        context_.diagnostics().record([] { return std::string("input-preferences synchronized"); });
    }
}

}  // namespace orvane::ime
