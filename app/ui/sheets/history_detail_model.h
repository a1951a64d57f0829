// One dictation history record in full: its kind, time and profile chips,
// its text, the copy button with its short-lived "已复制", and reuse.
#pragma once

#include "app/dictation_history.h"
#include "app/ui/sheets/closing_view_model.h"
#include "base/lifetime_guard.h"
#include "base/scheduler.h"

#include <QString>
#include <QTimeZone>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <chrono>

namespace orvane::app::ui {

class HistoryDetailModel : public ClosingViewModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the code that opens the sheet")
    // Maps of "icon" and "label", in order.
    Q_PROPERTY(QVariantList chips READ chips CONSTANT)
    Q_PROPERTY(QString sectionTitle READ sectionTitle CONSTANT)
    // Empty when the record has no text; the view shows "暂无内容" then.
    Q_PROPERTY(QString shownText READ shownText CONSTANT)
    Q_PROPERTY(bool typed READ typed CONSTANT)
    Q_PROPERTY(bool copied READ copied NOTIFY copiedChanged)

public:
    // How long the copy button reads "已复制".
    static constexpr std::chrono::milliseconds kCopiedFor{1400};

    // `copy` is called with the shown text and answers whether it was copied.
    HistoryDetailModel(DictationHistory record, QTimeZone zone, base::Scheduler& scheduler, ViewModelCallback copy,
                       QObject* parent = nullptr);

    // The record as the controller hands it over: its stored JSON fields.
    static DictationHistory recordFromVariant(const QVariantMap& fields, base::Instant now);

    QVariantList chips() const;
    QString sectionTitle() const;
    QString shownText() const;
    bool typed() const { return typed_; }
    bool copied() const { return copied_; }

    Q_INVOKABLE void copy();
    // Closes with true: the opener reuses the record.
    Q_INVOKABLE void use();

signals:
    void copiedChanged();

private:
    QCoro::Task<> copyShownText();
    void setCopied(bool copied);

    DictationHistory record_;
    QTimeZone zone_;
    base::Scheduler& scheduler_;
    ViewModelCallback copy_;
    bool typed_;
    bool copied_ = false;
    base::TimerHandle copiedTimer_;
    base::LifetimeGuard lifetime_;  // last: an answer arriving later touches nothing
};

}  // namespace orvane::app::ui
