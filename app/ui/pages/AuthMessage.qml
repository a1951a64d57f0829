// The form's one message: an icon and the text, blue for information, red
// for an error.
import QtQuick
import Orvane.Ui

Rectangle {
    id: box
    property string text: ""
    property bool errorStyle: false

    implicitHeight: words.implicitHeight + 20
    radius: 12
    color: errorStyle ? Theme.dangerContainer : Theme.primaryContainer

    Text {
        id: mark
        x: 12
        y: 10
        font.family: Icons.fontFamily
        font.pixelSize: 18
        color: box.errorStyle ? Theme.danger : Theme.primary
        text: Icons.glyph(box.errorStyle ? "error_outline" : "info_outline")
    }
    Text {
        id: words
        objectName: "authMessageText"
        anchors.left: mark.right
        anchors.leftMargin: 8
        anchors.right: parent.right
        anchors.rightMargin: 12
        y: 10
        wrapMode: Text.Wrap
        font.family: Theme.fontFamily
        font.pixelSize: 13
        lineHeight: 1.2
        color: box.errorStyle ? Theme.danger : Theme.primary
        text: box.text
    }
}
