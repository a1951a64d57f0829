// The round close button of the dialogs and sheets, with its "关闭" tooltip.
import QtQuick
import QtQuick.Controls.Basic
import Orvane.Ui

Rectangle {
    id: button

    property color fill: "#F2F5FA"
    property color glyphColor: "#6C7890"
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
