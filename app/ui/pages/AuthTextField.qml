// A labelled sign-in input: filled, outlined (blue while focused), a leading
// icon, the label floating above the text once focused or filled, and for a
// masked field the eye button that shows or hides the text.
import QtQuick
import QtQuick.Controls.Basic
import Orvane.Ui

Item {
    id: field
    required property AuthTextFieldModel model
    property string label: ""
    property string icon: ""
    readonly property alias input: input
    readonly property bool floating: input.activeFocus || input.length > 0

    implicitHeight: 56

    Rectangle {
        id: box
        anchors.fill: parent
        radius: 14
        color: Theme.pageBackground
        border.width: input.activeFocus ? 1.6 : 1
        border.color: input.activeFocus ? Theme.primary : Theme.outline
    }
    Text {
        id: leading
        anchors.left: parent.left
        anchors.leftMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        font.family: Icons.fontFamily
        font.pixelSize: 20
        color: input.activeFocus ? Theme.primary : Theme.mutedText
        text: field.icon.length > 0 ? Icons.glyph(field.icon) : ""
    }
    Text {
        objectName: "authFieldLabel"
        x: input.x
        y: field.floating ? 6 : (field.height - height) / 2
        font.family: Theme.fontFamily
        font.pixelSize: field.floating ? 11 : 15
        color: input.activeFocus ? Theme.primary : Theme.mutedText
        text: field.label
    }
    TextField {
        id: input
        objectName: "authFieldInput"
        anchors.left: leading.right
        anchors.leftMargin: 10
        anchors.right: eye.visible ? eye.left : parent.right
        anchors.rightMargin: eye.visible ? 2 : 14
        y: field.floating ? 18 : 0
        height: field.floating ? field.height - 20 : field.height
        leftPadding: 0
        rightPadding: 0
        topPadding: 0
        bottomPadding: 0
        verticalAlignment: TextInput.AlignVCenter
        font.family: Theme.fontFamily
        font.pixelSize: 15
        color: Theme.text
        selectByMouse: true
        echoMode: field.model.textHidden ? TextInput.Password : TextInput.Normal
        passwordCharacter: "•"
        inputMethodHints: field.model.inputMethodHints
        EnterKey.type: field.model.enterKeyType
        Accessible.name: field.label
        background: null
        onPressed: field.model.tapped()
    }
    ToolButton {
        id: eye
        objectName: "authFieldVisibilityButton"
        visible: field.model.masked
        anchors.right: parent.right
        anchors.rightMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        width: 40
        height: 40
        focusPolicy: Qt.NoFocus
        ToolTip.text: field.model.visibilityTooltip
        ToolTip.visible: hovered
        ToolTip.delay: 600
        Accessible.name: ToolTip.text
        contentItem: Text {
            font.family: Icons.fontFamily
            font.pixelSize: 20
            color: Theme.mutedText
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            text: Icons.glyph(field.model.visibilityIcon)
        }
        background: Rectangle {
            radius: 20
            color: eye.down ? Theme.border : "transparent"
        }
        onClicked: field.model.toggleTextHidden()
    }
    TextFieldBinding {
        field: input
        model: field.model.editing
    }
    Binding {
        target: field.model
        property: "field"
        value: input
    }
}
