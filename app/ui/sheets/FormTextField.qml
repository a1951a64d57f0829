// A filled, outlined form field: label over it, leading icon, placeholder,
// accent border while focused, red border and the error text under it. The
// box keeps its light look in both modes; the label and the lines under it
// stand on the dialog's card and follow the theme.
import QtQuick
import QtQuick.Controls.Basic
import Orvane.Ui

Column {
    id: field

    property string label: ""
    property string icon: ""
    property alias placeholder: input.placeholderText
    property alias text: input.text
    property alias input: input
    property string errorText: ""
    property bool showError: false
    // Shows "length/limit" under the field when above 0; the model keeps the limit.
    property int counterLimit: 0
    signal edited(string text)
    signal submitted()

    spacing: 6

    Text {
        font.family: Theme.fontFamily
        font.pixelSize: 13
        font.bold: true
        color: field.showError ? Theme.error : (input.activeFocus ? Theme.primary : Theme.mutedText)
        text: field.label
    }
    Rectangle {
        width: field.width
        height: 46
        radius: 12
        color: Theme.lightPalette.pageBackground
        border.width: input.activeFocus || field.showError ? 1.4 : 1
        border.color: field.showError ? Theme.lightPalette.error : (input.activeFocus ? Theme.lightPalette.primary : Theme.lightPalette.outline)

        Text {
            id: leading
            anchors.left: parent.left
            anchors.leftMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            font.family: Icons.fontFamily
            font.pixelSize: 20
            color: input.activeFocus ? Theme.lightPalette.primary : Theme.lightPalette.secondaryText
            text: field.icon.length > 0 ? Icons.glyph(field.icon) : ""
        }
        TextField {
            id: input
            anchors.left: leading.right
            anchors.leftMargin: 8
            anchors.right: parent.right
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            font.family: Theme.fontFamily
            font.pixelSize: 14
            color: Theme.lightPalette.text
            placeholderTextColor: Theme.lightPalette.placeholderText
            background: null
            onTextEdited: field.edited(text)
            Keys.onReturnPressed: field.submitted()
            Keys.onEnterPressed: field.submitted()
        }
    }
    Item {
        width: field.width
        height: Math.max(errorLine.implicitHeight, counter.implicitHeight)
        visible: field.showError || field.counterLimit > 0

        Text {
            id: errorLine
            objectName: "fieldError"
            visible: field.showError
            font.family: Theme.fontFamily
            font.pixelSize: 12
            color: Theme.error
            text: field.errorText
        }
        Text {
            id: counter
            anchors.right: parent.right
            visible: field.counterLimit > 0
            font.family: Theme.fontFamily
            font.pixelSize: 12
            color: Theme.mutedText
            text: input.length + "/" + field.counterLimit
        }
    }
}
