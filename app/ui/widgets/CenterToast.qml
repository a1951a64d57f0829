// The centred toast's picture. Covers the window but takes no input; comes in
// with a 140 ms ease-out of scale and opacity from 0.94.
import QtQuick
import Orvane.Ui

Item {
    id: toast
    objectName: "centerToast"
    required property string message
    required property bool isError

    anchors.fill: parent

    Rectangle {
        id: box
        objectName: "toastBox"
        anchors.centerIn: parent
        width: row.width + 32
        height: row.height + 26
        radius: 14
        color: Theme.toastBackground
        scale: 0.94
        opacity: 0.94

        Row {
            id: row
            anchors.centerIn: parent
            spacing: 8

            Text {
                objectName: "toastIcon"
                anchors.verticalCenter: parent.verticalCenter
                font.family: Icons.fontFamily
                font.pixelSize: 20
                // The box is dark in both modes: the dark theme's red and green read on it.
                color: toast.isError ? Theme.darkPalette.danger : Theme.darkPalette.success
                text: Icons.glyph(toast.isError ? "error_outline" : "check_circle_outline")
            }
            Text {
                objectName: "toastMessage"
                anchors.verticalCenter: parent.verticalCenter
                // The box is at most 320 wide and keeps 34 from the window's sides.
                width: Math.min(implicitWidth, Math.min(320, toast.width - 68) - 60)
                font.family: Theme.fontFamily
                font.pixelSize: 14
                font.bold: true
                color: Theme.onPrimary
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
                text: toast.message
            }
        }

        ParallelAnimation {
            running: true
            NumberAnimation { target: box; property: "scale"; from: 0.94; to: 1; duration: 140; easing.type: Easing.OutCubic }
            NumberAnimation { target: box; property: "opacity"; from: 0.94; to: 1; duration: 140; easing.type: Easing.OutCubic }
        }
    }
}
