// Where a legal document cannot be shown: what failed, the address, and a
// retry.
import QtQuick
import QtQuick.Controls.Basic
import Orvane.Ui

Flickable {
    id: error
    objectName: "legalPageError"
    required property string heading
    required property string message
    required property string address
    required property var retryAction

    contentWidth: width
    contentHeight: Math.max(height, column.implicitHeight + 48)
    clip: true
    boundsBehavior: Flickable.StopAtBounds

    Column {
        id: column
        width: Math.min(420, error.width - 48)
        x: (error.width - width) / 2
        y: Math.max(24, (error.height - implicitHeight) / 2)
        spacing: 12

        Text {
            objectName: "legalErrorIcon"
            anchors.horizontalCenter: parent.horizontalCenter
            font.family: Icons.fontFamily
            font.pixelSize: 44
            color: Theme.mutedText
            text: Icons.glyph("wifi_off")
        }
        Text {
            objectName: "legalErrorHeading"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.family: Theme.fontFamily
            font.pixelSize: 18
            font.bold: true
            color: Theme.text
            text: error.heading
        }
        Text {
            objectName: "legalErrorMessage"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.family: Theme.fontFamily
            font.pixelSize: 14
            color: Theme.mutedText
            text: error.message
        }
        Text {
            objectName: "legalErrorAddress"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WrapAnywhere
            font.family: Theme.fontFamily
            font.pixelSize: 13
            color: Theme.primary
            text: error.address
        }
        Button {
            id: retry
            objectName: "legalRetryButton"
            anchors.horizontalCenter: parent.horizontalCenter
            height: 44
            leftPadding: 20
            rightPadding: 20
            text: "重新加载"
            Accessible.name: text
            contentItem: Row {
                spacing: 6
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    font.family: Icons.fontFamily
                    font.pixelSize: 18
                    color: Theme.onPrimary
                    text: Icons.glyph("refresh")
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    font.family: Theme.fontFamily
                    font.pixelSize: 15
                    font.bold: true
                    color: Theme.onPrimary
                    text: retry.text
                }
            }
            background: Rectangle {
                radius: 12
                color: Theme.primary
                opacity: retry.down ? 0.85 : 1
            }
            onClicked: error.retryAction()
        }
    }
}
