// A small bold text link.
import QtQuick
import QtQuick.Controls.Basic
import Orvane.Ui

AbstractButton {
    id: link
    objectName: "plainLink"
    required property string label
    // A function, called on a tap.
    property var tapAction: null

    implicitWidth: linkText.implicitWidth
    implicitHeight: Math.max(linkText.implicitHeight, 24)
    Accessible.name: label
    Accessible.role: Accessible.Link
    onClicked: {
        if (typeof link.tapAction === "function")
            link.tapAction()
    }

    contentItem: Text {
        id: linkText
        verticalAlignment: Text.AlignVCenter
        font.family: Theme.fontFamily
        font.pixelSize: 13
        font.bold: true
        color: Theme.primary
        opacity: link.down ? 0.6 : 1
        text: link.label
    }
    background: null
}
