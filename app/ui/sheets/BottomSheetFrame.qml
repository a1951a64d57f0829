// The card of every bottom sheet: 12 points from the window's edges, a drag
// handle, the bold title with a close button, then the content, which gets
// what height is left. Sheets keep the light palette in both modes.
import QtQuick
import Orvane.Ui

Item {
    id: frame

    property string title: ""
    // The height the content wants; the card gives it what fits.
    property real contentHeight: 0
    default property alias content: contentSlot.data
    signal closeClicked()

    implicitHeight: 12 + 10 + 4 + 10 + titleRow.height + 12 + contentHeight + 16 + 12

    Rectangle {
        id: card
        objectName: "sheetCard"
        anchors.fill: parent
        anchors.margins: 12
        radius: 18
        color: Theme.lightPalette.surface
        border.color: Theme.lightPalette.outline

        MouseArea {
            // Taps on the card never reach the barrier.
            anchors.fill: parent
        }
        Rectangle {
            id: handle
            anchors.top: parent.top
            anchors.topMargin: 10
            anchors.horizontalCenter: parent.horizontalCenter
            width: 42
            height: 4
            radius: 2
            color: Theme.lightPalette.outlineStrong
        }
        Item {
            id: titleRow
            anchors.top: handle.bottom
            anchors.topMargin: 10
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 18
            anchors.rightMargin: 14
            height: 34

            Text {
                objectName: "sheetTitle"
                anchors.verticalCenter: parent.verticalCenter
                font.family: Theme.fontFamily
                font.pixelSize: 17
                font.bold: true
                color: Theme.lightPalette.text
                text: frame.title
            }
            RoundCloseButton {
                objectName: "sheetClose"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                onClicked: frame.closeClicked()
            }
        }
        Item {
            id: contentSlot
            objectName: "sheetContent"
            anchors.top: titleRow.bottom
            anchors.topMargin: 12
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.leftMargin: 18
            anchors.rightMargin: 18
            anchors.bottomMargin: 16
            clip: true
        }
    }
}
