// The account avatar: a circle with a diagonal two-colour gradient chosen by
// the name, and the name's initial. With a tap action it is a button with a
// tooltip (the given one, else "个人中心"); without, a plain picture.
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Shapes
import Orvane.Ui

Item {
    id: avatar
    objectName: "profileAvatar"
    property real size: 34
    property string name: ""
    // A function, or null: without it the avatar takes no taps.
    property var tapAction: null
    property string tooltip: ""
    readonly property bool tappable: typeof tapAction === "function"
    readonly property var gradientColours: ProfileAvatarStyle.gradient(name)

    implicitWidth: size
    implicitHeight: size
    width: size
    height: size

    Shape {
        objectName: "profileAvatarDisc"
        anchors.fill: parent
        antialiasing: true

        ShapePath {
            strokeWidth: -1
            strokeColor: "transparent"
            fillGradient: LinearGradient {
                x1: 0; y1: 0
                x2: avatar.size; y2: avatar.size
                GradientStop { position: 0; color: avatar.gradientColours[0] }
                GradientStop { position: 1; color: avatar.gradientColours[1] }
            }
            startX: avatar.size; startY: avatar.size / 2
            PathArc {
                x: 0; y: avatar.size / 2
                radiusX: avatar.size / 2; radiusY: avatar.size / 2
            }
            PathArc {
                x: avatar.size; y: avatar.size / 2
                radiusX: avatar.size / 2; radiusY: avatar.size / 2
            }
        }
    }
    Text {
        objectName: "profileAvatarInitial"
        anchors.centerIn: parent
        font.family: Theme.fontFamily
        font.pixelSize: Math.round(avatar.size * 0.42)
        font.bold: true
        color: Theme.onPrimary
        text: ProfileAvatarStyle.initial(avatar.name)
    }
    AbstractButton {
        id: tapArea
        objectName: "profileAvatarButton"
        anchors.fill: parent
        visible: avatar.tappable
        hoverEnabled: true
        Accessible.name: ToolTip.text
        ToolTip.visible: hovered && avatar.tappable
        ToolTip.text: avatar.tooltip.length > 0 ? avatar.tooltip : "个人中心"
        onClicked: avatar.tapAction()

        // The press shows as a pale circle over the disc.
        background: Rectangle {
            radius: width / 2
            color: Theme.onPrimary
            opacity: tapArea.down ? 0.22 : (tapArea.hovered ? 0.1 : 0)
        }
        contentItem: Item {}
    }
}
