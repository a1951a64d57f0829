// The controller's sheets and dialogs on the navigator: the vocabulary
// editors, the dictionary, the tool and role pickers, the role and history
// details, the translation target and the two microphone choosers. For each,
// one function makes the view-model from the request and reads the answer
// from the value its route closed with.
#pragma once

#include "app/controller/views/view_requests.h"
#include "app/ui/navigator.h"

#include <QTimeZone>
#include <QVariant>

#include <optional>

namespace orvane::app::controller {

// Thread use: the GUI thread. The navigator outlives every call.
class SheetViews {
public:
    SheetViews(ui::Navigator& navigator, QTimeZone zone);

    // Each opens its view and completes when the route closes, with none
    // when it closed without a value.
    QCoro::Task<std::optional<DictionarySheetAnswer>> present(DictionarySheetRequest request);
    QCoro::Task<std::optional<DictionaryTermEditorAnswer>> present(DictionaryTermEditorRequest request);
    QCoro::Task<std::optional<CustomPhraseEditorAnswer>> present(CustomPhraseEditorRequest request);
    QCoro::Task<std::optional<ToolPickerSheetAnswer>> present(ToolPickerSheetRequest request);
    QCoro::Task<std::optional<RolePickerSheetAnswer>> present(RolePickerSheetRequest request);
    // Throws std::invalid_argument for an action that is no role.
    QCoro::Task<std::optional<RoleDetailSheetAnswer>> present(RoleDetailSheetRequest request);
    QCoro::Task<std::optional<TranslationTargetDialogAnswer>> present(TranslationTargetDialogRequest request);
    QCoro::Task<std::optional<HistoryDetailSheetAnswer>> present(HistoryDetailSheetRequest request);
    QCoro::Task<std::optional<MicrophonePickerSheetAnswer>> present(MicrophonePickerSheetRequest request);
    QCoro::Task<std::optional<DesktopMicrophoneDialogAnswer>> present(DesktopMicrophoneDialogRequest request);

private:
    enum class Frame { dialog, sheet, tallSheet };

    // Opens `content` and completes with the value the route closed with;
    // none when it closed with none or an invalid value.
    QCoro::Task<std::optional<QVariant>> show(ui::RouteContent content, Frame frame);

    ui::Navigator& navigator_;
    QTimeZone zone_;
};

// The requests SheetViews opens.
template <typename Request>
concept SheetRequest = requires(SheetViews& sheets, Request request) { sheets.present(std::move(request)); };

}  // namespace orvane::app::controller
