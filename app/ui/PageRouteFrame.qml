// A pushed page: opaque, and nothing below it takes input while it is open.
import QtQuick
import Orvane.Ui

FocusScope {
    id: frame
    required property Route route

    Rectangle {
        anchors.fill: parent
        color: Theme.pageBackground
    }
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        hoverEnabled: true
    }
    Item {
        objectName: "contentSlot"
        anchors.fill: parent
    }
}
