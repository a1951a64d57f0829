// A card's title row; with an action label, the label and a chevron at its
// end, tappable only when the action is given too.
import QtQuick
import QtQuick.Controls.Basic
import Orvane.Ui

Item {
    id: header
    objectName: "sectionHeader"
    required property string title
    property string actionLabel: ""
    // A function, or null: without it the label and chevron are inert.
    property var action: null
    readonly property bool actionTappable: actionLabel.length > 0 && typeof action === "function"

    implicitWidth: titleText.implicitWidth + (actionButton.visible ? actionButton.implicitWidth + 12 : 0)
    implicitHeight: Math.max(titleText.implicitHeight, actionButton.visible ? actionButton.implicitHeight : 0)

    Text {
        id: titleText
        objectName: "sectionHeaderTitle"
        anchors.left: parent.left
        anchors.right: actionButton.visible ? actionButton.left : parent.right
        anchors.rightMargin: actionButton.visible ? 12 : 0
        anchors.verticalCenter: parent.verticalCenter
        elide: Text.ElideRight
        font.family: Theme.fontFamily
        font.pixelSize: 14
        font.bold: true
        color: Theme.text
        text: header.title
    }
    AbstractButton {
        id: actionButton
        objectName: "sectionHeaderAction"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        visible: header.actionLabel.length > 0
        enabled: header.actionTappable
        implicitWidth: actionRow.implicitWidth
        implicitHeight: Math.max(actionRow.implicitHeight, 24)
        Accessible.name: header.actionLabel
        onClicked: header.action()

        contentItem: Item {}
        Row {
            id: actionRow
            anchors.verticalCenter: parent.verticalCenter
            spacing: 0
            opacity: actionButton.down ? 0.6 : 1

            Text {
                objectName: "sectionHeaderActionLabel"
                anchors.verticalCenter: parent.verticalCenter
                font.family: Theme.fontFamily
                font.pixelSize: 12
                color: Theme.mutedText
                text: header.actionLabel
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                font.family: Icons.fontFamily
                font.pixelSize: 16
                color: Theme.mutedText
                text: Icons.glyph("chevron_right")
            }
        }
    }
}
