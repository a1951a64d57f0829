// The shared card: rounded, thin border, soft shadow, its content `insets`
// from the edges. Content items lay themselves out in the card's inner area
// (`width: parent.width` fills it); the card is as tall as they are.
import QtQuick
import Orvane.Ui

Item {
    id: card
    objectName: "designCard"
    default property alias child: slot.data
    property real insets: 16

    implicitWidth: slot.childrenRect.width + 2 * insets
    implicitHeight: slot.childrenRect.height + 2 * insets

    // Soft shadow: translucent rings under the card, heavier below.
    Repeater {
        model: 3
        Rectangle {
            required property int index
            anchors.fill: surface
            anchors.margins: -(index + 1)
            anchors.topMargin: -(index + 1) + 2
            radius: surface.radius + index + 1
            color: "transparent"
            border.width: 1
            border.color: Theme.dark ? Qt.rgba(0, 0, 0, 0.16 - index * 0.04) : Qt.rgba(0.06, 0.1, 0.2, 0.045 - index * 0.012)
        }
    }
    Rectangle {
        id: surface
        objectName: "designCardSurface"
        anchors.fill: parent
        radius: 13
        color: Theme.card
        border.color: Theme.border
    }
    Item {
        id: slot
        objectName: "designCardContent"
        anchors.fill: parent
        anchors.margins: card.insets
    }
}
