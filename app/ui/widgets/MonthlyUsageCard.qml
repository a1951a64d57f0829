// The account usage card: this month's characters, time saved, speed and
// total time, two to a row. Texts come from the view-model.
import QtQuick
import Orvane.Ui

DesignCard {
    id: card
    objectName: "monthlyUsageCard"
    required property MonthlyUsageCardViewModel viewModel
    property string title: "账号使用统计"

    insets: 16

    // One figure: its icon in a rounded square, the value line fitted to the
    // width left, the label under it. One element for assistive technologies.
    component Metric: Item {
        id: metric
        required property var modelData
        implicitHeight: Math.max(56, texts.implicitHeight)
        Accessible.role: Accessible.StaticText
        Accessible.name: modelData.accessibleName
        Accessible.description: modelData.caption

        Rectangle {
            id: iconTile
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            width: 36
            height: 36
            radius: 10
            color: Theme.primaryContainer

            Text {
                anchors.centerIn: parent
                Accessible.ignored: true
                font.family: Icons.fontFamily
                font.pixelSize: 20
                color: Theme.primary
                text: Icons.glyph(metric.modelData.icon)
            }
        }
        Column {
            id: texts
            anchors.left: iconTile.right
            anchors.leftMargin: 10
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2

            // Scaled down to fit, never up.
            Item {
                width: parent.width
                height: valueLine.implicitHeight * valueLine.scale

                Row {
                    id: valueLine
                    objectName: "monthlyMetricValueLine"
                    spacing: 4
                    transformOrigin: Item.TopLeft
                    scale: valueLine.implicitWidth > 0 ? Math.min(1, parent.width / valueLine.implicitWidth) : 1

                    Repeater {
                        model: metric.modelData.parts
                        Row {
                            id: pair
                            required property var modelData
                            spacing: 3

                            Text {
                                id: valueText
                                objectName: "monthlyMetricValue"
                                Accessible.ignored: true
                                font.family: Theme.fontFamily
                                font.pixelSize: 22
                                font.bold: true
                                color: pair.modelData.missing ? Theme.mutedText : Theme.text
                                opacity: pair.modelData.missing ? 0.55 : 1
                                text: pair.modelData.value
                            }
                            Text {
                                objectName: "monthlyMetricUnit"
                                anchors.baseline: valueText.baseline
                                visible: pair.modelData.unit.length > 0
                                Accessible.ignored: true
                                font.family: Theme.fontFamily
                                font.pixelSize: 12
                                color: Theme.mutedText
                                text: pair.modelData.unit
                            }
                        }
                    }
                }
            }
            Text {
                objectName: "monthlyMetricLabel"
                width: parent.width
                elide: Text.ElideRight
                Accessible.ignored: true
                font.family: Theme.fontFamily
                font.pixelSize: 12
                font.bold: true
                color: Theme.mutedText
                text: metric.modelData.label
            }
        }
    }

    Column {
        width: parent.width
        spacing: 14

        SectionHeader {
            width: parent.width
            title: card.title
        }
        Grid {
            id: grid
            width: parent.width
            columns: 2
            columnSpacing: 12
            rowSpacing: 10

            Repeater {
                model: card.viewModel.metrics
                Metric {
                    objectName: "monthlyMetric" + index
                    required property int index
                    width: (grid.width - grid.columnSpacing) / 2
                }
            }
        }
    }
}
