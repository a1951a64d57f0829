// One point of the consent dialog: an icon in a rounded tile beside a bold
// title and a smaller explanation.
import QtQuick
import Orvane.Ui

Item {
    id: point
    required property string icon
    required property string title
    required property string text

    implicitHeight: Math.max(tile.height, words.implicitHeight)

    Rectangle {
        id: tile
        width: 36
        height: 36
        radius: 10
        color: Theme.primaryContainer

        Text {
            anchors.centerIn: parent
            font.family: Icons.fontFamily
            font.pixelSize: 20
            color: Theme.primary
            text: Icons.glyph(point.icon)
        }
    }
    Column {
        id: words
        anchors.left: tile.right
        anchors.leftMargin: 12
        anchors.right: parent.right
        spacing: 3

        Text {
            width: parent.width
            wrapMode: Text.Wrap
            font.family: Theme.fontFamily
            font.pixelSize: 14
            font.bold: true
            color: Theme.text
            text: point.title
        }
        Text {
            width: parent.width
            wrapMode: Text.Wrap
            lineHeight: 1.2
            font.family: Theme.fontFamily
            font.pixelSize: 12
            color: Theme.mutedText
            text: point.text
        }
    }
}
