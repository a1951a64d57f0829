// The neutral answers of the components still to be built.
#include "macos/Runner/neutral_components.h"

#include "base/unicode_text.h"

namespace orvane::host {
namespace {

using channels::ValueMap;

class NeutralOverlay final : public VoiceStatusOverlay {
public:
    // The argument is never read, so null, a hide request and a visible update are all accepted
    // alike.
    bool update(const ValueMap*) override { return true; }
    void hide() override {}
    void setActionHandler(ActionHandler) override {}
    // False says that no recording took the Escape, the same answer MacosVoiceStatusOverlay gives
    // while it accepts no cancellation.
    bool cancelRecordingByEscape() override { return false; }
};

class NeutralInserter final : public ExternalTextInserter {
public:
    // The text is neither used nor kept. The caller learns of the refusal from "inserted", and the
    // message gives the reason to show: no outside input field has the focus.
    ValueMap insert(const std::string&) override {
        return {{"inserted", false}, {"message", "当前没有外部输入框处于焦点"}};
    }
    void rememberTargetApplication(const std::optional<workspace::RunningApplication>&) override {}
};

class NeutralInstaller final : public InputMethodInstaller {
public:
    // Installing changes nothing and answers with the status map, so a caller reads "installed" as
    // false right after it, just as before.
    ValueMap install() override { return status(); }
    // Every key is present with a false or empty value, so a reader needs no case for a missing
    // key. The flags agree with the separate queries below, which must stay in step with this map.
    ValueMap status() override {
        return {{"installed", false}, {"available", false}, {"enabled", false},           {"menuEnabled", false},
                {"menuPrimed", false}, {"statusItemVisible", false}, {"selected", false}, {"path", ""}};
    }
    void refreshInstalledInputMethodIfNeeded() override {}
    bool selectInputMethod() override { return false; }
    bool isInputMethodEnabled() override { return false; }
    bool isInputMethodSelected() override { return false; }
    void registerCurrentInstalledInputMethod() override {}
};

class NeutralStatusMenu final : public StatusMenuController {
public:
    bool update(const ValueMap*) override { return true; }
    // Both handlers are dropped, so no menu action or clipboard selection is ever reported from
    // here.
    void setActionHandler(ActionHandler) override {}
    void setCloudClipboardSelectionHandler(ItemSelectionHandler) override {}
    void updateCloudClipboard(const MacosCloudClipboardState&, const std::vector<MacosCloudClipboardItem>&) override {}
};

class NeutralCoordinator final : public CloudClipboardCoordinator {
public:
    // The handler is dropped and starting or synchronizing does nothing, so no snapshot is pushed.
    // The state is seen only by asking for librarySnapshot, which gives "syncing" each time.
    void setOnSnapshot(SnapshotHandler) override {}
    void start() override {}
    void stop() override {}
    void configure(const ValueMap*) override {}
    void synchronizeNow() override {}
    ValueMap librarySnapshot() override {
        return {{"state", "syncing"}, {"status", "正在同步…"}, {"items", channels::ValueList{}}};
    }
    // The answer is a reference, so the empty list has to be a member rather than a temporary. It
    // stays valid as long as this object lives.
    const std::vector<MacosCloudClipboardItem>& items() const override { return items_; }
    bool copyToPasteboard(const MacosCloudClipboardItem&) override { return false; }

private:
    std::vector<MacosCloudClipboardItem> items_;
};

class NeutralTranslator final : public LocalTranslator {
public:
    // The completion runs exactly once, before this call returns, so a caller must be ready for
    // the answer at once.
    void translate(const ValueMap& arguments, MapCompletion completion) override {
        const std::string* text = arguments.get("text").asString();
        // A missing "text", a value that is not a string and pure whitespace count as empty. So "
        // " is told that there is nothing to translate, while "hello" is told that local
        // translation is unavailable; "translated" is false for both.
        const bool empty = text == nullptr || base::trimWhitespace(*text).empty();
        completion({{"translated", false}, {"message", empty ? "没有可翻译的文字" : "本地翻译暂不可用"}});
    }
};

class NeutralPhraseStore final : public SystemPhraseStore {
public:
    ValueMap snapshot() override { return {{"available", false}, {"entries", channels::ValueList{}}, {"message", ""}}; }
    // The entry is not kept: a snapshot taken afterwards still has no entries.
    ValueMap add(const ValueMap&) override { return {{"success", false}, {"message", "无法保存到 macOS 系统短语"}}; }
};

class NeutralMonitors final : public ShortcutMonitors {
public:
    void setHandlers(Handlers) override {}
    // Installing leaves every query below at false, so a caller that checks for a tap or a key
    // monitor afterwards sees that none was made.
    void installIfNeeded(bool) override {}
    void removeAll() override {}
    void removeGlobalKeyMonitorAndTap() override {}
    bool hasEventTap() const override { return false; }
    bool isEventTapValid() const override { return false; }
    bool isEventTapEnabled() const override { return false; }
    void reenableEventTap() override {}
    void removeEventTap() override {}
    bool hasGlobalKeyMonitor() const override { return false; }
    bool isApplicationActive() const override { return false; }
    void closeKeyWindow() override {}
};

class NeutralCapture final : public ShortcutCapture {
public:
    void setHandlers(Handlers) override {}
    KeyCodeSet heldModifierKeyCodes() const override { return {}; }
    // False means that no capture started. In keeping with that, there is never a draft, and the
    // dropped handlers are never called.
    bool begin() override { return false; }
    std::optional<ShortcutPreset> draft() const override { return std::nullopt; }
    void end() override {}
};

}  // namespace

// Each call builds a new set that the caller owns, with none of these pointers null. Designated
// initializers must follow the order in which HostComponents declares its fields, so a new
// component goes in at its declared place.
HostComponents neutralHostComponents() {
    return {.voiceStatusOverlay = std::make_unique<NeutralOverlay>(),
            .externalTextInserter = std::make_unique<NeutralInserter>(),
            .inputMethodInstaller = std::make_unique<NeutralInstaller>(),
            .statusMenuController = std::make_unique<NeutralStatusMenu>(),
            .cloudClipboardCoordinator = std::make_unique<NeutralCoordinator>(),
            .localTranslator = std::make_unique<NeutralTranslator>(),
            .systemPhraseStore = std::make_unique<NeutralPhraseStore>(),
            .shortcutMonitors = std::make_unique<NeutralMonitors>(),
            .shortcutCapture = std::make_unique<NeutralCapture>()};
}

}  // namespace orvane::host
