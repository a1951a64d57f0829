// An input-styled box that takes no input: the bound phone number.
import QtQuick
import Orvane.Ui

Rectangle {
    id: box
    property string label: "绑定手机号"
    property string icon: "phone_iphone"
    property string value: ""

    implicitHeight: 56
    radius: 14
    color: Theme.pageBackground
    border.width: 1
    border.color: Theme.outline
    Accessible.role: Accessible.StaticText
    Accessible.name: label + " " + value

    Text {
        id: leading
        anchors.left: parent.left
        anchors.leftMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        font.family: Icons.fontFamily
        font.pixelSize: 20
        color: Theme.mutedText
        text: Icons.glyph(box.icon)
    }
    Text {
        x: leading.x + leading.width + 10
        y: 6
        font.family: Theme.fontFamily
        font.pixelSize: 11
        color: Theme.mutedText
        text: box.label
    }
    Text {
        objectName: "readonlyFieldValue"
        x: leading.x + leading.width + 10
        y: 24
        width: box.width - x - 14
        elide: Text.ElideRight
        font.family: Theme.fontFamily
        font.pixelSize: 15
        color: Theme.text
        text: box.value
    }
}
