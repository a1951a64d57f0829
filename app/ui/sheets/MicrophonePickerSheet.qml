// Picks the recording device from a bottom sheet: a permission banner when
// needed, the automatic row, then the devices or the empty placeholder.
import QtQuick
import Orvane.Ui

Item {
    id: sheet
    objectName: "microphonePickerSheet"
    required property Route route
    required property MicrophoneChoiceModel viewModel

    implicitHeight: frame.implicitHeight

    BottomSheetFrame {
        id: frame
        anchors.fill: parent
        title: "选择麦克风"
        contentHeight: body.implicitHeight
        onCloseClicked: sheet.route.closeWithNone()

        Flickable {
            anchors.fill: parent
            contentHeight: body.implicitHeight
            boundsBehavior: Flickable.StopAtBounds

            Column {
                id: body
                width: parent.width
                spacing: 9

                Rectangle {
                    objectName: "microphonePermissionBanner"
                    visible: !sheet.viewModel.permissionGranted
                    width: parent.width
                    height: 52
                    radius: 12
                    color: Qt.rgba(Theme.lightPalette.warning.r, Theme.lightPalette.warning.g, Theme.lightPalette.warning.b, 0.08)
                    border.color: Qt.rgba(Theme.lightPalette.warning.r, Theme.lightPalette.warning.g, Theme.lightPalette.warning.b, 0.2)

                    Text {
                        id: bannerIcon
                        x: 14
                        anchors.verticalCenter: parent.verticalCenter
                        font.family: Icons.fontFamily
                        font.pixelSize: 20
                        color: Theme.lightPalette.warning
                        text: Icons.glyph("mic_off")
                    }
                    Text {
                        anchors.left: bannerIcon.right
                        anchors.leftMargin: 10
                        anchors.right: grant.left
                        anchors.rightMargin: 10
                        anchors.verticalCenter: parent.verticalCenter
                        elide: Text.ElideRight
                        font.family: Theme.fontFamily
                        font.pixelSize: 13
                        color: Theme.lightPalette.text
                        text: "当前未开启麦克风权限，授权后才能录音。"
                    }
                    Text {
                        id: grant
                        objectName: "microphoneGrant"
                        anchors.right: parent.right
                        anchors.rightMargin: 14
                        anchors.verticalCenter: parent.verticalCenter
                        font.family: Theme.fontFamily
                        font.pixelSize: 13
                        font.bold: true
                        color: Theme.lightPalette.primary
                        text: "去授权"

                        MouseArea {
                            anchors.fill: parent
                            anchors.margins: -8
                            onClicked: sheet.viewModel.openSettings()
                        }
                    }
                }
                Repeater {
                    model: sheet.viewModel.rows

                    MicrophoneOptionRow {
                        required property var modelData
                        objectName: "microphoneRow"
                        width: body.width
                        title: modelData.title
                        subtitle: modelData.subtitle
                        selected: modelData.selected
                        selectedBorderAlpha: 0.28
                        onTapped: sheet.viewModel.choose(modelData.key)
                    }
                }
                EmptySheetPlaceholder {
                    objectName: "microphoneEmpty"
                    visible: !sheet.viewModel.hasDevices
                    width: parent.width
                    icon: "mic_off"
                    title: "未检测到可选麦克风"
                    message: "请确认麦克风已连接，或先在系统设置中开启麦克风权限。"
                }
            }
        }
    }
}
