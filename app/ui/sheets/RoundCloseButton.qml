// The round close button of the dialogs and sheets, with its "关闭" tooltip.
import QtQuick
import QtQuick.Controls.Basic
import Orvane.Ui

Rectangle {
    id: button

    // The sheets' look; a dialog that follows the theme passes its own.
    property color fill: Theme.lightPalette.controlFill
    property color glyphColor: Theme.lightPalette.secondaryText
    signal clicked()

    width: 32
    height: 32
    radius: 16
    color: fill
    Accessible.role: Accessible.Button
    Accessible.name: "关闭"

    Text {
        anchors.centerIn: parent
        font.family: Icons.fontFamily
        font.pixelSize: 18
        color: button.glyphColor
        text: Icons.glyph("close")
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onClicked: button.clicked()
    }
    ToolTip.visible: area.containsMouse
    ToolTip.text: "关闭"
}
