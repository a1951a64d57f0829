// The empty state of record lists: a small picture of an empty record card,
// "暂无输入记录", and, unless compact, a hint line below.
import QtQuick
import Orvane.Ui

Item {
    id: placeholder
    objectName: "emptyRecordsPlaceholder"
    property bool compact: false

    readonly property real pictureWidth: compact ? 72 : 88
    readonly property real pictureHeight: compact ? 54 : 66
    readonly property real verticalPadding: compact ? 14 : 28

    implicitWidth: Math.max(column.implicitWidth, 200)
    implicitHeight: column.implicitHeight + 2 * verticalPadding

    Column {
        id: column
        anchors.centerIn: parent
        spacing: placeholder.compact ? 8 : 12

        Rectangle {
            objectName: "emptyRecordsPicture"
            anchors.horizontalCenter: parent.horizontalCenter
            width: placeholder.pictureWidth
            height: placeholder.pictureHeight
            radius: placeholder.compact ? 14 : 17
            color: Theme.primaryContainer

            Rectangle {
                anchors.centerIn: parent
                width: parent.width * 0.64
                height: parent.height * 0.56
                radius: 8
                color: Theme.surface
                border.color: Theme.border

                Rectangle {
                    anchors.left: parent.left
                    anchors.leftMargin: parent.width * 0.16
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width * 0.56
                    height: Math.max(4, parent.height * 0.14)
                    radius: height / 2
                    color: Theme.primary
                    opacity: 0.55
                }
            }
        }
        Text {
            objectName: "emptyRecordsTitle"
            anchors.horizontalCenter: parent.horizontalCenter
            font.family: Theme.fontFamily
            font.pixelSize: placeholder.compact ? 14 : 15
            font.bold: true
            color: Theme.text
            text: "暂无输入记录"
        }
        Text {
            objectName: "emptyRecordsHint"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: !placeholder.compact
            font.family: Theme.fontFamily
            font.pixelSize: 12
            color: Theme.mutedText
            text: "开始输入后会显示在这里"
        }
    }
}
