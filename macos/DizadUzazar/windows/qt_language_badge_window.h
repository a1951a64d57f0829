// The language badge's native window: 48 x 40, frameless, non-activating,
// on top, transparent for input, showing "中" or "英".
#pragma once

#include <QWidget>

#include <memory>

#include "macos/DizadUzazar/controller/language_badge_window.h"
#include "platform/screens/screens.h"

namespace orvane::ime {

// Thread use: main thread only; the screens must outlive it.
class QtLanguageBadgeWindow final : public LanguageBadgeWindow {
public:
    explicit QtLanguageBadgeWindow(const screens::Screens& screens);
    ~QtLanguageBadgeWindow() override;

    void showBadge(const std::string& text, const std::string& accessibleName, events::ScreenPoint origin) override;
    void hideBadge() override;

    QWidget& widget() const { return *badge_; }
    QString text() const;

private:
    const screens::Screens& screens_;
    std::unique_ptr<QWidget> badge_;
};

}  // namespace orvane::ime
