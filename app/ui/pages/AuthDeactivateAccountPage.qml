// Account deactivation: the bound phone, the SMS code with its send button,
// the page's message and the red "注销账号", in the sign-in frame.
import QtQuick
import Orvane.Ui

AuthScaffold {
    id: page
    objectName: "authDeactivateAccountPage"
    required property Route route
    required property AuthDeactivateAccountPageModel viewModel

    title: "注销账号"
    subtitle: "请输入短信验证码确认本人操作。"
    topBarTitle: "注销账号"
    brandTitle: "账号安全"
    brandSubtitle: "验证绑定手机号后禁用账号登录"
    heroMarkLabel: page.viewModel.heroMarkLabel
    panelMarkLabel: page.viewModel.panelMarkLabel
    onBack: page.viewModel.back()

    form: Column {
        spacing: 12

        ReadonlyField {
            objectName: "deactivatePhoneField"
            width: parent.width
            label: "绑定手机号"
            icon: "phone_iphone"
            value: page.viewModel.phoneValue
        }
        InlineCodeFieldRow {
            width: parent.width
            codeField: page.viewModel.codeField
            buttonLabel: page.viewModel.sendButtonLabel
            buttonEnabled: page.viewModel.sendButtonEnabled
            onSend: page.viewModel.sendCode()
        }
        AuthMessage {
            objectName: "authMessage"
            width: parent.width
            visible: page.viewModel.action.message.length > 0
            errorStyle: page.viewModel.action.messageIsError
            text: page.viewModel.action.message
        }
        AuthPrimaryButton {
            objectName: "deactivateSubmitButton"
            width: parent.width
            label: "注销账号"
            danger: true
            busy: page.viewModel.action.busy
            onClicked: page.viewModel.submit()
        }
    }
}
