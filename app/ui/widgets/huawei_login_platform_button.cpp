// The native sign-in button's placeholder.
#include "app/ui/widgets/huawei_login_platform_button.h"

#include "platform/channels/standard_message_codec.h"

namespace orvane::app::ui {

// Encodes the agreement flag into a native view's creation parameters and offers the bytes through
// a Qt Quick item. The item stores only the flag and encodes afresh on every read of
// creationParams, so there is no cached copy to keep in step.
channels::ByteBuffer huaweiLoginButtonCreationParams(bool agreementAccepted) {
    return channels::StandardMessageCodec::encode(
        channels::ValueMap{{std::string(kHuaweiLoginButtonAgreementKey), agreementAccepted}});
}

HuaweiLoginPlatformButton::HuaweiLoginPlatformButton(QQuickItem* parent) : QQuickItem(parent) {}

QString HuaweiLoginPlatformButton::viewType() const {
    return QString::fromUtf8(kHuaweiLoginButtonViewType.data(), kHuaweiLoginButtonViewType.size());
}

void HuaweiLoginPlatformButton::setAgreementAccepted(bool accepted) {
    if (accepted == agreementAccepted_) return;
    agreementAccepted_ = accepted;
    // This is the notifier of creationParams too, so one emit refreshes QML bindings on both the
    // flag and the bytes.
    emit agreementAcceptedChanged();
}

QByteArray HuaweiLoginPlatformButton::creationParams() const {
    const channels::ByteBuffer bytes = huaweiLoginButtonCreationParams(agreementAccepted_);
    // This constructor copies the bytes, so the result outlives the local buffer.
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

std::unique_ptr<HuaweiLoginPlatformButton> buildHuaweiLoginPlatformButton(bool agreementAccepted) {
    // Made without a parent, so the unique_ptr is the sole owner.
    auto button = std::make_unique<HuaweiLoginPlatformButton>();
    button->setAgreementAccepted(agreementAccepted);
    return button;
}

}  // namespace orvane::app::ui
