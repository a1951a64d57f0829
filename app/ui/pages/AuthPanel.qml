// The compact layout's form card: near-opaque white, a thin border and a
// soft shadow.
import QtQuick
import Orvane.Ui

Item {
    id: panel
    default property alias content: slot.data
    readonly property alias contentSlot: slot

    implicitHeight: slot.childrenRect.height + 40

    Repeater {
        model: 3
        Rectangle {
            required property int index
            anchors.fill: surface
            anchors.margins: -(index + 1)
            anchors.topMargin: -(index + 1) + 3
            radius: surface.radius + index + 1
            color: "transparent"
            border.width: 1
            border.color: Theme.dark ? Qt.rgba(0, 0, 0, 0.18 - index * 0.05) : Qt.rgba(0.06, 0.1, 0.2, 0.05 - index * 0.014)
        }
    }
    Rectangle {
        id: surface
        anchors.fill: parent
        radius: 20
        color: Theme.surface
        opacity: 0.97
        border.color: Theme.border
    }
    Item {
        id: slot
        objectName: "authPanelContent"
        anchors.fill: parent
        anchors.margins: 20
    }
}
