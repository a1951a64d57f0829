// Picks the recording device on the desktop: the automatic row and one row
// per device, or a notice when there is none. A tap closes with the choice.
import QtQuick
import Orvane.Ui

DesktopDialogSurface {
    id: dialog
    objectName: "microphoneDialog"
    required property Route route
    required property MicrophoneChoiceModel viewModel

    icon: "mic"
    title: "选择麦克风"
    subtitle: "选择语音输入时使用的录音设备，修改后立即生效。"
    onCloseClicked: route.closeWithNone()

    Flickable {
        width: parent.width
        height: Math.min(list.implicitHeight, 330)
        contentHeight: list.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: list
            width: parent.width
            spacing: 9

            Rectangle {
                objectName: "microphoneNoDevices"
                visible: !dialog.viewModel.hasDevices
                width: parent.width
                height: notice.implicitHeight + 28
                radius: 14
                color: Theme.pageBackground
                border.color: Theme.border

                Text {
                    id: noticeIcon
                    x: 14
                    anchors.verticalCenter: parent.verticalCenter
                    font.family: Icons.fontFamily
                    font.pixelSize: 22
                    color: Theme.mutedText
                    text: Icons.glyph("mic_off")
                }
                Text {
                    id: notice
                    anchors.left: noticeIcon.right
                    anchors.leftMargin: 12
                    anchors.right: parent.right
                    anchors.rightMargin: 14
                    anchors.verticalCenter: parent.verticalCenter
                    wrapMode: Text.Wrap
                    font.family: Theme.fontFamily
                    font.pixelSize: 13
                    color: Theme.text
                    text: "未检测到物理麦克风，请先连接麦克风。虚拟声卡不会作为录音设备显示。"
                }
            }
            Repeater {
                model: dialog.viewModel.rows

                MicrophoneOptionRow {
                    required property var modelData
                    objectName: "microphoneRow"
                    width: list.width
                    title: modelData.title
                    subtitle: modelData.subtitle
                    selected: modelData.selected
                    accent: Theme.primary
                    selectedFill: Theme.primaryContainer
                    plainFill: Theme.pageBackground
                    plainBorder: Theme.border
                    titleColor: Theme.text
                    secondary: Theme.mutedText
                    wellFill: selected ? Theme.surface : Theme.primaryContainer
                    onTapped: dialog.viewModel.choose(modelData.key)
                }
            }
        }
    }
}
