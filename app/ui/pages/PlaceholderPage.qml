// A page still to come: it names itself.
import QtQuick
import Orvane.Ui

Item {
    id: page
    required property string title
    property string note: "此页面正在建设中"

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 360)
        spacing: 10

        Text {
            objectName: "placeholderTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            font.family: Theme.fontFamily
            font.pixelSize: 24
            font.bold: true
            color: Theme.text
            text: page.title
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.family: Theme.fontFamily
            font.pixelSize: 14
            color: Theme.mutedText
            text: page.note
        }
    }
}
