// A bottom sheet over a dimming barrier, as tall as its content up to
// maxContentHeight (the navigator sets both heights).
import QtQuick
import Orvane.Ui

FocusScope {
    id: frame
    required property Route route
    property real maxContentHeight: 0
    // Off for contents that draw their own card.
    property bool paintsBackground: true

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
    Rectangle {
        visible: frame.paintsBackground
        anchors.fill: slot
        anchors.bottomMargin: -radius
        radius: 18
        color: Theme.surface
    }
    Item {
        id: slot
        objectName: "contentSlot"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true

        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
        }
    }
}
