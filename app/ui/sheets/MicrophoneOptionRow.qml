// One microphone row: an icon in a well, title and subtitle on one line
// each, and a check or an empty radio circle; selection animates in 200 ms.
import QtQuick
import Orvane.Ui

Rectangle {
    id: row

    property string title: ""
    property string subtitle: ""
    property bool selected: false
    // The dialog follows the theme; the picker sheet stays light.
    property color accent: Theme.lightPalette.primary
    property color selectedFill: Theme.lightPalette.primaryTint
    property color plainFill: Theme.lightPalette.pageBackground
    property color plainBorder: Theme.lightPalette.outline
    property color titleColor: Theme.lightPalette.text
    property color secondary: Theme.lightPalette.secondaryText
    property color wellFill: Theme.lightPalette.surface
    property real selectedBorderAlpha: 0.46
    signal tapped()

    height: 62
    radius: 14
    // Only the selection animates, never a theme change.
    property real selection: selected ? 1 : 0
    Behavior on selection { NumberAnimation { duration: 200 } }
    color: Qt.tint(plainFill, Qt.rgba(selectedFill.r, selectedFill.g, selectedFill.b, selection))
    border.color: selected ? Qt.rgba(accent.r, accent.g, accent.b, selectedBorderAlpha) : plainBorder

    Rectangle {
        id: well
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        width: 36
        height: 36
        radius: 18
        color: row.wellFill

        Text {
            anchors.centerIn: parent
            font.family: Icons.fontFamily
            font.pixelSize: 19
            color: row.selected ? row.accent : row.secondary
            text: Icons.glyph("mic")
        }
    }
    Column {
        anchors.left: well.right
        anchors.leftMargin: 12
        anchors.right: mark.left
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2

        Text {
            objectName: "microphoneRowTitle"
            width: parent.width
            elide: Text.ElideRight
            maximumLineCount: 1
            font.family: Theme.fontFamily
            font.pixelSize: 14
            font.bold: true
            color: row.titleColor
            text: row.title
        }
        Text {
            width: parent.width
            elide: Text.ElideRight
            maximumLineCount: 1
            font.family: Theme.fontFamily
            font.pixelSize: 12
            color: row.secondary
            text: row.subtitle
        }
    }
    Text {
        id: mark
        objectName: "microphoneRowMark"
        anchors.right: parent.right
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        font.family: Icons.fontFamily
        font.pixelSize: 22
        color: row.selected ? row.accent : row.secondary
        text: Icons.glyph(row.selected ? "check_circle" : "radio_button_unchecked")
    }
    MouseArea {
        anchors.fill: parent
        onClicked: row.tapped()
    }
}
