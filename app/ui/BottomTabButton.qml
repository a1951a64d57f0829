// One tab of the bottom bar: the icon in a 29 px circle over its label.
import QtQuick
import QtQuick.Controls.Basic
import Orvane.Ui

AbstractButton {
    id: button
    required property string label
    required property string iconName
    required property bool selected

    implicitWidth: 48
    implicitHeight: 52
    Accessible.name: label

    background: Rectangle {
        radius: 18
        color: button.down ? Theme.primaryContainer : "transparent"
    }
    contentItem: Column {
        spacing: 3

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 29
            height: 29
            radius: 14.5
            color: button.selected ? Theme.primaryContainer : "transparent"

            Text {
                anchors.centerIn: parent
                font.family: Icons.fontFamily
                font.pixelSize: 18
                color: button.selected ? Theme.primary : Theme.text
                text: Icons.glyph(button.iconName)
            }
        }
        Text {
            objectName: button.objectName + "Label"
            anchors.horizontalCenter: parent.horizontalCenter
            font.family: Theme.fontFamily
            font.pixelSize: 10
            font.weight: button.selected ? Font.Black : Font.Bold
            color: button.selected ? Theme.primary : Theme.text
            text: button.label
        }
    }
}
