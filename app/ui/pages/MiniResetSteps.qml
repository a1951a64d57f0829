// The reset's two steps as pills joined by a short line; the first is
// always the highlighted one.
import QtQuick
import Orvane.Ui

Row {
    id: steps
    spacing: 8

    component Pill: Rectangle {
        id: pill
        required property string label
        required property bool active
        width: pillText.implicitWidth + 24
        height: 28
        radius: 14
        color: active ? Theme.primaryContainer : "transparent"
        border.color: active ? Theme.primary : Theme.border

        Text {
            id: pillText
            anchors.centerIn: parent
            font.family: Theme.fontFamily
            font.pixelSize: 12
            font.bold: pill.active
            color: pill.active ? Theme.primary : Theme.mutedText
            text: pill.label
        }
    }

    Pill { objectName: "resetStepVerify"; label: "1 验证身份"; active: true }
    Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        width: 22
        height: 2
        radius: 1
        color: Theme.border
    }
    Pill { objectName: "resetStepNewPassword"; label: "2 设置新密码"; active: false }
}
