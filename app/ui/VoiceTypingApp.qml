// The window's root: the page background, the home the controller chooses
// (placed into homeSlot from C++), and the icon-font keeper. The navigator
// adds its layers above.
import QtQuick
import Orvane.Ui

Item {
    id: app
    objectName: "voiceTypingApp"

    Rectangle {
        anchors.fill: parent
        color: Theme.pageBackground
    }
    Item {
        objectName: "homeSlot"
        anchors.fill: parent
    }
    NativeImeIconFontKeepAlive {}
}
