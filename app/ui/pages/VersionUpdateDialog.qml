// The update dialog: the shared action dialog with the release's heading,
// notes and the in-app or missing-download line. Whether the barrier and
// Escape close it is the route's choice; the buttons go to the view-model.
import QtQuick
import Orvane.Ui

Item {
    id: dialog
    objectName: "versionUpdateDialog"
    required property Route route
    required property VersionUpdateDialogModel viewModel

    AppActionDialog {
        anchors.fill: parent
        icon: dialog.viewModel.icon
        title: dialog.viewModel.title
        primaryLabel: dialog.viewModel.primaryLabel
        primaryEnabled: dialog.viewModel.primaryEnabled
        secondaryLabel: dialog.viewModel.secondaryLabel
        primaryAction: function() { dialog.viewModel.pressPrimary() }
        secondaryAction: function() { dialog.viewModel.pressSecondary() }

        Column {
            width: parent.width
            spacing: 12

            Text {
                objectName: "updateHeading"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                font.family: Theme.fontFamily
                font.pixelSize: 17
                font.weight: Font.ExtraBold
                color: Theme.text
                text: dialog.viewModel.heading
            }
            Text {
                objectName: "updateReleaseNotes"
                width: parent.width
                visible: text.length > 0
                wrapMode: Text.Wrap
                lineHeight: 1.3
                font.family: Theme.fontFamily
                font.pixelSize: 14
                color: Theme.text
                text: dialog.viewModel.releaseNotes
            }
            Text {
                objectName: "updateInAppNote"
                width: parent.width
                visible: text.length > 0
                wrapMode: Text.Wrap
                lineHeight: 1.3
                font.family: Theme.fontFamily
                font.pixelSize: 12
                color: Theme.mutedText
                text: dialog.viewModel.inAppNote
            }
            Text {
                objectName: "updateMissingDownload"
                width: parent.width
                visible: text.length > 0
                wrapMode: Text.Wrap
                font.family: Theme.fontFamily
                font.pixelSize: 14
                color: Theme.mutedText
                text: dialog.viewModel.missingDownload
            }
        }
    }
}
