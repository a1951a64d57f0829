// What an empty sheet list shows: an icon tile, a bold title and a message.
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
        color: "#F7FAFF"
        border.color: "#E4EBF6"

        Text {
            anchors.centerIn: parent
            font.family: Icons.fontFamily
            font.pixelSize: 26
            color: "#4B7CFF"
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
        color: "#101A33"
        text: placeholder.title
    }
    Text {
        width: placeholder.width
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        font.family: Theme.fontFamily
        font.pixelSize: 13
        color: "#6C7890"
        text: placeholder.message
    }
}
