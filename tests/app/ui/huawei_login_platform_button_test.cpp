// The native sign-in button's placeholder: its view type and the creation
// parameters the native side would decode.
#include "app/ui/widgets/huawei_login_platform_button.h"
#include "platform/channels/standard_message_codec.h"

#include <gtest/gtest.h>

#include <span>

namespace orvane::app::ui {
namespace {

// Reads back what the button would hand to the native side: its creation parameters come as bytes
// and are decoded with the standard message codec, so the tests compare the content and not an
// exact byte layout. One test covers the flag given at construction, the other a later change
// through the setter.
channels::Value decodedParams(const HuaweiLoginPlatformButton& button) {
    const QByteArray bytes = button.creationParams();
    auto decoded = channels::StandardMessageCodec::decode(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())));
    EXPECT_TRUE(decoded.ok());
    return decoded.ok() ? decoded.value() : channels::Value();
}

TEST(HuaweiLoginPlatformButtonTest, CarriesItsTypeAndTheAgreementFlagEncoded) {
    for (const bool accepted : {false, true}) {
        const auto button = buildHuaweiLoginPlatformButton(accepted);
        EXPECT_EQ(button->viewType(), QStringLiteral("com.plaxon.revazodozidir/huawei_login_button"));
        EXPECT_EQ(button->layoutDirection(), Qt::LeftToRight);
        EXPECT_EQ(decodedParams(*button), channels::Value(channels::ValueMap{{"agreementAccepted", accepted}}))
            << accepted;
    }
}

TEST(HuaweiLoginPlatformButtonTest, ParamsFollowTheFlag) {
    const auto button = buildHuaweiLoginPlatformButton(false);
    int changes = 0;
    QObject::connect(button.get(), &HuaweiLoginPlatformButton::agreementAcceptedChanged, [&] { ++changes; });
    button->setAgreementAccepted(true);
    // Setting the value already held must not signal again, which is why the count stays at 1.
    button->setAgreementAccepted(true);
    EXPECT_EQ(changes, 1);
    // The button was built with false, so the parameters have to follow the current flag and not
    // the first one.
    EXPECT_EQ(decodedParams(*button), channels::Value(channels::ValueMap{{"agreementAccepted", true}}));
}

}  // namespace
}  // namespace orvane::app::ui
