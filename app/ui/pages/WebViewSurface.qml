// What an embedded web view shows. This system has no web engine: the
// stand-in shows the loaded document's title and address.
import QtQuick
import Orvane.Ui

Rectangle {
    id: surface
    objectName: "webViewSurface"
    // The platform's web view controller (title, url, progress), or null.
    property QtObject controller: null

    color: Theme.surface

    Column {
        anchors.centerIn: parent
        width: Math.min(420, parent.width - 48)
        spacing: 8

        Text {
            objectName: "webViewTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.family: Theme.fontFamily
            font.pixelSize: 16
            font.bold: true
            color: Theme.text
            text: surface.controller ? surface.controller.title : ""
        }
        Text {
            objectName: "webViewAddress"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WrapAnywhere
            font.family: Theme.fontFamily
            font.pixelSize: 13
            color: Theme.mutedText
            text: surface.controller ? surface.controller.url : ""
        }
    }
}
