// The code field with its send button beside it (118 by 52, 10 apart); the
// button's label and whether it reacts come from the page.
import QtQuick
import QtQuick.Controls.Basic
import Orvane.Ui

Item {
    id: row
    required property AuthTextFieldModel codeField
    property string buttonLabel: ""
    property bool buttonEnabled: true
    signal send()

    implicitHeight: Math.max(code.implicitHeight, 52)

    AuthTextField {
        id: code
        objectName: "authCodeField"
        anchors.left: parent.left
        anchors.right: button.left
        anchors.rightMargin: 10
        model: row.codeField
        label: "验证码"
        icon: "sell"
    }
    Button {
        id: button
        objectName: "authSendCodeButton"
        anchors.right: parent.right
        anchors.verticalCenter: code.verticalCenter
        width: 118
        height: 52
        enabled: row.buttonEnabled
        text: row.buttonLabel
        Accessible.name: text
        contentItem: Text {
            font.family: Theme.fontFamily
            font.pixelSize: 14
            font.bold: true
            color: button.enabled ? Theme.primary : Theme.mutedText
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            text: button.text
        }
        background: Rectangle {
            radius: 14
            color: button.down ? Theme.primaryContainer : "transparent"
            border.width: 1
            border.color: button.enabled ? Theme.primary : Theme.border
            opacity: button.enabled ? 1 : 0.7
        }
        onClicked: row.send()
    }
}
