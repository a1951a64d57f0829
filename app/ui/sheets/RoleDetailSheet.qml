// One role in full: what it is for, an example and its editable prompt, with
// "恢复默认", "保存提示词" and "启用…" (all off while a save runs).
import QtQuick
import QtQuick.Controls.Basic
import Orvane.Ui

Item {
    id: sheet
    objectName: "roleDetailSheet"
    required property Route route
    required property RoleDetailModel viewModel

    implicitHeight: frame.implicitHeight

    BottomSheetFrame {
        id: frame
        anchors.fill: parent
        title: sheet.viewModel.title
        contentHeight: Math.min(body.implicitHeight, sheet.Window.height * 0.78)
        onCloseClicked: sheet.route.closeWithNone()

        Flickable {
            anchors.fill: parent
            contentHeight: body.implicitHeight
            boundsBehavior: Flickable.StopAtBounds

            Column {
                id: body
                width: parent.width
                spacing: 10

                Row {
                    spacing: 12

                    Rectangle {
                        width: 42
                        height: 42
                        radius: 21
                        color: Theme.lightPalette.primaryTint

                        Text {
                            anchors.centerIn: parent
                            font.family: Icons.fontFamily
                            font.pixelSize: 22
                            color: Theme.lightPalette.primary
                            text: Icons.glyph(sheet.viewModel.icon)
                        }
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        width: body.width - 54
                        wrapMode: Text.Wrap
                        font.family: Theme.fontFamily
                        font.pixelSize: 15
                        font.bold: true
                        color: Theme.lightPalette.text
                        text: sheet.viewModel.subtitle
                    }
                }
                Text {
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                    font.bold: true
                    color: Theme.lightPalette.secondaryText
                    text: "适合场景"
                }
                Text {
                    width: parent.width
                    wrapMode: Text.Wrap
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                    color: Theme.lightPalette.text
                    text: sheet.viewModel.description
                }
                Text {
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                    font.bold: true
                    color: Theme.lightPalette.secondaryText
                    text: "示例"
                }
                Rectangle {
                    width: parent.width
                    height: example.implicitHeight + 20
                    radius: 12
                    color: Theme.lightPalette.pageBackground
                    border.color: Theme.lightPalette.outline

                    Text {
                        id: example
                        x: 12
                        y: 10
                        width: parent.width - 24
                        wrapMode: Text.Wrap
                        font.family: Theme.fontFamily
                        font.pixelSize: 13
                        color: Theme.lightPalette.text
                        text: sheet.viewModel.example
                    }
                }
                Row {
                    spacing: 8

                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        font.family: Theme.fontFamily
                        font.pixelSize: 12
                        font.bold: true
                        color: Theme.lightPalette.secondaryText
                        text: "提示词"
                    }
                    Rectangle {
                        objectName: "roleCustomBadge"
                        anchors.verticalCenter: parent.verticalCenter
                        visible: sheet.viewModel.hasCustomPrompt
                        width: badgeText.implicitWidth + 14
                        height: 20
                        radius: 10
                        color: Theme.lightPalette.successContainer

                        Text {
                            id: badgeText
                            anchors.centerIn: parent
                            font.family: Theme.fontFamily
                            font.pixelSize: 11
                            font.bold: true
                            color: Theme.lightPalette.onSuccessContainer
                            text: "已自定义"
                        }
                    }
                }
                Rectangle {
                    width: parent.width
                    // Three to six lines visible.
                    height: Math.max(3, Math.min(6, promptField.lineCount)) * 20 + 20
                    radius: 12
                    color: Theme.lightPalette.pageBackground
                    border.width: promptField.activeFocus ? 1.4 : 1
                    border.color: promptField.activeFocus ? Theme.lightPalette.primary : Theme.lightPalette.outline

                    ScrollView {
                        anchors.fill: parent
                        anchors.margins: 4

                        TextArea {
                            id: promptField
                            objectName: "rolePromptField"
                            wrapMode: TextEdit.Wrap
                            font.family: Theme.fontFamily
                            font.pixelSize: 14
                            color: Theme.lightPalette.text
                            placeholderText: "输入角色提示词"
                            placeholderTextColor: Theme.lightPalette.placeholderText
                            background: null
                            text: sheet.viewModel.promptText
                            onTextChanged: if (text !== sheet.viewModel.promptText) sheet.viewModel.promptText = text
                        }
                    }
                }
                Row {
                    width: parent.width
                    spacing: 10

                    DialogButton {
                        objectName: "roleReset"
                        width: (parent.width - parent.spacing) / 2
                        icon: "restart_alt"
                        label: "恢复默认"
                        enabled: !sheet.viewModel.saving
                        onClicked: sheet.viewModel.reset()
                    }
                    DialogButton {
                        objectName: "roleSave"
                        width: (parent.width - parent.spacing) / 2
                        filled: true
                        icon: "save"
                        label: "保存提示词"
                        enabled: !sheet.viewModel.saving
                        onClicked: sheet.viewModel.save()
                    }
                }
                DialogButton {
                    objectName: "roleEnable"
                    width: parent.width
                    height: 46
                    filled: true
                    icon: "play_arrow"
                    label: "启用" + sheet.viewModel.title
                    enabled: !sheet.viewModel.saving
                    onClicked: sheet.viewModel.enable()
                }
            }
        }
    }
}
