// The sign-in page: SMS code (which also registers a new number) or
// password, the agreement tick, the way to a new password and, where it
// exists, the quick sign-in.
import QtQuick
import QtQuick.Controls.Basic
import Orvane.Ui

AuthScaffold {
    id: page
    objectName: "authLoginPage"
    required property Route route
    required property AuthLoginPageModel viewModel
    readonly property bool busy: viewModel.action.busy
    readonly property bool codeMode: viewModel.mode === AuthLoginPageModel.Code

    title: "欢迎回来"
    subtitle: viewModel.subtitle
    topBarTitle: "登录"
    brandTitle: "OrvaneAI输入法账户"
    brandSubtitle: "同步词库、短语和个人偏好"
    heroMarkLabel: viewModel.heroMarkLabel
    panelMarkLabel: viewModel.panelMarkLabel
    onBack: viewModel.back()

    form: Column {
        spacing: 12

        AuthModeTabs {
            objectName: "authModeTabs"
            width: parent.width
            codeSelected: page.codeMode
            codeAction: page.busy ? null : function() { page.viewModel.setMode(AuthLoginPageModel.Code) }
            passwordAction: page.busy ? null : function() { page.viewModel.setMode(AuthLoginPageModel.Password) }
        }
        Item {
            width: 1
            height: 4
        }
        AuthTextField {
            objectName: "loginPhoneField"
            width: parent.width
            model: page.viewModel.phoneField
            label: "手机号"
            icon: page.codeMode ? "phone_iphone" : "account_circle"
        }
        InlineCodeFieldRow {
            objectName: "loginCodeRow"
            width: parent.width
            visible: page.codeMode
            codeField: page.viewModel.codeField
            buttonLabel: AuthRules.codeButtonLabel(page.busy, page.viewModel.cooldown.secondsLeft, "获取验证码")
            buttonEnabled: AuthRules.codeButtonEnabled(page.busy, page.viewModel.cooldown.secondsLeft)
            onSend: page.viewModel.sendLoginCode()
        }
        AuthTextField {
            objectName: "loginPasswordField"
            width: parent.width
            visible: !page.codeMode
            model: page.viewModel.passwordField
            label: "密码"
            icon: "lock_outline"
        }
        Item {
            width: parent.width
            height: forgot.height
            visible: !page.codeMode

            Button {
                id: forgot
                objectName: "forgotPasswordButton"
                anchors.right: parent.right
                height: 30
                enabled: !page.busy
                flat: true
                text: "忘记密码"
                Accessible.name: text
                contentItem: Text {
                    font.family: Theme.fontFamily
                    font.pixelSize: 13
                    color: forgot.enabled ? Theme.primary : Theme.mutedText
                    verticalAlignment: Text.AlignVCenter
                    text: forgot.text
                }
                background: null
                onClicked: page.viewModel.openForgotPassword()
            }
        }
        AuthMessage {
            objectName: "authMessage"
            width: parent.width
            visible: page.viewModel.action.message.length > 0
            text: page.viewModel.action.message
            errorStyle: page.viewModel.action.messageIsError
        }
        AuthPrimaryButton {
            objectName: "authPrimaryButton"
            width: parent.width
            label: page.viewModel.primaryLabel
            busy: page.busy
            onClicked: page.viewModel.submit()
        }
        Button {
            id: huaweiEntry
            objectName: "huaweiEntryButton"
            width: parent.width
            height: 46
            visible: page.viewModel.showsHuaweiEntry
            enabled: !page.busy
            text: "华为账号一键登录"
            Accessible.name: text
            contentItem: Text {
                font.family: Theme.fontFamily
                font.pixelSize: 15
                font.bold: true
                color: Theme.text
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                text: huaweiEntry.text
            }
            background: Rectangle {
                radius: 12
                color: huaweiEntry.down ? Theme.border : "transparent"
                border.color: Theme.border
            }
            onClicked: page.viewModel.openHuaweiLogin()
        }
        AgreementCheckArea {
            objectName: "loginAgreement"
            width: parent.width
            accepted: page.viewModel.agreementAccepted
            tickEnabled: !page.busy
            onAcceptedToggled: value => page.viewModel.setAgreementAccepted(value)
            onDocumentOpened: document => page.viewModel.showAgreement(document)
        }
    }
}
