// Every tool and role in four groups of 4-column tiles; a tap closes the
// sheet with the tile's action.
import QtQuick
import Orvane.Ui

Item {
    id: sheet
    objectName: "toolPickerSheet"
    required property Route route
    required property ToolPickerModel viewModel

    implicitHeight: frame.implicitHeight

    BottomSheetFrame {
        id: frame
        anchors.fill: parent
        title: "工具"
        contentHeight: Math.min(body.implicitHeight, sheet.Window.height * 0.68)
        onCloseClicked: sheet.route.closeWithNone()

        Flickable {
            objectName: "toolPickerScroll"
            anchors.fill: parent
            contentHeight: body.implicitHeight
            boundsBehavior: Flickable.StopAtBounds

            Column {
                id: body
                width: parent.width
                spacing: 14

                Repeater {
                    model: sheet.viewModel.groups

                    Column {
                        id: group
                        required property var modelData
                        width: body.width
                        spacing: 8

                        Text {
                            font.family: Theme.fontFamily
                            font.pixelSize: 12
                            font.bold: true
                            color: Theme.lightPalette.secondaryText
                            text: group.modelData.title
                        }
                        Grid {
                            id: grid
                            readonly property real cellWidth: Math.floor((width - 3 * columnSpacing) / 4)
                            width: parent.width
                            columns: 4
                            rowSpacing: 10
                            columnSpacing: 8

                            Repeater {
                                model: group.modelData.items

                                Rectangle {
                                    id: tile
                                    objectName: "toolTile_" + modelData.action
                                    required property var modelData
                                    width: grid.cellWidth
                                    height: Math.min(grid.cellWidth / 0.86, 96)
                                    radius: 14
                                    color: Theme.lightPalette.pageBackground
                                    border.color: Theme.lightPalette.outline

                                    Column {
                                        anchors.centerIn: parent
                                        width: parent.width - 8
                                        spacing: 6

                                        Rectangle {
                                            anchors.horizontalCenter: parent.horizontalCenter
                                            width: 36
                                            height: 36
                                            radius: 18
                                            color: Theme.lightPalette.surface

                                            Text {
                                                anchors.centerIn: parent
                                                font.family: Icons.fontFamily
                                                font.pixelSize: 20
                                                color: Theme.lightPalette.primary
                                                text: Icons.glyph(tile.modelData.icon)
                                            }
                                        }
                                        Text {
                                            width: parent.width
                                            horizontalAlignment: Text.AlignHCenter
                                            fontSizeMode: Text.HorizontalFit
                                            minimumPixelSize: 9
                                            font.family: Theme.fontFamily
                                            font.pixelSize: 13
                                            color: Theme.lightPalette.text
                                            text: tile.modelData.title
                                        }
                                    }
                                    MouseArea {
                                        anchors.fill: parent
                                        onClicked: sheet.viewModel.choose(tile.modelData.action)
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
