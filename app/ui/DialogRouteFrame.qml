// A dialog over a dimming barrier; a tap on the barrier asks the route to
// dismiss, which it does only when dismissible. The content fills the frame
// and places itself; its empty parts let taps through to the barrier.
import QtQuick
import Orvane.Ui

FocusScope {
    id: frame
    required property Route route

    Rectangle {
        objectName: "routeBarrier"
        anchors.fill: parent
        color: Theme.barrier

        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            hoverEnabled: true
            onClicked: frame.route.dismiss()
        }
    }
    Item {
        objectName: "contentSlot"
        anchors.fill: parent
    }
}
