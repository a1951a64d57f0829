// A small bold label on a pale pill of the accent colour.
import QtQuick
import Orvane.Ui

Rectangle {
    id: label
    objectName: "softLabel"
    required property string text

    implicitWidth: labelText.implicitWidth + 20
    implicitHeight: labelText.implicitHeight + 8
    radius: 12
    color: Theme.primaryContainer

    Text {
        id: labelText
        anchors.centerIn: parent
        font.family: Theme.fontFamily
        font.pixelSize: 12
        font.bold: true
        color: Theme.primary
        text: label.text
    }
}
