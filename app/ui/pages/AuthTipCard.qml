// A white card with an information icon in a teal tile, a title and a body.
import QtQuick
import Orvane.Ui

Rectangle {
    id: card
    property string icon: "info_outline"
    property string title: ""
    property string body: ""

    implicitHeight: Math.max(tile.height, words.implicitHeight) + 28
    radius: 16
    color: Theme.surface
    border.color: Theme.border

    Rectangle {
        id: tile
        x: 14
        y: 14
        width: 34
        height: 34
        radius: 10
        color: Theme.successContainer

        Text {
            anchors.centerIn: parent
            font.family: Icons.fontFamily
            font.pixelSize: 19
            color: Theme.onSuccessContainer
            text: Icons.glyph(card.icon)
        }
    }
    Column {
        id: words
        anchors.left: tile.right
        anchors.leftMargin: 12
        anchors.right: parent.right
        anchors.rightMargin: 14
        y: 14
        spacing: 4

        Text {
            objectName: "authTipTitle"
            width: parent.width
            wrapMode: Text.Wrap
            font.family: Theme.fontFamily
            font.pixelSize: 14
            font.bold: true
            color: Theme.text
            text: card.title
        }
        Text {
            width: parent.width
            wrapMode: Text.Wrap
            lineHeight: 1.2
            font.family: Theme.fontFamily
            font.pixelSize: 12
            color: Theme.mutedText
            text: card.body
        }
    }
}
