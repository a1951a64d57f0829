// The toolkit's file dialog as the save panel: what it shows, and what
// cancelling and saving answer. The dialog is modal, so the test acts on it
// from inside its own event loop.
#include "platform/text_replacements/linux_text_replacements.h"

#include "tests/support/test_environment.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMetaObject>

#include <gtest/gtest.h>

#include <functional>

namespace orvane::text_replacements {
namespace {

const SavePanelRequest kRequest{.title = "导出系统短语文件",
                                .message = "保存后，将此文件拖入 macOS「键盘 → 自定义短语」列表即可导入。",
                                .proposedName = "Orvane常用语.plist"};

// Runs `act` on the modal dialog once it is up.
void whenModalIsShown(std::function<void(QDialog&)> act) {
    QMetaObject::invokeMethod(
        qApp,
        [act = std::move(act)]() mutable {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr) return whenModalIsShown(std::move(act));
            act(*dialog);
        },
        Qt::QueuedConnection);
}

bool showsText(const QWidget& dialog, const QString& text) {
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        if (label->text() == text && label->isVisible()) return true;
    }
    return false;
}

TEST(LinuxFileSaving, CancellingAnswersNothingAndSavingTheChosenPath) {
    LinuxFileSaving saving;
    bool sawPanel = false;
    whenModalIsShown([&sawPanel](QDialog& dialog) {
        sawPanel = true;
        EXPECT_EQ(dialog.windowTitle(), QString::fromStdString(kRequest.title));
        EXPECT_TRUE(showsText(dialog, QString::fromStdString(kRequest.message)));
        dialog.resize(720, 460);
        orvane::testing::saveScreenshot(dialog.grab().toImage(), "text_replacements_save_panel");
        dialog.reject();
    });
    EXPECT_EQ(saving.runSavePanel(kRequest), std::nullopt);
    EXPECT_TRUE(sawPanel);

    whenModalIsShown([](QDialog& dialog) { dialog.accept(); });
    const auto chosen = saving.runSavePanel(kRequest);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->filename(), std::filesystem::path("Orvane常用语.plist"));
    EXPECT_EQ(chosen->parent_path(), orvane::testing::testHome());
}

}  // namespace
}  // namespace orvane::text_replacements
