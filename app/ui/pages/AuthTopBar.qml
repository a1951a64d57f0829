// The sign-in pages' top bar: a back button in a small rounded tile and the
// title centred. The desktop form is 58 high on translucent white with a
// divider; the compact one 52 high on nothing.
import QtQuick
import QtQuick.Controls.Basic
import Orvane.Ui

Item {
    id: bar
    property string title: ""
    property bool desktop: false
    signal back()

    implicitHeight: desktop ? 58 : 52

    Rectangle {
        anchors.fill: parent
        visible: bar.desktop
        color: Qt.rgba(Theme.surface.r, Theme.surface.g, Theme.surface.b, 0.72)
    }
    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        visible: bar.desktop
        color: Theme.border
    }
    ToolButton {
        id: backButton
        objectName: "authBackButton"
        anchors.left: parent.left
        anchors.leftMargin: bar.desktop ? 20 : 8
        anchors.verticalCenter: parent.verticalCenter
        width: 38
        height: 38
        focusPolicy: Qt.NoFocus
        ToolTip.text: "返回"
        ToolTip.visible: hovered
        ToolTip.delay: 600
        Accessible.name: ToolTip.text
        contentItem: Text {
            font.family: Icons.fontFamily
            font.pixelSize: 18
            color: Theme.text
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            text: Icons.glyph("arrow_back_ios_new")
        }
        background: Rectangle {
            radius: 11
            color: backButton.down ? Theme.controlFill : Qt.rgba(Theme.surface.r, Theme.surface.g, Theme.surface.b, 0.85)
            border.color: Theme.border
        }
        onClicked: bar.back()
    }
    Text {
        objectName: "authTopBarTitle"
        anchors.centerIn: parent
        width: parent.width - 2 * (backButton.width + backButton.anchors.leftMargin + 8)
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideRight
        font.family: Theme.fontFamily
        font.pixelSize: 17
        font.bold: true
        color: Theme.text
        text: bar.title
    }
}
