// What an empty sheet list shows: an icon tile, a bold title and a message,
// in the sheets' light palette.
import QtQuick
import Orvane.Ui

Column {
    id: placeholder

    property string icon: ""
    property string title: ""
    property string message: ""

    spacing: 8
    topPadding: 12
    bottomPadding: 12

    Rectangle {
        anchors.horizontalCenter: parent.horizontalCenter
        width: 74
        height: 56
        radius: 16
        color: Theme.lightPalette.pageBackground
        border.color: Theme.lightPalette.outline

        Text {
            anchors.centerIn: parent
            font.family: Icons.fontFamily
            font.pixelSize: 26
            color: Theme.lightPalette.primary
            text: placeholder.icon.length > 0 ? Icons.glyph(placeholder.icon) : ""
        }
    }
    Text {
        objectName: "placeholderTitle"
        width: placeholder.width
        horizontalAlignment: Text.AlignHCenter
        font.family: Theme.fontFamily
        font.pixelSize: 15
        font.bold: true
        color: Theme.lightPalette.text
        text: placeholder.title
    }
    Text {
        width: placeholder.width
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        font.family: Theme.fontFamily
        font.pixelSize: 13
        color: Theme.lightPalette.secondaryText
        text: placeholder.message
    }
}
