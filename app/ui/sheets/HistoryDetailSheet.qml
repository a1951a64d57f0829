// One history record in full: its chips, its text (selectable), "复制" with
// its short "已复制", and "再次使用", which closes the sheet with true.
import QtQuick
import Orvane.Ui

Item {
    id: sheet
    objectName: "historyDetailSheet"
    required property Route route
    required property HistoryDetailModel viewModel

    implicitHeight: frame.implicitHeight

    BottomSheetFrame {
        id: frame
        anchors.fill: parent
        title: "记录详情"
        contentHeight: Math.min(body.implicitHeight, 560)
        onCloseClicked: sheet.route.closeWithNone()

        Flickable {
            anchors.fill: parent
            contentHeight: body.implicitHeight
            boundsBehavior: Flickable.StopAtBounds

            Column {
                id: body
                width: parent.width
                spacing: 14

                Flow {
                    width: parent.width
                    spacing: 8

                    Repeater {
                        model: sheet.viewModel.chips

                        Rectangle {
                            id: chip
                            objectName: "historyChip"
                            required property var modelData
                            width: chipRow.implicitWidth + 20
                            height: 28
                            radius: 14
                            color: Theme.lightPalette.primaryTint

                            Row {
                                id: chipRow
                                anchors.centerIn: parent
                                spacing: 5

                                Text {
                                    anchors.verticalCenter: parent.verticalCenter
                                    font.family: Icons.fontFamily
                                    font.pixelSize: 14
                                    color: Theme.lightPalette.primary
                                    text: Icons.glyph(chip.modelData.icon)
                                }
                                Text {
                                    objectName: "historyChipLabel"
                                    anchors.verticalCenter: parent.verticalCenter
                                    font.family: Theme.fontFamily
                                    font.pixelSize: 12
                                    font.bold: true
                                    color: Theme.lightPalette.text
                                    text: chip.modelData.label
                                }
                            }
                        }
                    }
                }
                Rectangle {
                    width: parent.width
                    height: section.implicitHeight + 28
                    radius: 12
                    color: Theme.lightPalette.pageBackground
                    border.color: Theme.lightPalette.outline

                    Column {
                        id: section
                        x: 14
                        y: 14
                        width: parent.width - 28
                        spacing: 8

                        Text {
                            objectName: "historySectionTitle"
                            font.family: Theme.fontFamily
                            font.pixelSize: 12
                            font.bold: true
                            color: Theme.lightPalette.secondaryText
                            text: sheet.viewModel.sectionTitle
                        }
                        TextEdit {
                            objectName: "historyText"
                            width: parent.width
                            readOnly: true
                            selectByMouse: true
                            wrapMode: TextEdit.Wrap
                            font.family: Theme.fontFamily
                            font.pixelSize: 15
                            color: sheet.viewModel.shownText.length > 0 ? Theme.lightPalette.text : Theme.lightPalette.placeholderText
                            text: sheet.viewModel.shownText.length > 0 ? sheet.viewModel.shownText : "暂无内容"
                        }
                    }
                }
                Row {
                    width: parent.width
                    spacing: 10

                    DialogButton {
                        objectName: "historyCopy"
                        width: (parent.width - parent.spacing) / 2
                        height: 45
                        icon: sheet.viewModel.copied ? "check" : "content_copy"
                        label: sheet.viewModel.copied ? "已复制" : "复制"
                        onClicked: sheet.viewModel.copy()
                    }
                    DialogButton {
                        objectName: "historyUse"
                        width: (parent.width - parent.spacing) / 2
                        height: 45
                        filled: true
                        icon: sheet.viewModel.typed ? "edit" : "mic"
                        label: "再次使用"
                        onClicked: sheet.viewModel.use()
                    }
                }
            }
        }
    }
}
