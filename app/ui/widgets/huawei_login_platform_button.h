// The place of the Huawei account's native sign-in button. This platform
// hosts no native views: the item keeps the view's type and creation
// parameters for whoever would create it, and draws nothing native.
#pragma once

#include "platform/channels/value.h"

#include <QByteArray>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <string_view>

namespace orvane::app::ui {

inline constexpr std::string_view kHuaweiLoginButtonViewType = "com.plaxon.revazodozidir/huawei_login_button";
inline constexpr std::string_view kHuaweiLoginButtonAgreementKey = "agreementAccepted";

// {"agreementAccepted": flag} in the standard message encoding.
channels::ByteBuffer huaweiLoginButtonCreationParams(bool agreementAccepted);

// A placeholder item laid out left to right. The creation parameters follow
// `agreementAccepted`, as a view created now would receive them.
class HuaweiLoginPlatformButton : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString viewType READ viewType CONSTANT)
    Q_PROPERTY(bool agreementAccepted READ agreementAccepted WRITE setAgreementAccepted NOTIFY
                   agreementAcceptedChanged)
    Q_PROPERTY(QByteArray creationParams READ creationParams NOTIFY agreementAcceptedChanged)
    Q_PROPERTY(Qt::LayoutDirection layoutDirection READ layoutDirection CONSTANT)

public:
    explicit HuaweiLoginPlatformButton(QQuickItem* parent = nullptr);

    QString viewType() const;
    bool agreementAccepted() const { return agreementAccepted_; }
    void setAgreementAccepted(bool accepted);
    QByteArray creationParams() const;
    Qt::LayoutDirection layoutDirection() const { return Qt::LeftToRight; }

signals:
    void agreementAcceptedChanged();

private:
    bool agreementAccepted_ = false;
};

// The button's view as the quick sign-in page places it.
std::unique_ptr<HuaweiLoginPlatformButton> buildHuaweiLoginPlatformButton(bool agreementAccepted);

}  // namespace orvane::app::ui
