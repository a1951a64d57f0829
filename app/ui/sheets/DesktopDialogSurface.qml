// The frame of the desktop dialogs: a centred card with an icon tile, title
// and subtitle, a round close button, the content, and the actions at the
// right. It fills its parent; taps beside the card reach the barrier.
import QtQuick
import QtQuick.Controls.Basic
import Orvane.Ui

Item {
    id: surface

    property string icon: ""
    property string title: ""
    property string subtitle: ""
    default property alias content: contentSlot.data
    // Buttons placed at the right under the content.
    property alias actions: actionRow.data
    signal closeClicked()

    anchors.fill: parent

    Rectangle {
        id: card
        objectName: "dialogSurfaceCard"
        anchors.centerIn: parent
        width: Math.min(500, surface.width - 56)
        height: Math.min(column.implicitHeight + 48, surface.height - 48)
        radius: 22
        color: Theme.surface
        border.color: Theme.border

        MouseArea {
            // Taps on the card never reach the barrier.
            anchors.fill: parent
        }

        Column {
            id: column
            x: 24
            y: 24
            width: card.width - 48
            spacing: 18

            Item {
                width: parent.width
                height: Math.max(iconTile.height, heading.implicitHeight)

                Rectangle {
                    id: iconTile
                    width: 42
                    height: 42
                    radius: 12
                    color: Theme.primaryContainer
                    border.color: Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.14)

                    Text {
                        anchors.centerIn: parent
                        font.family: Icons.fontFamily
                        font.pixelSize: 22
                        color: Theme.primary
                        text: surface.icon.length > 0 ? Icons.glyph(surface.icon) : ""
                    }
                }
                Column {
                    id: heading
                    anchors.left: iconTile.right
                    anchors.leftMargin: 14
                    anchors.right: closeButton.left
                    anchors.rightMargin: 10
                    spacing: 4

                    Text {
                        objectName: "dialogSurfaceTitle"
                        width: parent.width
                        wrapMode: Text.Wrap
                        font.family: Theme.fontFamily
                        font.pixelSize: 18
                        font.bold: true
                        color: Theme.text
                        text: surface.title
                    }
                    Text {
                        objectName: "dialogSurfaceSubtitle"
                        width: parent.width
                        wrapMode: Text.Wrap
                        font.family: Theme.fontFamily
                        font.pixelSize: 13
                        color: Theme.mutedText
                        text: surface.subtitle
                    }
                }
                RoundCloseButton {
                    id: closeButton
                    objectName: "dialogSurfaceClose"
                    anchors.right: parent.right
                    fill: Theme.pageBackground
                    glyphColor: Theme.mutedText
                    onClicked: surface.closeClicked()
                }
            }
            Item {
                id: contentSlot
                width: parent.width
                height: childrenRect.height
            }
            Row {
                id: actionRow
                anchors.right: parent.right
                visible: children.length > 0
                spacing: 10
            }
        }
    }
}
