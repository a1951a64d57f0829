// The confirmation dialog: icon, title, optional message and content, and a
// row of one or two buttons. It fills its parent and centres its card; the
// code that shows it closes it from the callbacks.
import QtQuick
import QtQuick.Controls.Basic
import Orvane.Ui

Item {
    id: dialog

    property string icon: "privacy_tip"
    required property string title
    property string message: ""
    // Shown under the message.
    default property alias content: contentSlot.data
    property string secondaryLabel: ""
    required property string primaryLabel
    // Functions, or null: a secondary button without one is disabled.
    property var secondaryAction: null
    property var primaryAction: null
    property bool danger: false
    property bool primaryEnabled: true

    Rectangle {
        id: card
        objectName: "dialogCard"
        anchors.centerIn: parent
        // At most 420 wide, 34 from the window's sides.
        width: Math.min(420, dialog.width - 68)
        height: column.implicitHeight + 48
        radius: 20
        color: Theme.surface
        border.color: Theme.border

        MouseArea {
            // Taps on the card never reach a barrier below.
            anchors.fill: parent
        }

        Column {
            id: column
            anchors.top: parent.top
            anchors.topMargin: 24
            anchors.horizontalCenter: parent.horizontalCenter
            width: parent.width - 48
            spacing: 12

            Rectangle {
                objectName: "dialogIconCircle"
                anchors.horizontalCenter: parent.horizontalCenter
                width: 54
                height: 54
                radius: 27
                color: dialog.danger ? Theme.dangerContainer : Theme.primaryContainer

                Text {
                    objectName: "dialogIcon"
                    anchors.centerIn: parent
                    font.family: Icons.fontFamily
                    font.pixelSize: 26
                    color: dialog.danger ? Theme.danger : Theme.primary
                    text: Icons.glyph(dialog.icon)
                }
            }
            Text {
                objectName: "dialogTitle"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                font.family: Theme.fontFamily
                font.pixelSize: 20
                font.bold: true
                color: Theme.text
                text: dialog.title
            }
            Text {
                objectName: "dialogMessage"
                width: parent.width
                visible: dialog.message.trim().length > 0
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                lineHeight: 1.3
                font.family: Theme.fontFamily
                font.pixelSize: 14
                color: Theme.mutedText
                text: dialog.message
            }
            Item {
                id: contentSlot
                objectName: "dialogContent"
                width: parent.width
                height: childrenRect.height
                visible: children.length > 0
            }
            Row {
                id: buttons
                width: parent.width
                topPadding: 6
                spacing: 10

                Button {
                    id: secondaryButton
                    objectName: "dialogSecondaryButton"
                    visible: dialog.secondaryLabel.length > 0
                    enabled: typeof dialog.secondaryAction === "function"
                    width: (buttons.width - buttons.spacing) / 2
                    height: 46
                    text: dialog.secondaryLabel
                    Accessible.name: text
                    font.family: Theme.fontFamily
                    font.pixelSize: 15
                    font.bold: true
                    contentItem: Text {
                        text: secondaryButton.text
                        font: secondaryButton.font
                        color: secondaryButton.enabled ? Theme.text : Theme.mutedText
                        opacity: secondaryButton.enabled ? 1 : 0.55
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                    background: Rectangle {
                        radius: 12
                        color: secondaryButton.down ? Theme.border : "transparent"
                        border.color: Theme.border
                    }
                    onClicked: dialog.secondaryAction()
                }
                Button {
                    id: primaryButton
                    objectName: "dialogPrimaryButton"
                    enabled: dialog.primaryEnabled
                    width: secondaryButton.visible ? (buttons.width - buttons.spacing) / 2 : buttons.width
                    height: 46
                    text: dialog.primaryLabel
                    Accessible.name: text
                    font.family: Theme.fontFamily
                    font.pixelSize: 15
                    font.bold: true
                    contentItem: Text {
                        text: primaryButton.text
                        font: primaryButton.font
                        color: Theme.onPrimary
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                    background: Rectangle {
                        objectName: "dialogPrimaryBackground"
                        radius: 12
                        color: dialog.danger ? Theme.danger : Theme.primary
                        opacity: primaryButton.enabled ? (primaryButton.down ? 0.85 : 1) : 0.38
                    }
                    onClicked: {
                        if (typeof dialog.primaryAction === "function")
                            dialog.primaryAction()
                    }
                }
            }
        }
    }
}
