// The form's main button: full width, 50 high, blue (red for danger); while
// busy a small white spinner in place of the label, and no presses.
import QtQuick
import QtQuick.Controls.Basic
import Orvane.Ui

Button {
    id: button
    property string label: ""
    property bool busy: false
    property bool danger: false

    implicitHeight: 50
    enabled: !busy
    text: label
    Accessible.name: label
    contentItem: Item {
        Text {
            anchors.centerIn: parent
            visible: !button.busy
            font.family: Theme.fontFamily
            font.pixelSize: 16
            font.bold: true
            color: Theme.onPrimary
            text: button.label
        }
        BusyIndicator {
            objectName: "authPrimarySpinner"
            anchors.centerIn: parent
            visible: button.busy
            running: button.busy
            width: 22
            height: 22
            palette.dark: Theme.onPrimary
        }
    }
    background: Rectangle {
        objectName: "authPrimaryBackground"
        radius: 12
        color: button.danger ? Theme.danger : Theme.primary
        opacity: button.busy ? 0.55 : (button.down ? 0.85 : 1)
    }
}
