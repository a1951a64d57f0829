// A round icon button: 39 across with a 20-point icon, or 34 and 19 when
// compact; white with a border and a soft shadow, or bare when plain. Hover
// or a long press shows the tooltip.
import QtQuick
import QtQuick.Controls.Basic
import Orvane.Ui

Item {
    id: tool
    objectName: "roundToolButton"
    required property string icon
    required property string tooltip
    // A function, called on a tap.
    property var tapAction: null
    property bool compact: false
    property bool plain: false

    readonly property real diameter: compact ? 34 : 39
    readonly property real iconSize: compact ? 19 : 20
    property bool longPressed: false

    implicitWidth: diameter
    implicitHeight: diameter
    width: diameter
    height: diameter

    Repeater {
        model: tool.plain ? 0 : 2
        Rectangle {
            required property int index
            anchors.fill: parent
            anchors.margins: -(index + 1)
            anchors.topMargin: -(index + 1) + 1.5
            radius: width / 2
            color: "transparent"
            border.width: 1
            border.color: Theme.dark ? Qt.rgba(0, 0, 0, 0.18 - index * 0.06) : Qt.rgba(0.06, 0.1, 0.2, 0.05 - index * 0.02)
        }
    }
    AbstractButton {
        id: button
        objectName: "roundToolButtonControl"
        anchors.fill: parent
        hoverEnabled: true
        Accessible.name: tool.tooltip
        ToolTip.visible: (hovered || tool.longPressed) && tool.tooltip.length > 0
        ToolTip.text: tool.tooltip
        onClicked: {
            if (typeof tool.tapAction === "function")
                tool.tapAction()
        }
        onPressAndHold: tool.longPressed = true
        onReleased: tool.longPressed = false
        onCanceled: tool.longPressed = false

        background: Rectangle {
            objectName: "roundToolButtonBackground"
            radius: width / 2
            color: tool.plain ? (button.down ? Theme.border : "transparent")
                              : (button.down ? Theme.primaryContainer : Theme.surface)
            border.width: tool.plain ? 0 : 1
            border.color: Theme.border
        }
        contentItem: Text {
            objectName: "roundToolButtonIcon"
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font.family: Icons.fontFamily
            font.pixelSize: tool.iconSize
            color: Theme.text
            text: Icons.glyph(tool.icon)
        }
    }
}
