// A new password for the account of a phone number, proven by an SMS code.
import QtQuick
import Orvane.Ui

AuthScaffold {
    id: page
    objectName: "authForgotPasswordPage"
    required property Route route
    required property AuthForgotPasswordPageModel viewModel
    readonly property bool busy: viewModel.action.busy

    title: "找回密码"
    subtitle: "两步完成，密码更新后重新登录。"
    topBarTitle: "重置密码"
    brandTitle: "账号安全"
    brandSubtitle: "验证手机号后设置新密码"
    heroMarkLabel: viewModel.heroMarkLabel
    panelMarkLabel: viewModel.panelMarkLabel
    onBack: viewModel.back()

    form: Column {
        spacing: 12

        MiniResetSteps {}
        AuthTextField {
            objectName: "resetPhoneField"
            width: parent.width
            model: page.viewModel.phoneField
            label: "手机号"
            icon: "phone_iphone"
        }
        InlineCodeFieldRow {
            objectName: "resetCodeRow"
            width: parent.width
            codeField: page.viewModel.codeField
            buttonLabel: AuthRules.codeButtonLabel(page.busy, page.viewModel.cooldown.secondsLeft, "发送")
            buttonEnabled: AuthRules.codeButtonEnabled(page.busy, page.viewModel.cooldown.secondsLeft)
            onSend: page.viewModel.sendCode()
        }
        AuthTextField {
            objectName: "resetNewPasswordField"
            width: parent.width
            model: page.viewModel.newPasswordField
            label: "新密码"
            icon: "lock_reset"
        }
        PasswordHint {
            width: parent.width
            tooShort: page.viewModel.passwordHintWarns
        }
        AuthMessage {
            objectName: "authMessage"
            width: parent.width
            visible: page.viewModel.action.message.length > 0
            text: page.viewModel.action.message
            errorStyle: page.viewModel.action.messageIsError
        }
        AuthPrimaryButton {
            objectName: "resetSubmitButton"
            width: parent.width
            label: "重置密码"
            busy: page.busy
            onClicked: page.viewModel.submit()
        }
    }
    tipCard: AuthTipCard {
        title: "轻量两步提示"
        body: "重置密码保留必要提示即可，不在首屏占用大块流程说明。"
    }
}
