// Picks the translate tool's target language: three rows, the stored one
// marked; a tap closes with the row's value (the model checks it). Like the
// sheets it keeps the light palette in both modes.
import QtQuick
import Orvane.Ui

Item {
    id: dialog
    objectName: "translationTargetDialog"
    required property Route route
    required property TranslationTargetModel viewModel

    anchors.fill: parent

    Rectangle {
        id: card
        objectName: "translationTargetCard"
        anchors.centerIn: parent
        width: Math.min(420, dialog.width - 56)
        height: column.implicitHeight + 36
        radius: 20
        color: Theme.lightPalette.surface
        border.color: Theme.lightPalette.outline

        MouseArea {
            anchors.fill: parent
        }
        Column {
            id: column
            x: 18
            y: 18
            width: card.width - 36
            spacing: 10

            Item {
                width: parent.width
                height: 34

                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    font.family: Theme.fontFamily
                    font.pixelSize: 17
                    font.bold: true
                    color: Theme.lightPalette.text
                    text: "翻译目标语言"
                }
                RoundCloseButton {
                    objectName: "translationTargetClose"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    onClicked: dialog.route.closeWithNone()
                }
            }
            Repeater {
                model: dialog.viewModel.options

                Item {
                    id: tile
                    objectName: "translationTarget_" + modelData.value
                    required property var modelData
                    width: column.width
                    height: 62

                    Text {
                        id: optionIcon
                        anchors.left: parent.left
                        anchors.leftMargin: 4
                        anchors.verticalCenter: parent.verticalCenter
                        font.family: Icons.fontFamily
                        font.pixelSize: 22
                        color: tile.modelData.selected ? Theme.lightPalette.primary : Theme.lightPalette.secondaryText
                        text: Icons.glyph(tile.modelData.icon)
                    }
                    Column {
                        anchors.left: optionIcon.right
                        anchors.leftMargin: 14
                        anchors.right: mark.left
                        anchors.rightMargin: 10
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 3

                        Text {
                            font.family: Theme.fontFamily
                            font.pixelSize: 15
                            font.bold: true
                            color: Theme.lightPalette.text
                            text: tile.modelData.title
                        }
                        Text {
                            width: parent.width
                            elide: Text.ElideRight
                            font.family: Theme.fontFamily
                            font.pixelSize: 12
                            color: Theme.lightPalette.secondaryText
                            text: tile.modelData.description
                        }
                    }
                    Text {
                        id: mark
                        objectName: "translationTargetMark"
                        anchors.right: parent.right
                        anchors.rightMargin: 4
                        anchors.verticalCenter: parent.verticalCenter
                        font.family: Icons.fontFamily
                        font.pixelSize: 22
                        color: tile.modelData.selected ? Theme.lightPalette.primary : Theme.lightPalette.uncheckedMark
                        text: Icons.glyph(tile.modelData.selected ? "check_circle" : "radio_button_unchecked")
                    }
                    Rectangle {
                        anchors.bottom: parent.bottom
                        width: parent.width
                        height: 1
                        visible: !tile.modelData.isLast
                        color: Theme.lightPalette.divider
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: dialog.viewModel.choose(tile.modelData.value)
                    }
                }
            }
        }
    }
}
