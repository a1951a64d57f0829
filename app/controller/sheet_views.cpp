// Which view each request opens, in which frame.
#include "app/controller/sheet_views.h"

#include "app/role_tool_spec.h"
#include "app/ui/sheets/dictionary_sheet_model.h"
#include "app/ui/sheets/history_detail_model.h"
#include "app/ui/sheets/microphone_choice_model.h"
#include "app/ui/sheets/phrase_editor_model.h"
#include "app/ui/sheets/role_detail_model.h"
#include "app/ui/sheets/role_picker_model.h"
#include "app/ui/sheets/term_editor_model.h"
#include "app/ui/sheets/tool_picker_model.h"
#include "app/ui/sheets/translation_target_model.h"

namespace orvane::app::controller {
namespace {

// Turns a view request into an open dialog or sheet and hands back the value it closed with.
// present() filters the kind with isSheetViewKind(), lets contentFor() build the component name
// and view-model from the request's string-keyed arguments and callbacks, picks a frame through
// frameOf(), and awaits the route. The three switches over ViewKind have to agree: a kind the
// filter accepts but contentFor() does not know throws, while one missing from frameOf() silently
// opens as a tall sheet.
enum class Frame { dialog, sheet, tallSheet };

// The default takes the tool picker, role picker, role detail and history detail. Because of it,
// the compiler does not warn when a new kind is left out here.
Frame frameOf(ViewKind kind) {
    switch (kind) {
        case ViewKind::dictionaryTermEditor:
        case ViewKind::customPhraseEditor:
        case ViewKind::translationTargetDialog:
        case ViewKind::desktopMicrophoneDialog: return Frame::dialog;
        case ViewKind::dictionarySheet:
        case ViewKind::microphonePickerSheet: return Frame::sheet;
        default: return Frame::tallSheet;
    }
}

// None means the editor opens for a new record. A missing key and a key holding an invalid
// QVariant count the same, but a present empty map still counts as editing.
std::optional<QVariantMap> editedRecord(const QVariantMap& arguments) {
    const QVariant editing = arguments.value(QStringLiteral("editing"));
    if (!editing.isValid()) return std::nullopt;
    return editing.toMap();
}

// Returns a copy, so the view-model does not depend on the request afterwards. A name the caller
// did not supply gives an empty callback instead of an error.
ViewCallback callbackOf(ViewRequest& request, const char* name) {
    const auto found = request.callbacks.find(QString::fromLatin1(name));
    return found == request.callbacks.end() ? ViewCallback() : found->second;
}

}  // namespace

// A kind added here also needs a case in contentFor(), or present() throws for it instead of
// answering none.
bool isSheetViewKind(ViewKind kind) {
    switch (kind) {
        case ViewKind::dictionarySheet:
        case ViewKind::dictionaryTermEditor:
        case ViewKind::customPhraseEditor:
        case ViewKind::toolPickerSheet:
        case ViewKind::rolePickerSheet:
        case ViewKind::roleDetailSheet:
        case ViewKind::translationTargetDialog:
        case ViewKind::historyDetailSheet:
        case ViewKind::desktopMicrophoneDialog:
        case ViewKind::microphonePickerSheet: return true;
        default: return false;
    }
}

SheetViews::SheetViews(ui::Navigator& navigator, QTimeZone zone) : navigator_(navigator), zone_(std::move(zone)) {}

ui::RouteContent SheetViews::contentFor(ViewRequest& request) const {
    // An alias into the request, valid only while the request lives; the values handed to the
    // models are read from it before this method returns.
    const QVariantMap& arguments = request.arguments;
    switch (request.kind) {
        case ViewKind::dictionaryTermEditor:
            return {.type = QStringLiteral("TermEditorDialog"),
                    .viewModel = std::make_unique<ui::TermEditorModel>(editedRecord(arguments))};
        case ViewKind::customPhraseEditor:
            return {.type = QStringLiteral("PhraseEditorDialog"),
                    .viewModel = std::make_unique<ui::PhraseEditorModel>(editedRecord(arguments))};
        case ViewKind::translationTargetDialog:
            return {.type = QStringLiteral("TranslationTargetDialog"),
                    .viewModel = std::make_unique<ui::TranslationTargetModel>(
                        arguments.value(QStringLiteral("translateTo")).toString())};
        case ViewKind::dictionarySheet:
            return {.type = QStringLiteral("DictionarySheet"),
                    .viewModel = std::make_unique<ui::DictionarySheetModel>(
                        arguments.value(QStringLiteral("terms")).toList(),
                        ui::DictionarySheetModel::Callbacks{.add = callbackOf(request, "add"),
                                                            .edit = callbackOf(request, "edit"),
                                                            .remove = callbackOf(request, "delete")})};
        case ViewKind::toolPickerSheet:
            return {.type = QStringLiteral("ToolPickerSheet"), .viewModel = std::make_unique<ui::ToolPickerModel>()};
        case ViewKind::rolePickerSheet:
            return {.type = QStringLiteral("RolePickerSheet"), .viewModel = std::make_unique<ui::RolePickerModel>()};
        case ViewKind::roleDetailSheet: {
            // Two lookups, name to action and action to spec. Either can fail, and a null spec
            // stands for both, so one test covers an unknown name and an action that is no role.
            const std::optional<ToolAction> action =
                toolActionFromName(arguments.value(QStringLiteral("role")).toString().toStdString());
            const RoleToolSpec* spec = action ? roleToolSpecFor(*action) : nullptr;
            if (spec == nullptr) throw std::invalid_argument("role detail for a name that is no role");
            return {.type = QStringLiteral("RoleDetailSheet"),
                    .viewModel = std::make_unique<ui::RoleDetailModel>(
                        *spec, arguments.value(QStringLiteral("prompt")).toString(),
                        arguments.value(QStringLiteral("hasOverride")).toBool(),
                        ui::RoleDetailModel::Callbacks{.save = callbackOf(request, "save"),
                                                       .reset = callbackOf(request, "reset")})};
        }
        case ViewKind::historyDetailSheet:
            return {.type = QStringLiteral("HistoryDetailSheet"),
                    .viewModel = std::make_unique<ui::HistoryDetailModel>(
                        ui::HistoryDetailModel::recordFromVariant(arguments.value(QStringLiteral("record")).toMap(),
                                                                  navigator_.scheduler().clock().now()),
                        zone_, navigator_.scheduler(), callbackOf(request, "copy"))};
        case ViewKind::desktopMicrophoneDialog:
        case ViewKind::microphonePickerSheet: {
            // Both microphone kinds share one model. This flag picks the component and the model's
            // surface together, which keeps the two in step with the frame chosen by frameOf().
            const bool dialog = request.kind == ViewKind::desktopMicrophoneDialog;
            return {.type = dialog ? QStringLiteral("MicrophoneDialog") : QStringLiteral("MicrophonePickerSheet"),
                    .viewModel = std::make_unique<ui::MicrophoneChoiceModel>(
                        dialog ? ui::MicrophoneChoiceModel::Surface::dialog
                               : ui::MicrophoneChoiceModel::Surface::pickerSheet,
                        arguments.value(QStringLiteral("devices")).toList(),
                        arguments.value(QStringLiteral("selectedDeviceId")).toString(),
                        arguments.value(QStringLiteral("microphoneGranted"), true).toBool(),
                        callbackOf(request, "openMicrophoneSettings"))};
        }
        default: throw std::invalid_argument("not a sheet view");
    }
}

// The request is taken by value so the coroutine frame owns it for the whole wait, whatever the
// caller does with its own.
QCoro::Task<std::optional<QVariant>> SheetViews::present(ViewRequest request) {
    // Answered before the navigator is touched, so an unsupported kind opens nothing. The caller
    // cannot tell this none from that of a view closed without a value.
    if (!isSheetViewKind(request.kind)) co_return std::nullopt;
    // Built before any route opens: if contentFor() throws, for example on an unknown role name,
    // no empty frame is left on screen and the exception reaches the awaiting caller.
    ui::RouteContent content = contentFor(request);
    ui::Route* route = nullptr;
    switch (frameOf(request.kind)) {
        case Frame::dialog: route = &navigator_.showDialogRoute(std::move(content), ui::BarrierDismiss::dismissible); break;
        case Frame::sheet:
            // The dictionary and the microphone picker take the height of their content; the
            // remaining sheets use the scroll-controlled height below.
            route = &navigator_.showBottomSheetRoute(std::move(content), ui::SheetHeight::content);
            break;
        case Frame::tallSheet:
            route = &navigator_.showBottomSheetRoute(std::move(content), ui::SheetHeight::scrollControlled);
            break;
    }
    // The sheets draw their own card inside the frame's margins.
    if (route->kind() == ui::Route::Kind::BottomSheet) route->frame()->setProperty("paintsBackground", false);
    // The cast gives null for a model that is not a ClosingViewModel, and then nothing is
    // connected here. With the route as receiver, Qt drops the connections when either the model
    // or the route is destroyed.
    if (auto* model = qobject_cast<ui::ClosingViewModel*>(route->viewModel())) {
        QObject::connect(model, &ui::ClosingViewModel::closeRequested, route, &ui::Route::close);
        QObject::connect(model, &ui::ClosingViewModel::dismissRequested, route, &ui::Route::closeWithNone);
    }
    // The route may be gone when this resumes: only the awaited copy is read.
    auto result = route->result();
    co_return co_await result;
}

}  // namespace orvane::app::controller
