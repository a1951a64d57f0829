// The last question before the account is deactivated: "确认注销" answers
// true, "取消" false; a tap outside closes it without an answer.
import QtQuick
import Orvane.Ui

Item {
    id: dialog
    objectName: "deactivateAccountConfirmDialog"
    required property Route route

    AppActionDialog {
        anchors.fill: parent
        icon: "person_remove"
        title: "确认注销账号？"
        message: "确认后账号将被禁用，无法继续登录。"
        secondaryLabel: "取消"
        primaryLabel: "确认注销"
        danger: true
        secondaryAction: function() { dialog.route.close(false) }
        primaryAction: function() { dialog.route.close(true) }
    }
}
