// The user dictionary: "添加词条", then one row per term with edit and
// delete buttons, or the empty placeholder. Every button closes the sheet
// before the controller acts (the model does both).
import QtQuick
import Orvane.Ui

Item {
    id: sheet
    objectName: "dictionarySheet"
    required property Route route
    required property DictionarySheetModel viewModel

    implicitHeight: frame.implicitHeight

    BottomSheetFrame {
        id: frame
        anchors.fill: parent
        title: "生词本"
        contentHeight: body.implicitHeight
        onCloseClicked: sheet.route.closeWithNone()

        Flickable {
            anchors.fill: parent
            contentHeight: body.implicitHeight
            boundsBehavior: Flickable.StopAtBounds

            Column {
                id: body
                width: parent.width
                spacing: 12

                DialogButton {
                    objectName: "dictionaryAdd"
                    width: parent.width
                    icon: "add"
                    label: "添加词条"
                    filled: true
                    onClicked: sheet.viewModel.add()
                }
                EmptySheetPlaceholder {
                    objectName: "dictionaryEmpty"
                    width: parent.width
                    visible: sheet.viewModel.rows.length === 0
                    icon: "menu_book"
                    title: "暂无生词"
                    message: "添加人名、品牌、术语后会显示在这里"
                }
                Column {
                    width: parent.width

                    Repeater {
                        model: sheet.viewModel.rows

                        Item {
                            id: row
                            objectName: "dictionaryRow"
                            required property var modelData
                            required property int index
                            width: parent.width
                            height: Math.max(48, texts.implicitHeight + 20)

                            Text {
                                id: leading
                                anchors.left: parent.left
                                anchors.verticalCenter: parent.verticalCenter
                                font.family: Icons.fontFamily
                                font.pixelSize: 20
                                color: Theme.lightPalette.primary
                                text: Icons.glyph("bookmark")
                            }
                            Column {
                                id: texts
                                anchors.left: leading.right
                                anchors.leftMargin: 12
                                anchors.right: buttons.left
                                anchors.rightMargin: 8
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 2

                                Text {
                                    objectName: "dictionaryTerm"
                                    width: parent.width
                                    elide: Text.ElideRight
                                    font.family: Theme.fontFamily
                                    font.pixelSize: 15
                                    font.bold: true
                                    color: Theme.lightPalette.text
                                    text: row.modelData.term
                                }
                                Text {
                                    objectName: "dictionaryHint"
                                    width: parent.width
                                    visible: row.modelData.hint.length > 0
                                    elide: Text.ElideRight
                                    font.family: Theme.fontFamily
                                    font.pixelSize: 12
                                    color: Theme.lightPalette.secondaryText
                                    text: row.modelData.hint
                                }
                            }
                            Row {
                                id: buttons
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 2

                                SheetIconButton {
                                    objectName: "dictionaryEdit"
                                    icon: "edit"
                                    tip: "编辑词条"
                                    onClicked: sheet.viewModel.edit(row.index)
                                }
                                SheetIconButton {
                                    objectName: "dictionaryDelete"
                                    icon: "delete_outline"
                                    tip: "删除词条"
                                    glyphColor: Theme.lightPalette.error
                                    onClicked: sheet.viewModel.remove(row.index)
                                }
                            }
                            Rectangle {
                                anchors.bottom: parent.bottom
                                width: parent.width
                                height: 1
                                visible: !row.modelData.isLast
                                color: Theme.lightPalette.divider
                            }
                        }
                    }
                }
            }
        }
    }
}
