// The history folder owns the dictation history the controller shows and what
// the user does with it.
//
// The history the controller shows: reloading it from the store, and writing
// the text the user leaves in the in-app input as a history record, one write
// after another.
#pragma once

#include "app/controller/controller_context.h"

#include <QCoro/QCoroTask>

#include <cstddef>
#include <string>

namespace orvane::app::controller {

// The most history records kept.
inline constexpr std::size_t kHistoryLimit = 80;

// Thread use: the main thread.
class HistoryWrites {
public:
    explicit HistoryWrites(ControllerContext& context) : context_(context) {}

    QCoro::Task<> refreshHistoryFromStore();
    // Chains the write behind the earlier ones; a blank text writes nothing.
    // The write still runs when the controller is disposed meanwhile.
    QCoro::Task<> recordCompletedVoiceInputField(std::string text);
    QCoro::Task<> persistCompletedVoiceInputField(std::string text);

private:
    struct VoiceInputWrite {
        HistoryWrites* owner;  // used only while watch says the owner lives
        LocalStore& store;
        base::Scheduler& scheduler;
        ui::KeyboardLanguage language;
        MountWatch watch;
        std::string text;
    };
    static QCoro::Task<> runVoiceInputWrite(VoiceInputWrite write);

    ControllerContext& context_;
};

}  // namespace orvane::app::controller
