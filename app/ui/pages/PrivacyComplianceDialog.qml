// The privacy consent dialog: what the product processes and why, three
// points, the links to the two documents, and "不同意" / "同意", which close
// it with false / true. The frame's barrier never dismisses it.
import QtQuick
import QtQuick.Controls.Basic
import Orvane.Ui

Item {
    id: dialog
    objectName: "privacyComplianceDialog"
    required property Route route
    required property PrivacyComplianceDialogModel viewModel

    Rectangle {
        id: card
        objectName: "consentCard"
        anchors.centerIn: parent
        width: content.width + 48
        height: column.implicitHeight + 40
        radius: 24
        color: Theme.surface
        border.color: Theme.border

        MouseArea {
            // Taps on the card never reach the barrier.
            anchors.fill: parent
        }

        Column {
            id: column
            x: 24
            y: 20
            width: content.width
            spacing: 12

            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                font.family: Icons.fontFamily
                font.pixelSize: 26
                color: Theme.primary
                text: Icons.glyph("privacy_tip")
            }
            Text {
                objectName: "consentTitle"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                font.family: Theme.fontFamily
                font.pixelSize: 20
                font.bold: true
                color: Theme.text
                text: "隐私保护提示"
            }
            Flickable {
                id: content
                objectName: "consentContent"
                // At most 420 wide, 40 from the window's sides beside the card's padding.
                width: Math.min(420, dialog.width - 128)
                height: Math.min(body.implicitHeight, dialog.viewModel.contentMaxHeight(dialog.height))
                contentWidth: width
                contentHeight: body.implicitHeight
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {
                    objectName: "consentScrollBar"
                    policy: content.contentHeight > content.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
                }

                Column {
                    id: body
                    width: content.width - 14
                    spacing: 14

                    Text {
                        objectName: "consentIntro"
                        width: parent.width
                        wrapMode: Text.Wrap
                        lineHeight: 1.3
                        font.family: Theme.fontFamily
                        font.pixelSize: 14
                        color: Theme.text
                        text: "OrvaneAI输入法会在您主动使用语音输入、文本处理、账号登录、词库同步等功能时处理必要信息。重复使用的短词、拼音和按日使用/纠错次数会自动上报，用于审核改进公共词库；不会上传完整输入记录。同意前不会初始化推广 SDK、拉取版本更新或连接后端服务。"
                    }
                    CompliancePoint {
                        width: parent.width
                        icon: "mic"
                        title: "麦克风与语音内容"
                        text: "仅在您点击录音或启用语音输入时调用麦克风，并将音频用于转写。"
                    }
                    CompliancePoint {
                        width: parent.width
                        icon: "sync"
                        title: "账号与同步"
                        text: "登录后会同步账号、词库、短语和偏好，帮助不同入口保持一致。"
                    }
                    CompliancePoint {
                        width: parent.width
                        icon: "shield"
                        title: "本地与网络服务"
                        text: "本地保存设置、登录态和同意状态；联网能力会在同意后再启动。"
                    }
                    LegalInlineLinks {
                        width: parent.width
                        openUserAgreement: () => dialog.viewModel.openUserAgreement()
                        openPrivacyPolicy: () => dialog.viewModel.openPrivacyPolicy()
                    }
                }
            }
            Row {
                anchors.right: parent.right
                spacing: 8

                Button {
                    id: decline
                    objectName: "consentDeclineButton"
                    height: 40
                    leftPadding: 16
                    rightPadding: 16
                    text: "不同意"
                    Accessible.name: text
                    contentItem: Text {
                        font.family: Theme.fontFamily
                        font.pixelSize: 15
                        font.bold: true
                        color: Theme.primary
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        text: decline.text
                    }
                    background: Rectangle {
                        radius: 20
                        color: decline.down ? Theme.primaryContainer : "transparent"
                    }
                    onClicked: dialog.route.close(false)
                }
                Button {
                    id: accept
                    objectName: "consentAcceptButton"
                    height: 40
                    leftPadding: 22
                    rightPadding: 22
                    text: "同意"
                    Accessible.name: text
                    contentItem: Text {
                        font.family: Theme.fontFamily
                        font.pixelSize: 15
                        font.bold: true
                        color: Theme.onPrimary
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        text: accept.text
                    }
                    background: Rectangle {
                        radius: 20
                        color: Theme.primary
                        opacity: accept.down ? 0.85 : 1
                    }
                    onClicked: dialog.route.close(true)
                }
            }
        }
    }
}
