// The history sheet's texts and its copy feedback.
#include "app/ui/sheets/history_detail_model.h"

#include "app/ui/history_labels.h"
#include "app/ui/state/app_ui_state.h"
#include "base/outside_json.h"
#include "base/qt/detach.h"

#include <QJsonDocument>

namespace orvane::app::ui {

// Derives the sheet's chips, title and text from one stored record, and runs the copy button.
// Whether the record was typed is settled once here and then steers both the chips and the title.
// Copying runs detached: it waits for the opener's callback, and a true answer sets the copied
// flag until a timer clears it.
HistoryDetailModel::HistoryDetailModel(DictationHistory record, QTimeZone zone, base::Scheduler& scheduler,
                                       ViewModelCallback copy, QObject* parent)
    : ClosingViewModel(parent),
      record_(std::move(record)),
      zone_(std::move(zone)),
      scheduler_(scheduler),
      copy_(std::move(copy)),
      typed_(isPlainKeyboardInputHistory(record_)) {}

// Going through JSON text lets the map be read by the record's own parser instead of a second set
// of field rules.
DictationHistory HistoryDetailModel::recordFromVariant(const QVariantMap& fields, base::Instant now) {
    const QByteArray json = QJsonDocument::fromVariant(fields).toJson(QJsonDocument::Compact);
    return DictationHistory::fromJson(base::parseOutsideJson(json.toStdString()), now);
}

QVariantList HistoryDetailModel::chips() const {
    const auto chip = [](const char* icon, const QString& label) {
        return QVariantMap{{QStringLiteral("icon"), QString::fromLatin1(icon)}, {QStringLiteral("label"), label}};
    };
    QVariantList chips;
    // A typed record gives two chips, keyboard and time. A dictated one gives its mode and time,
    // plus the profile when that name is not blank.
    chips.append(typed_ ? chip("keyboard", QStringLiteral("键盘输入")) : chip("category", workModeLabel(record_.mode)));
    chips.append(chip("schedule", historyDetailTimeLabel(record_.createdAt, zone_)));
    const QString profile = QString::fromStdString(record_.profileName).trimmed();
    if (!typed_ && !profile.isEmpty()) chips.append(chip("badge", profile));
    return chips;
}

QString HistoryDetailModel::sectionTitle() const {
    if (typed_) return QStringLiteral("输入内容");
    // Blank output shows the raw text, which is no edited result.
    const bool hasOutput = !QString::fromStdString(record_.outputText).trimmed().isEmpty();
    return hasOutput ? QStringLiteral("整理结果") : QStringLiteral("内容");
}

// Falls back to the raw text on the same blank test that sectionTitle uses; change both together,
// or the title will describe the wrong text.
QString HistoryDetailModel::shownText() const {
    const QString output = QString::fromStdString(record_.outputText).trimmed();
    return output.isEmpty() ? QString::fromStdString(record_.rawText).trimmed() : output;
}

void HistoryDetailModel::copy() { base::detach(copyShownText()); }

QCoro::Task<> HistoryDetailModel::copyShownText() {
    // Copies kept in the frame: this model may go during the wait.
    const ViewModelCallback copy = copy_;
    const base::LifetimeWatch alive = lifetime_.watch();
    if (!copy) co_return;
    // A named argument: the compiler mishandles a temporary inside a co_await's arguments.
    QVariantList arguments{shownText()};
    const QVariant answer = co_await copy(std::move(arguments));
    // The watch is tested before any member is touched, because the model may have been destroyed
    // during the wait. A false answer leaves the button as it was.
    if (!alive || !answer.toBool()) co_return;
    setCopied(true);
    // The handle is a member, so the timer stops with the model whose pointer its callback holds.
    copiedTimer_ = scheduler_.scheduleOnce(kCopiedFor, [this] { setCopied(false); });
}

void HistoryDetailModel::use() { emit closeRequested(true); }

void HistoryDetailModel::setCopied(bool copied) {
    if (copied == copied_) return;
    copied_ = copied;
    emit copiedChanged();
}

}  // namespace orvane::app::ui
