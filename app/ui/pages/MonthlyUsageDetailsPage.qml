// The voice statistics details page: a top bar with a back button, the
// month's heading, four explained figures and the month's count of voice
// inputs. Texts come from the view-model; the back button closes the route.
import QtQuick
import QtQuick.Controls.Basic
import Orvane.Ui

Item {
    id: page
    objectName: "monthlyUsageDetailsPage"
    required property Route route
    required property MonthlyUsageDetailsViewModel viewModel

    Rectangle {
        anchors.fill: parent
        color: Theme.pageBackground
    }
    Item {
        id: topBar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 56

        RoundToolButton {
            objectName: "detailsBackButton"
            anchors.left: parent.left
            anchors.leftMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            icon: "arrow_back_ios_new"
            tooltip: "返回"
            plain: true
            tapAction: function() { page.route.closeWithNone() }
        }
        Text {
            objectName: "detailsTopBarTitle"
            anchors.centerIn: parent
            font.family: Theme.fontFamily
            font.pixelSize: 17
            font.bold: true
            color: Theme.text
            text: "语音统计详情"
        }
    }
    Flickable {
        anchors.top: topBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentHeight: body.implicitHeight + 32
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: body
            anchors.horizontalCenter: parent.horizontalCenter
            y: 8
            width: Math.min(parent.width - 32, 560)
            spacing: 16

            Column {
                width: parent.width
                spacing: 4

                Text {
                    objectName: "detailsMonthTitle"
                    font.family: Theme.fontFamily
                    font.pixelSize: 24
                    font.bold: true
                    color: Theme.text
                    text: page.viewModel.monthTitle
                }
                Text {
                    objectName: "detailsRangeLine"
                    width: parent.width
                    wrapMode: Text.Wrap
                    font.family: Theme.fontFamily
                    font.pixelSize: 13
                    color: Theme.mutedText
                    text: page.viewModel.rangeLine
                }
            }
            DesignCard {
                width: parent.width
                insets: 0

                Column {
                    width: parent.width

                    Repeater {
                        model: page.viewModel.details
                        Item {
                            id: detail
                            objectName: "metricDetail" + index
                            required property var modelData
                            required property int index
                            width: parent.width
                            implicitHeight: detailTexts.implicitHeight + 32

                            Rectangle {
                                objectName: "metricDetailDivider"
                                visible: detail.index > 0
                                anchors.top: parent.top
                                anchors.left: parent.left
                                anchors.right: parent.right
                                anchors.leftMargin: 16
                                anchors.rightMargin: 16
                                height: 1
                                color: Theme.border
                            }
                            Rectangle {
                                id: detailIcon
                                anchors.left: parent.left
                                anchors.leftMargin: 16
                                anchors.top: parent.top
                                anchors.topMargin: 16
                                width: 36
                                height: 36
                                radius: 10
                                color: Theme.primaryContainer

                                Text {
                                    anchors.centerIn: parent
                                    font.family: Icons.fontFamily
                                    font.pixelSize: 20
                                    color: Theme.primary
                                    text: Icons.glyph(detail.modelData.icon)
                                }
                            }
                            Column {
                                id: detailTexts
                                anchors.left: detailIcon.right
                                anchors.leftMargin: 12
                                anchors.right: parent.right
                                anchors.rightMargin: 16
                                anchors.top: parent.top
                                anchors.topMargin: 16
                                spacing: 4

                                Text {
                                    objectName: "metricDetailLabel"
                                    font.family: Theme.fontFamily
                                    font.pixelSize: 13
                                    font.bold: true
                                    color: Theme.mutedText
                                    text: detail.modelData.label
                                }
                                Text {
                                    objectName: "metricDetailValue"
                                    width: parent.width
                                    wrapMode: Text.Wrap
                                    font.family: Theme.fontFamily
                                    font.pixelSize: 22
                                    font.bold: true
                                    color: detail.modelData.missing ? Theme.mutedText : Theme.text
                                    opacity: detail.modelData.missing ? 0.55 : 1
                                    text: detail.modelData.value
                                }
                                Text {
                                    objectName: "metricDetailDescription"
                                    width: parent.width
                                    wrapMode: Text.Wrap
                                    lineHeight: 1.2
                                    font.family: Theme.fontFamily
                                    font.pixelSize: 12
                                    color: Theme.mutedText
                                    text: detail.modelData.description
                                }
                            }
                        }
                    }
                }
            }
            DesignCard {
                width: parent.width

                Item {
                    width: parent.width
                    implicitHeight: Math.max(countLabel.implicitHeight, countValue.implicitHeight)

                    Text {
                        id: countLabel
                        objectName: "recordCountLabel"
                        anchors.left: parent.left
                        anchors.verticalCenter: parent.verticalCenter
                        font.family: Theme.fontFamily
                        font.pixelSize: 14
                        font.bold: true
                        color: Theme.text
                        text: "本月语音输入"
                    }
                    Text {
                        id: countValue
                        objectName: "recordCountValue"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        font.family: Theme.fontFamily
                        font.pixelSize: 16
                        font.bold: true
                        color: page.viewModel.recordCountMissing ? Theme.mutedText : Theme.text
                        opacity: page.viewModel.recordCountMissing ? 0.55 : 1
                        text: page.viewModel.recordCountText
                    }
                }
            }
        }
    }
}
