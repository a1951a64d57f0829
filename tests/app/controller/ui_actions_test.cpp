// The callbacks the view state hands to the pages: each reaches the
// controller, also from an older build, and none acts after destruction.
#include "tests/app/controller/controller_scenario.h"

#include "base/qt/detach.h"

#include <gmock/gmock.h>

namespace orvane::app::testing {
namespace {

using controller::ViewKind;

class UiActionsTest : public ControllerScenario {
protected:
    void SetUp() override {
        ControllerScenario::SetUp();
        storeConsent();
        storeGuideCompleted();
        host->accessibilityGranted = true;
        startController();
        waitFor([&] { return views.home() && views.home()->page == controller::HomePage::shell; }, "the shell");
        settle();
        olderActions = views.home()->actions;
    }

    ui::AppUiActions olderActions;
};

struct ActionCase {
    const char* name;
    void (*call)(const ui::AppUiActions&);
    void (*prepare)(ControllerScenario&);
    bool (*observed)(ControllerScenario&);
};

class UiActionTableTest : public UiActionsTest, public ::testing::WithParamInterface<ActionCase> {};

TEST_P(UiActionTableTest, OlderBuildsCallbackReachesTheController) {
    GetParam().prepare(*this);
    // A rebuild in between: the callbacks of the earlier build still work.
    home->startup().didResume();
    settle();
    GetParam().call(olderActions);
    waitFor([&] { return GetParam().observed(*this); }, GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(
    Bound, UiActionTableTest,
    ::testing::Values(
        ActionCase{"selectTab", [](const ui::AppUiActions& a) { a.selectTab(ui::AppTab::records); },
                   [](ControllerScenario&) {},
                   [](ControllerScenario& s) { return s.views.home()->state.tab == ui::AppTab::records; }},
        ActionCase{"checkBackend", [](const ui::AppUiActions& a) { a.checkBackend(); },
                   [](ControllerScenario&) {},
                   [](ControllerScenario& s) {
                       return !s.views.toasts().empty() &&
                              s.views.toasts().back().text.startsWith(QStringLiteral("后台已连接："));
                   }},
        ActionCase{"refreshPinyinInputScheme", [](const ui::AppUiActions& a) { a.refreshPinyinInputScheme(); },
                   [](ControllerScenario& s) { s.host->pinyinScheme = "double_pinyin_flypy"; },
                   [](ControllerScenario& s) {
                       return s.views.home()->state.pinyinInputScheme == QStringLiteral("double_pinyin_flypy");
                   }},
        ActionCase{"refreshInputPreferences", [](const ui::AppUiActions& a) { a.refreshInputPreferences(); },
                   [](ControllerScenario& s) { s.host->inputPreferences["chinesePunctuation"] = false; },
                   [](ControllerScenario& s) { return !s.views.home()->state.inputPreferences.chinesePunctuation; }},
        ActionCase{"openAuthPage", [](const ui::AppUiActions& a) { a.openAuthPage(); },
                   [](ControllerScenario&) {},
                   [](ControllerScenario& s) { return s.views.presentedCount(ViewKind::authPage) == 1; }},
        ActionCase{"logout", [](const ui::AppUiActions& a) { a.logout(); },
                   [](ControllerScenario&) {},
                   [](ControllerScenario& s) { return s.views.presentedCount(ViewKind::dangerConfirm) == 1; }},
        ActionCase{"refreshAppData", [](const ui::AppUiActions& a) { base::detach(a.refreshAppData()); },
                   [](ControllerScenario& s) { s.service.clearRequests(); },
                   [](ControllerScenario& s) {
                       // signed out here: the store reads, the phrases and the quota
                       return s.servicePaths().size() == 1 && s.servicePaths()[0].starts_with("/v1/account/usage-quota/");
                   }},
        ActionCase{"openProfilePage", [](const ui::AppUiActions& a) { a.openProfilePage(); },
                   [](ControllerScenario&) {},
                   [](ControllerScenario& s) {
                       return !s.views.toasts().empty() && s.views.toasts().back().text == QStringLiteral("请先登录");
                   }},
        ActionCase{"setDesktopInputMethodEnabled", [](const ui::AppUiActions& a) { a.setDesktopInputMethodEnabled(false); },
                   [](ControllerScenario&) {},
                   [](ControllerScenario& s) { return !s.state().settings.desktopInputMethodEnabled; }},
        ActionCase{"setDesktopAppearanceMode",
                   [](const ui::AppUiActions& a) { a.setDesktopAppearanceMode(QStringLiteral("dark")); },
                   [](ControllerScenario&) {},
                   [](ControllerScenario& s) { return s.state().settings.desktopAppearanceMode == "dark"; }},
        ActionCase{"submitFeedback",
                   [](const ui::AppUiActions& a) {
                       base::detach(a.submitFeedback(
                           {QStringLiteral("建议"), QStringLiteral("user@example.com"), QStringLiteral("希望支持粤语")}));
                   },
                   [](ControllerScenario&) {},
                   [](ControllerScenario& s) {
                       const auto sent = s.service.requestsTo(QStringLiteral("/v1/feedback"));
                       return sent.size() == 1 && sent[0].body.contains("希望支持粤语");
                   }},
        ActionCase{"checkAppVersion", [](const ui::AppUiActions& a) { a.checkAppVersion(); },
                   [](ControllerScenario&) {},
                   [](ControllerScenario& s) {
                       return !s.views.toasts().empty() && s.views.toasts().back().text == QStringLiteral("当前已是最新版本");
                   }},
        ActionCase{"refreshPromotionConfig", [](const ui::AppUiActions& a) { a.refreshPromotionConfig(); },
                   [](ControllerScenario&) {},
                   [](ControllerScenario& s) {
                       return !s.views.toasts().empty() && s.views.toasts().back().text == QStringLiteral("推广配置已刷新") &&
                              s.promotion.refreshCount() == 2;
                   }},
        ActionCase{"refreshSystemPhrases", [](const ui::AppUiActions& a) { a.refreshSystemPhrases(); },
                   [](ControllerScenario& s) { s.host->systemPhrases = {{"我的邮箱", "yx"}}; },
                   [](ControllerScenario& s) { return s.state().systemPhrases.size() == 1; }},
        ActionCase{"importAllSystemPhrases", [](const ui::AppUiActions& a) { base::detach(a.importAllSystemPhrases()); },
                   [](ControllerScenario& s) { s.host->systemPhrases = {{"我的邮箱", "yx"}}; },
                   [](ControllerScenario& s) {
                       return s.state().customPhraseEntries == std::vector<CustomPhraseEntry>{{"我的邮箱", "yx"}};
                   }},
        ActionCase{"addDictionaryTerm", [](const ui::AppUiActions& a) { a.addDictionaryTerm(); },
                   [](ControllerScenario& s) {
                       s.views.answerWith(ViewKind::dictionaryTermEditor, QVariantMap{{"term", QStringLiteral("奥凡")}});
                   },
                   [](ControllerScenario& s) { return s.state().dictionaryTerms == std::vector<DictionaryTerm>{{"奥凡", ""}}; }},
        ActionCase{"editDictionaryTerm", [](const ui::AppUiActions& a) { a.editDictionaryTerm({"张三", ""}); },
                   [](ControllerScenario& s) { s.views.answerDismissed(ViewKind::dictionaryTermEditor); },
                   [](ControllerScenario& s) {
                       const auto& shown = s.views.presented();
                       return !shown.empty() && shown.back().kind == ViewKind::dictionaryTermEditor &&
                              shown.back().arguments.value("editing").toMap().value("term") == QStringLiteral("张三");
                   }},
        ActionCase{"deleteDictionaryTerm", [](const ui::AppUiActions& a) { a.deleteDictionaryTerm({"张三", ""}); },
                   [](ControllerScenario&) {},
                   [](ControllerScenario& s) {
                       return !s.views.toasts().empty() && s.views.toasts().back().text == QStringLiteral("已删除词条");
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiActionsTest, CallbacksDoNothingOnceTheControllerIsGone) {
    home.reset();
    olderActions.openAuthPage();
    olderActions.selectTab(ui::AppTab::mine);
    settle();
    EXPECT_EQ(views.presentedCount(ViewKind::authPage), 0);
}

TEST_F(UiActionsTest, ManyUpdatesInOneTurnGiveOneRebuild) {
    const std::int64_t before = home->rebuildCount();
    for (const ui::AppTab tab : {ui::AppTab::records, ui::AppTab::tools, ui::AppTab::mine})
        views.home()->actions.selectTab(tab);
    views.pumpFrame();
    EXPECT_EQ(home->rebuildCount(), before + 1);
    EXPECT_EQ(views.home()->state.tab, ui::AppTab::mine);
}

}  // namespace
}  // namespace orvane::app::testing
