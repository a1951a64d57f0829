// One row of the account page: icon, bold title, an optional one-line
// subtitle and a chevron; the whole row is tappable. Danger rows are red.
import QtQuick
import Orvane.Ui

Item {
    id: row
    property string icon: ""
    property string title: ""
    property string subtitle: ""
    property bool danger: false
    property bool isLast: false
    signal tapped()

    readonly property color strongColour: danger ? Theme.danger : Theme.text
    readonly property color softColour: danger ? Theme.danger : Theme.mutedText

    implicitHeight: subtitle.length > 0 ? 72 : 54
    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.description: subtitle
    Accessible.onPressAction: row.tapped()

    Rectangle {
        anchors.fill: parent
        radius: 12
        color: area.pressed ? Theme.controlFill : "transparent"
    }
    Text {
        id: leading
        anchors.left: parent.left
        anchors.leftMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        font.family: Icons.fontFamily
        font.pixelSize: 21
        color: row.strongColour
        text: Icons.glyph(row.icon)
    }
    Column {
        anchors.left: leading.right
        anchors.leftMargin: 14
        anchors.right: chevron.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4

        Text {
            objectName: "accountItemTitle"
            width: parent.width
            elide: Text.ElideRight
            font.family: Theme.fontFamily
            font.pixelSize: 15
            font.bold: true
            color: row.strongColour
            text: row.title
        }
        Text {
            objectName: "accountItemSubtitle"
            width: parent.width
            visible: row.subtitle.length > 0
            elide: Text.ElideRight
            maximumLineCount: 1
            font.family: Theme.fontFamily
            font.pixelSize: 12
            color: row.softColour
            text: row.subtitle
        }
    }
    Text {
        id: chevron
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        font.family: Icons.fontFamily
        font.pixelSize: 20
        color: row.softColour
        text: Icons.glyph("chevron_right")
    }
    Rectangle {
        objectName: "accountItemDivider"
        visible: !row.isLast
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        height: 1
        color: Theme.border
    }
    MouseArea {
        id: area
        anchors.fill: parent
        onClicked: row.tapped()
    }
}
