// The login agreement dialog: a header, a note, one row per document and
// "取消" / "同意", which close it with false / true. A barrier tap closes it
// with none, which its caller reads as false.
import QtQuick
import QtQuick.Controls.Basic
import Orvane.Ui

Item {
    id: dialog
    objectName: "loginAgreementDialog"
    required property Route route
    required property LoginAgreementDialogModel viewModel

    Rectangle {
        id: card
        objectName: "loginAgreementCard"
        anchors.centerIn: parent
        width: Math.min(392, dialog.width - 32)
        height: Math.min(body.implicitHeight + 40, dialog.viewModel.maxHeight(dialog.height))
        radius: 24
        color: Theme.surface
        border.color: Theme.border

        MouseArea {
            // Taps on the card never reach the barrier.
            anchors.fill: parent
        }
        Flickable {
            id: scroll
            anchors.fill: parent
            anchors.margins: 20
            contentWidth: width
            contentHeight: body.implicitHeight
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            Column {
                id: body
                width: scroll.width
                spacing: 14

                Row {
                    width: parent.width
                    spacing: 12

                    Rectangle {
                        id: tile
                        width: 44
                        height: 44
                        radius: 13
                        color: Theme.primaryContainer

                        Text {
                            anchors.centerIn: parent
                            font.family: Icons.fontFamily
                            font.pixelSize: 24
                            color: Theme.primary
                            text: Icons.glyph("verified_user")
                        }
                    }
                    Column {
                        anchors.verticalCenter: tile.verticalCenter
                        width: parent.width - tile.width - parent.spacing
                        spacing: 3

                        Text {
                            objectName: "loginAgreementTitle"
                            width: parent.width
                            wrapMode: Text.Wrap
                            font.family: Theme.fontFamily
                            font.pixelSize: 18
                            font.bold: true
                            color: Theme.text
                            text: "请先同意协议"
                        }
                        Text {
                            width: parent.width
                            wrapMode: Text.Wrap
                            font.family: Theme.fontFamily
                            font.pixelSize: 12
                            color: Theme.mutedText
                            text: "登录前需要确认账号与隐私相关条款。"
                        }
                    }
                }
                Rectangle {
                    width: parent.width
                    height: note.implicitHeight + 24
                    radius: 14
                    color: Theme.primaryContainer

                    Text {
                        id: note
                        x: 12
                        y: 12
                        width: parent.width - 24
                        wrapMode: Text.Wrap
                        lineHeight: 1.3
                        font.family: Theme.fontFamily
                        font.pixelSize: 13
                        color: Theme.text
                        text: "同意后可继续登录或注册，并同步您的个人词库、常用短语和应用设置。麦克风权限会在您主动使用语音功能时另行说明并申请。"
                    }
                }
                Text {
                    font.family: Theme.fontFamily
                    font.pixelSize: 13
                    font.bold: true
                    color: Theme.mutedText
                    text: "请阅读并同意以下协议"
                }
                Column {
                    width: parent.width
                    spacing: 8

                    Repeater {
                        model: dialog.viewModel.rowLabels

                        Rectangle {
                            id: row
                            required property int index
                            required property string modelData
                            objectName: "loginAgreementRow"
                            width: parent.width
                            height: 48
                            radius: 12
                            color: rowTap.pressed ? Theme.primaryContainer : "transparent"
                            border.color: Theme.border
                            Accessible.role: Accessible.Link
                            Accessible.name: modelData
                            Accessible.onPressAction: dialog.viewModel.openRow(index)

                            Text {
                                id: rowIcon
                                x: 14
                                anchors.verticalCenter: parent.verticalCenter
                                font.family: Icons.fontFamily
                                font.pixelSize: 20
                                color: Theme.primary
                                text: Icons.glyph("description")
                            }
                            Text {
                                objectName: "loginAgreementRowLabel"
                                anchors.left: rowIcon.right
                                anchors.leftMargin: 10
                                anchors.right: chevron.left
                                anchors.verticalCenter: parent.verticalCenter
                                elide: Text.ElideRight
                                font.family: Theme.fontFamily
                                font.pixelSize: 14
                                color: Theme.text
                                text: row.modelData
                            }
                            Text {
                                id: chevron
                                anchors.right: parent.right
                                anchors.rightMargin: 10
                                anchors.verticalCenter: parent.verticalCenter
                                font.family: Icons.fontFamily
                                font.pixelSize: 20
                                color: Theme.mutedText
                                text: Icons.glyph("chevron_right")
                            }
                            MouseArea {
                                id: rowTap
                                anchors.fill: parent
                                cursorShape: Qt.PointingHandCursor
                                onClicked: dialog.viewModel.openRow(row.index)
                            }
                        }
                    }
                }
                Row {
                    width: parent.width
                    topPadding: 4
                    spacing: 12

                    Button {
                        id: cancel
                        objectName: "loginAgreementCancel"
                        width: (parent.width - parent.spacing) / 2
                        height: 48
                        text: "取消"
                        Accessible.name: text
                        contentItem: Text {
                            font.family: Theme.fontFamily
                            font.pixelSize: 15
                            font.bold: true
                            color: Theme.text
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            text: cancel.text
                        }
                        background: Rectangle {
                            radius: 12
                            color: cancel.down ? Theme.border : "transparent"
                            border.color: Theme.border
                        }
                        onClicked: dialog.route.close(false)
                    }
                    Button {
                        id: accept
                        objectName: "loginAgreementAccept"
                        width: (parent.width - parent.spacing) / 2
                        height: 48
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
                            radius: 12
                            color: Theme.primary
                            opacity: accept.down ? 0.85 : 1
                        }
                        onClicked: dialog.route.close(true)
                    }
                }
            }
        }
    }
}
