// The translation target options.
#include "app/ui/sheets/translation_target_model.h"

#include "app/translate_target.h"

#include <array>

namespace orvane::app::ui {
namespace {

// Offers a fixed table of targets and closes with the value picked. The constructor normalises the
// current value once into selected_, options() marks the entry equal to it, and choose() accepts
// only values from the same table. A choice leaves through closeRequested and does not change
// selected_.
struct TranslationTargetOption {
    const char* value;
    const char* icon;
    const char* title;
    const char* description;
};

// The values must be spelled as normalizeTranslateTarget returns them, because options() compares
// the two as plain text; a mismatch would leave no entry marked.
constexpr std::array kTargetOptions{
    TranslationTargetOption{"auto", "auto_awesome", "自动", "中文转 English，其他语言转中文"},
    TranslationTargetOption{"zh", "translate", "中文", "英语等外语固定翻译成中文"},
    TranslationTargetOption{"en", "public", "English", "中文内容固定翻译成 English"},
};

}  // namespace

TranslationTargetModel::TranslationTargetModel(const QString& current, QObject* parent)
    : ClosingViewModel(parent),
      selected_(QString::fromStdString(normalizeTranslateTarget(current.toStdString()))) {}

QVariantList TranslationTargetModel::options() const {
    QVariantList options;
    // The index is needed for isLast: with three entries, only i = 2 gives i + 1 == 3.
    for (std::size_t i = 0; i < kTargetOptions.size(); ++i) {
        const TranslationTargetOption& option = kTargetOptions[i];
        options.append(QVariantMap{{QStringLiteral("value"), QString::fromUtf8(option.value)},
                                   {QStringLiteral("icon"), QString::fromUtf8(option.icon)},
                                   {QStringLiteral("title"), QString::fromUtf8(option.title)},
                                   {QStringLiteral("description"), QString::fromUtf8(option.description)},
                                   {QStringLiteral("selected"), selected_ == QString::fromUtf8(option.value)},
                                   {QStringLiteral("isLast"), i + 1 == kTargetOptions.size()}});
    }
    return options;
}

void TranslationTargetModel::choose(const QString& value) {
    for (const TranslationTargetOption& option : kTargetOptions) {
        // A value outside the table runs through the loop without a match and emits nothing.
        if (value == QString::fromUtf8(option.value)) {
            emit closeRequested(value);
            return;
        }
    }
}

}  // namespace orvane::app::ui
