// The launch splash: the application icon, centred, on the light page
// background whatever the theme. No text, no controls.
import QtQuick
import Orvane.Ui

Rectangle {
    objectName: "launchSplash"
    color: Theme.lightPalette.pageBackground

    Image {
        objectName: "splashIcon"
        anchors.centerIn: parent
        width: 48
        height: 48
        sourceSize.width: 96
        sourceSize.height: 96
        fillMode: Image.PreserveAspectFit
        source: "ohos/AppScope/resources/base/media/app_icon.png"
    }
}
