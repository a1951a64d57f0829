// After consent was refused: the splash under a barrier taps do not dismiss,
// and a dialog offering the privacy policy again (and leaving, when an exit
// callback is given).
import QtQuick
import Orvane.Ui

Item {
    id: page
    objectName: "consentDeclinedPage"
    required property var reviewAction
    property var exitAction: null

    LaunchSplashPage {
        anchors.fill: parent
    }
    Rectangle {
        objectName: "declinedBarrier"
        anchors.fill: parent
        color: Theme.barrier

        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
        }
    }
    AppActionDialog {
        anchors.fill: parent
        icon: "privacy_tip"
        title: "需要同意隐私政策"
        message: "为保护您的个人信息，我们只会在您同意后启动联网服务和相关 SDK。您可以重新查看隐私政策，或退出应用。"
        secondaryLabel: typeof page.exitAction === "function" ? "退出应用" : ""
        secondaryAction: page.exitAction
        primaryLabel: "重新查看隐私政策"
        primaryAction: page.reviewAction
    }
}
