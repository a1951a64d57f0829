// Account and security, shown in place of the login page while signed in:
// reset the password, sign out of this device, deactivate the account.
import QtQuick
import Orvane.Ui

AuthScaffold {
    id: page
    objectName: "authAccountPage"
    required property Route route
    required property AuthAccountPageModel viewModel

    title: "账号与安全"
    subtitle: "管理密码和账号状态"
    brandTitle: "OrvaneAI输入法账户"
    brandSubtitle: "同步词库、短语和个人偏好"
    heroMarkLabel: page.viewModel.heroMarkLabel
    panelMarkLabel: page.viewModel.panelMarkLabel
    onBack: page.viewModel.back()

    form: Column {
        AccountSecurityItem {
            objectName: "accountResetPasswordItem"
            width: parent.width
            icon: "lock_reset"
            title: "重置密码"
            onTapped: page.viewModel.openResetPassword()
        }
        AccountSecurityItem {
            objectName: "accountLogoutItem"
            width: parent.width
            icon: "logout"
            title: "退出登录"
            subtitle: "只退出当前设备，不会注销或禁用账号"
            onTapped: page.viewModel.signOut()
        }
        AccountSecurityItem {
            objectName: "accountDeactivateItem"
            width: parent.width
            icon: "person_remove"
            title: "注销账号"
            subtitle: "验证手机号后禁用账号登录"
            danger: true
            isLast: true
            onTapped: page.viewModel.openDeactivation()
        }
    }
}
