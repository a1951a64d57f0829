// The eight roles as 2-column tiles; a tap closes the sheet with the role.
import QtQuick
import Orvane.Ui

Item {
    id: sheet
    objectName: "rolePickerSheet"
    required property Route route
    required property RolePickerModel viewModel

    implicitHeight: frame.implicitHeight

    BottomSheetFrame {
        id: frame
        anchors.fill: parent
        title: "角色"
        contentHeight: Math.min(grid.implicitHeight, sheet.Window.height * 0.46)
        onCloseClicked: sheet.route.closeWithNone()

        Flickable {
            objectName: "rolePickerScroll"
            anchors.fill: parent
            contentHeight: grid.implicitHeight
            boundsBehavior: Flickable.StopAtBounds

            Grid {
                id: grid
                readonly property real cellWidth: Math.floor((width - columnSpacing) / 2)
                width: parent.width
                columns: 2
                rowSpacing: 9
                columnSpacing: 9

                Repeater {
                    model: sheet.viewModel.roles

                    Rectangle {
                        id: tile
                        objectName: "roleTile_" + modelData.action
                        required property var modelData
                        width: grid.cellWidth
                        height: Math.min(grid.cellWidth / 1.68, 96)
                        radius: 14
                        color: Theme.lightPalette.pageBackground
                        border.color: Theme.lightPalette.outline

                        Rectangle {
                            id: circle
                            x: 12
                            y: 12
                            width: 34
                            height: 34
                            radius: 17
                            color: Theme.lightPalette.primaryTint

                            Text {
                                anchors.centerIn: parent
                                font.family: Icons.fontFamily
                                font.pixelSize: 19
                                color: Theme.lightPalette.primary
                                text: Icons.glyph(tile.modelData.icon)
                            }
                        }
                        Text {
                            id: roleTitle
                            anchors.left: circle.right
                            anchors.leftMargin: 10
                            anchors.right: parent.right
                            anchors.rightMargin: 10
                            anchors.verticalCenter: circle.verticalCenter
                            elide: Text.ElideRight
                            font.family: Theme.fontFamily
                            font.pixelSize: 14
                            font.bold: true
                            color: Theme.lightPalette.text
                            text: tile.modelData.title
                        }
                        Text {
                            anchors.top: circle.bottom
                            anchors.topMargin: 8
                            anchors.left: parent.left
                            anchors.leftMargin: 12
                            anchors.right: parent.right
                            anchors.rightMargin: 12
                            maximumLineCount: 2
                            wrapMode: Text.Wrap
                            elide: Text.ElideRight
                            font.family: Theme.fontFamily
                            font.pixelSize: 10
                            color: Theme.lightPalette.secondaryText
                            text: tile.modelData.subtitle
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
