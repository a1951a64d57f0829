// Each request as its view-model and frame, each route's value as its answer.
#include "app/controller/views/sheet_views.h"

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

#include <QVariantList>
#include <QVariantMap>

#include <stdexcept>

namespace orvane::app::controller {
namespace {

// Shows the controller's sheets, pickers, editors and microphone dialogs and translates between
// its C++ records and the QVariant values the view-models use. Each present overload follows one
// path: a plain helper builds the content with its model, show opens it in a dialog or sheet frame
// and waits, and the closing value is converted into the request's answer. None comes back when
// the route closed without a value, and in some overloads also when the value cannot be used.
// While a sheet is open, the modelCallback overloads let its model call the controller's
// functions.
QString qt(const std::string& text) { return QString::fromStdString(text); }
// A variant that is invalid or has no text form gives an empty string, so a missing field reads as
// "" and raises no error.
std::string text(const QVariant& value) { return value.toString().toStdString(); }

// Built outside the coroutines: gcc mishandles some braced temporaries in their frames.
ui::RouteContent contentOf(const char* type, std::unique_ptr<ui::ClosingViewModel> model) {
    ui::RouteContent content;
    content.type = QString::fromLatin1(type);
    content.viewModel = std::move(model);
    return content;
}

// The fields the sheets' models read and answer with.
QVariantMap termFields(const DictionaryTerm& term) {
    return {{QStringLiteral("term"), qt(term.term)}, {QStringLiteral("hint"), qt(term.hint)}};
}

// The reverse of termFields, so both must use the same keys. The record is filled by position:
// with term and hint swapped it would still compile, as both are strings.
DictionaryTerm termFrom(const QVariant& fields) {
    const QVariantMap map = fields.toMap();
    return {text(map.value(QStringLiteral("term"))), text(map.value(QStringLiteral("hint")))};
}

QVariantMap phraseFields(const CustomPhraseEntry& entry) {
    return {{QStringLiteral("text"), qt(entry.text)}, {QStringLiteral("code"), qt(entry.code)}};
}

// Pairs with phraseFields in the same way; a key absent from the map leaves that field empty.
CustomPhraseEntry phraseFrom(const QVariant& fields) {
    const QVariantMap map = fields.toMap();
    return {text(map.value(QStringLiteral("text"))), text(map.value(QStringLiteral("code")))};
}

QVariantList deviceFields(const std::vector<AudioInputDeviceOption>& devices) {
    QVariantList list;
    for (const AudioInputDeviceOption& device : devices)
        list.push_back(QVariantMap{{QStringLiteral("id"), qt(device.id)}, {QStringLiteral("name"), qt(device.name)}});
    return list;
}

// A blank id is a meaningful result here, the automatic row, so a map without "id" would read as
// that choice.
AudioInputDeviceOption deviceFrom(const QVariant& fields) {
    const QVariantMap map = fields.toMap();
    return {text(map.value(QStringLiteral("id"))), text(map.value(QStringLiteral("name")))};
}

// The models' callbacks, none for none. The models keep a copy in the
// calling frame, so the captured function outlives the call.
ui::ViewModelCallback modelCallback(std::function<void()> callback) {
    // An empty function stays an empty callback. Wrapped, it would look callable to the model and
    // throw std::bad_function_call when run.
    if (!callback) return {};
    return [callback = std::move(callback)](QVariantList) -> QCoro::Task<QVariant> {
        callback();
        co_return QVariant();
    };
}

// For callbacks that take a record: recordFrom turns the model's first argument into one. With
// &termFrom, a map of "term" and "hint" arrives at the controller as a DictionaryTerm.
template <typename Record>
ui::ViewModelCallback modelCallback(std::function<void(Record)> callback, Record (*recordFrom)(const QVariant&)) {
    if (!callback) return {};
    return [callback = std::move(callback), recordFrom](QVariantList arguments) -> QCoro::Task<QVariant> {
        // front() on an empty list is undefined, so a call without arguments is ignored and the
        // controller's function is not run.
        if (!arguments.isEmpty()) callback(recordFrom(arguments.front()));
        co_return QVariant();
    };
}

ui::ViewModelCallback modelCallback(std::function<QCoro::Task<bool>(std::string)> callback) {
    if (!callback) return {};
    return [callback = std::move(callback)](QVariantList arguments) -> QCoro::Task<QVariant> {
        // Unlike the record overload, a call without arguments still goes through, with an empty
        // string. The controller's bool then travels back to the model as the task's value.
        std::string argument = arguments.isEmpty() ? std::string() : text(arguments.front());
        const bool answer = co_await callback(std::move(argument));
        co_return QVariant(answer);
    };
}

// The model's task finishes only when the controller's task has, while the void() overload
// finishes as soon as the function returns. Pass a std::function of the exact type: a bare lambda
// returning a task would also fit the void() overload and make the call ambiguous.
ui::ViewModelCallback modelCallback(std::function<QCoro::Task<>()> callback) {
    if (!callback) return {};
    return [callback = std::move(callback)](QVariantList) -> QCoro::Task<QVariant> {
        co_await callback();
        co_return QVariant();
    };
}

// The request is taken by non-const reference because its callbacks are moved into the model; the
// caller must not use them afterwards.
ui::RouteContent dictionarySheetContent(DictionarySheetRequest& request) {
    QVariantList terms;
    for (const DictionaryTerm& term : request.terms) terms.push_back(termFields(term));
    return contentOf("DictionarySheet", std::make_unique<ui::DictionarySheetModel>(
                                            terms, ui::DictionarySheetModel::Callbacks{
                                                       .add = modelCallback(std::move(request.add)),
                                                       .edit = modelCallback(std::move(request.edit), &termFrom),
                                                       .remove = modelCallback(std::move(request.remove), &termFrom)}));
}

ui::RouteContent termEditorContent(const DictionaryTermEditorRequest& request) {
    // Left as nullopt when there is no term to edit, which keeps that case apart from editing a
    // term whose fields are blank.
    std::optional<QVariantMap> editing;
    if (request.editing) editing = termFields(*request.editing);
    return contentOf("TermEditorDialog", std::make_unique<ui::TermEditorModel>(std::move(editing)));
}

ui::RouteContent phraseEditorContent(const CustomPhraseEditorRequest& request) {
    std::optional<QVariantMap> editing;
    if (request.editing) editing = phraseFields(*request.editing);
    return contentOf("PhraseEditorDialog", std::make_unique<ui::PhraseEditorModel>(std::move(editing)));
}

ui::RouteContent roleDetailContent(RoleDetailSheetRequest& request) {
    const RoleToolSpec* spec = roleToolSpecFor(request.role);
    // The model needs a spec to be built from, so an action without one cannot be shown. present
    // calls this inside its coroutine, so the exception reaches the controller when it awaits the
    // task.
    if (spec == nullptr) throw std::invalid_argument("role detail for an action that is no role");
    ui::RoleDetailModel::Callbacks callbacks{.save = modelCallback(std::move(request.save)),
                                             .reset = modelCallback(std::move(request.reset))};
    return contentOf("RoleDetailSheet", std::make_unique<ui::RoleDetailModel>(
                                            *spec, qt(request.prompt), request.hasOverride, std::move(callbacks)));
}

// The record and the copy callback are moved out of the request, which leaves it spent after this
// call.
ui::RouteContent historyDetailContent(HistoryDetailSheetRequest& request, const QTimeZone& zone,
                                      base::Scheduler& scheduler) {
    return contentOf("HistoryDetailSheet",
                     std::make_unique<ui::HistoryDetailModel>(std::move(request.record), zone, scheduler,
                                                              modelCallback(std::move(request.copy))));
}

ui::RouteContent microphoneContent(ui::MicrophoneChoiceModel::Surface surface,
                                   const std::vector<AudioInputDeviceOption>& devices,
                                   const std::string& selectedDeviceId, bool granted,
                                   std::function<void()> openSettings) {
    // The QML type and the model's surface both follow from the one parameter, so they cannot
    // disagree: dialog gives "MicrophoneDialog", pickerSheet gives "MicrophonePickerSheet".
    const bool dialog = surface == ui::MicrophoneChoiceModel::Surface::dialog;
    return contentOf(dialog ? "MicrophoneDialog" : "MicrophonePickerSheet",
                     std::make_unique<ui::MicrophoneChoiceModel>(surface, deviceFields(devices), qt(selectedDeviceId),
                                                                 granted, modelCallback(std::move(openSettings))));
}

}  // namespace

SheetViews::SheetViews(ui::Navigator& navigator, QTimeZone zone) : navigator_(navigator), zone_(std::move(zone)) {}

// The sheet closes itself, with none, before it calls back.
QCoro::Task<std::optional<DictionarySheetAnswer>> SheetViews::present(DictionarySheetRequest request) {
    ui::RouteContent content = dictionarySheetContent(request);
    const std::optional<QVariant> closed = co_await show(std::move(content), Frame::sheet);
    if (!closed) co_return std::nullopt;
    // The answer has no content; what the user did in the sheet goes through the add, edit and
    // remove callbacks.
    co_return DictionarySheetAnswer{};
}

// The editors open on the edited record and close with its trimmed fields.
QCoro::Task<std::optional<DictionaryTermEditorAnswer>> SheetViews::present(DictionaryTermEditorRequest request) {
    ui::RouteContent content = termEditorContent(request);
    const std::optional<QVariant> closed = co_await show(std::move(content), Frame::dialog);
    if (!closed) co_return std::nullopt;
    // The closing value is the model's field map, read with the same keys that termFields writes.
    co_return DictionaryTermEditorAnswer{.term = termFrom(*closed)};
}

QCoro::Task<std::optional<CustomPhraseEditorAnswer>> SheetViews::present(CustomPhraseEditorRequest request) {
    ui::RouteContent content = phraseEditorContent(request);
    const std::optional<QVariant> closed = co_await show(std::move(content), Frame::dialog);
    if (!closed) co_return std::nullopt;
    co_return CustomPhraseEditorAnswer{.entry = phraseFrom(*closed)};
}

// The pickers close with an action's name.
QCoro::Task<std::optional<ToolPickerSheetAnswer>> SheetViews::present(ToolPickerSheetRequest) {
    ui::RouteContent content = contentOf("ToolPickerSheet", std::make_unique<ui::ToolPickerModel>());
    const std::optional<QVariant> closed = co_await show(std::move(content), Frame::tallSheet);
    // None has two sources here: the sheet was dismissed, or it closed with a name that
    // toolActionFromName does not know. Both reach the controller as a dismissal.
    const std::optional<ToolAction> action = closed ? toolActionFromName(text(*closed)) : std::nullopt;
    if (!action) co_return std::nullopt;
    co_return ToolPickerSheetAnswer{.action = *action};
}

QCoro::Task<std::optional<RolePickerSheetAnswer>> SheetViews::present(RolePickerSheetRequest) {
    ui::RouteContent content = contentOf("RolePickerSheet", std::make_unique<ui::RolePickerModel>());
    const std::optional<QVariant> closed = co_await show(std::move(content), Frame::tallSheet);
    // A role is a ToolAction too, so the lookup is the one the tool picker uses and an unknown
    // name again counts as dismissed.
    const std::optional<ToolAction> role = closed ? toolActionFromName(text(*closed)) : std::nullopt;
    if (!role) co_return std::nullopt;
    co_return RolePickerSheetAnswer{.role = *role};
}

// Closes with true when the user enables the role.
QCoro::Task<std::optional<RoleDetailSheetAnswer>> SheetViews::present(RoleDetailSheetRequest request) {
    ui::RouteContent content = roleDetailContent(request);
    const std::optional<QVariant> closed = co_await show(std::move(content), Frame::tallSheet);
    if (!closed) co_return std::nullopt;
    // Closing with false is still an answer, with enableRole = false; only a close without a value
    // gives none.
    co_return RoleDetailSheetAnswer{.enableRole = closed->toBool()};
}

QCoro::Task<std::optional<TranslationTargetDialogAnswer>> SheetViews::present(TranslationTargetDialogRequest request) {
    ui::RouteContent content =
        contentOf("TranslationTargetDialog", std::make_unique<ui::TranslationTargetModel>(qt(request.translateTo)));
    const std::optional<QVariant> closed = co_await show(std::move(content), Frame::dialog);
    if (!closed) co_return std::nullopt;
    co_return TranslationTargetDialogAnswer{.target = text(*closed)};
}

// Closes with true when the user reuses the record.
QCoro::Task<std::optional<HistoryDetailSheetAnswer>> SheetViews::present(HistoryDetailSheetRequest request) {
    ui::RouteContent content = historyDetailContent(request, zone_, navigator_.scheduler());
    const std::optional<QVariant> closed = co_await show(std::move(content), Frame::tallSheet);
    if (!closed) co_return std::nullopt;
    co_return HistoryDetailSheetAnswer{.reuseRecord = closed->toBool()};
}

// Closes with the chosen device's fields, a blank id for the automatic row.
QCoro::Task<std::optional<MicrophonePickerSheetAnswer>> SheetViews::present(MicrophonePickerSheetRequest request) {
    ui::RouteContent content =
        microphoneContent(ui::MicrophoneChoiceModel::Surface::pickerSheet, request.devices, request.selectedDeviceId,
                          request.microphoneGranted, std::move(request.openMicrophoneSettings));
    const std::optional<QVariant> closed = co_await show(std::move(content), Frame::sheet);
    // A value that is no map is treated as a dismissal. Passed to deviceFrom, it would become a
    // device with a blank id, and the controller would take that for a choice of the automatic
    // row.
    if (!closed || !closed->canConvert<QVariantMap>()) co_return std::nullopt;
    co_return MicrophonePickerSheetAnswer{.device = deviceFrom(*closed)};
}

// Closes with the chosen id, kDefaultDeviceAnswer for the automatic row.
QCoro::Task<std::optional<DesktopMicrophoneDialogAnswer>> SheetViews::present(DesktopMicrophoneDialogRequest request) {
    // This request brings no permission state and no settings function, so the model is told the
    // microphone is granted and gets an empty callback.
    ui::RouteContent content = microphoneContent(ui::MicrophoneChoiceModel::Surface::dialog, request.devices,
                                                 request.selectedDeviceId, true, {});
    const std::optional<QVariant> closed = co_await show(std::move(content), Frame::dialog);
    if (!closed) co_return std::nullopt;
    // The controller's side uses an empty id for the automatic row, so the dialog's marker is
    // translated here. The marker becomes "", while an id such as "usb-1" passes through
    // unchanged.
    const std::string id = text(*closed);
    co_return DesktopMicrophoneDialogAnswer{
        .deviceId = id == ui::MicrophoneChoiceModel::kDefaultDeviceAnswer ? std::string() : id};
}

QCoro::Task<std::optional<QVariant>> SheetViews::show(ui::RouteContent content, Frame frame) {
    ui::Route* route = nullptr;
    // Each Frame value sets `route`, which the code below dereferences without a test; a new value
    // needs its own case here.
    switch (frame) {
        case Frame::dialog:
            route = &navigator_.showDialogRoute(std::move(content), ui::BarrierDismiss::dismissible);
            break;
        case Frame::sheet:
            route = &navigator_.showBottomSheetRoute(std::move(content), ui::SheetHeight::content);
            break;
        case Frame::tallSheet:
            route = &navigator_.showBottomSheetRoute(std::move(content), ui::SheetHeight::scrollControlled);
            break;
    }
    // The sheets draw their own card inside the frame's margins.
    if (route->kind() == ui::Route::Kind::BottomSheet) route->frame()->setProperty("paintsBackground", false);
    // Connected before the wait starts, so a close asked for by the model reaches the route:
    // closeRequested closes it with a value, dismissRequested with none. The route is the
    // receiver, so the connections end with it. A view-model of another type is simply not wired.
    if (auto* model = qobject_cast<ui::ClosingViewModel*>(route->viewModel())) {
        QObject::connect(model, &ui::ClosingViewModel::closeRequested, route, &ui::Route::close);
        QObject::connect(model, &ui::ClosingViewModel::dismissRequested, route, &ui::Route::closeWithNone);
    }
    // The route may be gone when this resumes: only the awaited copy is read.
    auto result = route->result();
    std::optional<QVariant> closed = co_await result;
    // A route may also close with an invalid QVariant. Folding that into nullopt leaves the
    // present overloads a single test for "no answer". A valid false is not affected: it is
    // returned and becomes, for example, reuseRecord = false.
    if (closed && !closed->isValid()) co_return std::nullopt;
    co_return closed;
}

}  // namespace orvane::app::controller
