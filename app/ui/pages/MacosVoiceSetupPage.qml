// Placeholder for the macOS voice setup guide: its title and the header's
// "稍后" button, which calls the dismiss callback the controller gives.
import QtQuick
import QtQuick.Controls.Basic
import Orvane.Ui

Item {
    id: guide
    objectName: "macosVoiceSetupPage"
    property var dismissAction: null

    Rectangle {
        anchors.fill: parent
        color: Theme.pageBackground
    }
    Item {
        id: header
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 72

        Text {
            objectName: "setupGuideTitle"
            anchors.left: parent.left
            anchors.leftMargin: 32
            anchors.verticalCenter: parent.verticalCenter
            font.family: Theme.fontFamily
            font.pixelSize: 22
            font.bold: true
            color: Theme.text
            text: "Mac 设置向导"
        }
        Button {
            id: later
            objectName: "setupGuideLater"
            anchors.right: parent.right
            anchors.rightMargin: 24
            anchors.verticalCenter: parent.verticalCenter
            enabled: typeof guide.dismissAction === "function"
            text: "稍后"
            Accessible.name: text
            font.family: Theme.fontFamily
            font.pixelSize: 14
            contentItem: Text {
                text: later.text
                font: later.font
                color: Theme.primary
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            background: Rectangle {
                implicitWidth: 72
                implicitHeight: 36
                radius: 10
                color: later.down ? Theme.primaryContainer : "transparent"
            }
            onClicked: guide.dismissAction()
        }
    }
    Text {
        anchors.centerIn: parent
        font.family: Theme.fontFamily
        font.pixelSize: 14
        color: Theme.mutedText
        text: "设置步骤正在建设中"
    }
}
