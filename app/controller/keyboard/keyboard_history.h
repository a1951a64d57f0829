// History records of text typed on the in-app keyboard: one record per burst
// of typing, extended while the next commit follows within 30 s.
#pragma once

#include "app/controller/controller_context.h"

#include <QCoro/QCoroTask>

#include <string>
#include <string_view>

namespace orvane::app::controller {

inline constexpr std::string_view kKeyboardHistoryProvider = "flutter-keyboard";
inline constexpr std::string_view kKeyboardHistoryProfileName = "键盘输入";

// Thread use: the main thread.
class KeyboardHistory {
public:
    explicit KeyboardHistory(ControllerContext& context) : context_(context) {}

    // Chains the write behind the earlier keyboard writes; an empty text
    // writes nothing. A failed write is logged and the next one still runs,
    // also when the controller is disposed meanwhile.
    QCoro::Task<> recordKeyboardInput(std::string text);

    // The stored history with `text` added: the newest keyboard record
    // extended when it is younger than 30 whole seconds, else a new record in
    // front unless the text is blank. Kept to the newest 80.
    static std::vector<DictationHistory> withKeyboardText(std::vector<DictationHistory> stored, base::Instant now,
                                                          ui::KeyboardLanguage language, const std::string& text);

private:
    struct Write {
        KeyboardHistory* owner;  // used only while watch says the owner lives
        LocalStore& store;
        const base::Clock& clock;
        ui::KeyboardLanguage language;  // the language when queued, for a write that outlives the owner
        MountWatch watch;
        std::string text;
    };
    static QCoro::Task<> runWrite(Write write);
    static QCoro::Task<> appendKeyboardHistory(Write& write);

    ControllerContext& context_;
};

}  // namespace orvane::app::controller
