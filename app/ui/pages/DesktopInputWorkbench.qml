// Placeholder for the desktop workbench: names itself and shows a few live
// fields of the state.
import QtQuick
import Orvane.Ui

Item {
    id: workbench
    objectName: "desktopInputWorkbench"
    required property AppUiBridge state

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 96, 520)
        spacing: 14

        Text {
            objectName: "workbenchTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            font.family: Theme.fontFamily
            font.pixelSize: 28
            font.bold: true
            color: Theme.text
            text: "桌面输入工作台"
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.family: Theme.fontFamily
            font.pixelSize: 14
            color: Theme.mutedText
            text: "语音输入、工具与记录正在建设中"
        }
        Rectangle {
            width: parent.width
            height: fields.implicitHeight + 32
            radius: 13
            color: Theme.card
            border.color: Theme.border

            Grid {
                id: fields
                anchors.centerIn: parent
                columns: 2
                columnSpacing: 24
                rowSpacing: 12

                component FieldLabel: Text {
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                    color: Theme.mutedText
                }
                component FieldValue: Text {
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                    font.bold: true
                    color: Theme.text
                }

                FieldLabel { text: "当前身份" }
                FieldValue { objectName: "workbenchProfileTitle"; text: workbench.state.profileTitle }
                FieldLabel { text: "语音快捷键" }
                FieldValue { objectName: "workbenchShortcut"; text: workbench.state.primaryVoiceShortcutLabel }
                FieldLabel { text: "版本" }
                FieldValue { objectName: "workbenchVersion"; text: workbench.state.appVersion }
            }
        }
    }
}
