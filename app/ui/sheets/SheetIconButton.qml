// A small icon button of a sheet row, named by its tooltip.
import QtQuick
import QtQuick.Controls.Basic
import Orvane.Ui

Rectangle {
    id: button

    property string icon: ""
    property string tip: ""
    property color glyphColor: Theme.lightPalette.secondaryText
    signal clicked()

    width: 34
    height: 34
    radius: 17
    color: area.containsMouse ? Theme.lightPalette.controlFill : "transparent"
    Accessible.role: Accessible.Button
    Accessible.name: tip

    Text {
        anchors.centerIn: parent
        font.family: Icons.fontFamily
        font.pixelSize: 19
        color: button.glyphColor
        text: button.icon.length > 0 ? Icons.glyph(button.icon) : ""
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onClicked: button.clicked()
    }
    ToolTip.visible: area.containsMouse
    ToolTip.text: tip
}
