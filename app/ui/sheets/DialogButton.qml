// A dialog or sheet button: outlined or filled with the accent, an icon and a label.
import QtQuick
import Orvane.Ui

Rectangle {
    id: button

    property string icon: ""
    property string label: ""
    property bool filled: false
    property bool enabled: true
    // The sheets' look; a dialog that follows the theme passes its own.
    property color accent: Theme.lightPalette.primary
    property color outline: Theme.lightPalette.outlineStrong
    signal clicked()

    implicitWidth: 104
    implicitHeight: 42
    radius: 12
    opacity: enabled ? 1 : 0.5
    color: filled ? accent : "transparent"
    border.width: filled ? 0 : 1
    border.color: filled ? accent : outline
    Accessible.role: Accessible.Button
    Accessible.name: label

    Row {
        anchors.centerIn: parent
        spacing: 6

        Text {
            anchors.verticalCenter: parent.verticalCenter
            visible: button.icon.length > 0
            font.family: Icons.fontFamily
            font.pixelSize: 18
            color: button.filled ? Theme.onPrimary : button.accent
            text: button.icon.length > 0 ? Icons.glyph(button.icon) : ""
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            font.family: Theme.fontFamily
            font.pixelSize: 14
            font.bold: true
            color: button.filled ? Theme.onPrimary : button.accent
            text: button.label
        }
    }
    MouseArea {
        anchors.fill: parent
        enabled: button.enabled
        onClicked: button.clicked()
    }
}
