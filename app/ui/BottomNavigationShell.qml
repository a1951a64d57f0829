// The narrow layout's bottom bar, 112 high: a rounded panel with four tabs
// around a gap, and the raised round voice button above the gap.
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Orvane.Ui

Item {
    id: bar
    objectName: "bottomNavigationShell"
    required property int currentTab
    signal tabSelected(int tab)

    implicitHeight: 112
    height: 112

    // Soft shadow: translucent layers under the panel.
    Repeater {
        model: 3
        Rectangle {
            required property int index
            anchors.fill: panel
            anchors.margins: -(index + 1) * 1.5
            anchors.topMargin: -(index + 1) * 1.5 + 3
            radius: panel.radius + (index + 1) * 1.5
            color: "transparent"
            border.width: 1.5
            border.color: Qt.rgba(0.06, 0.1, 0.2, 0.05 - index * 0.012)
        }
    }
    Rectangle {
        id: panel
        objectName: "bottomBarPanel"
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        anchors.topMargin: 26
        anchors.bottomMargin: 18
        radius: 25
        color: Qt.rgba(Theme.surface.r, Theme.surface.g, Theme.surface.b, 0.97)
        border.color: Theme.border

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 14
            anchors.rightMargin: 14
            spacing: 0

            BottomTabButton { objectName: "tabHome"; label: "首页"; iconName: "home"; selected: bar.currentTab === 0; onClicked: bar.tabSelected(0) }
            Item { Layout.fillWidth: true }
            BottomTabButton { objectName: "tabRecords"; label: "记录"; iconName: "receipt_long"; selected: bar.currentTab === 1; onClicked: bar.tabSelected(1) }
            Item { Layout.fillWidth: true }
            Item { implicitWidth: 58 }
            Item { Layout.fillWidth: true }
            BottomTabButton { objectName: "tabTools"; label: "工具"; iconName: "grid_view"; selected: bar.currentTab === 3; onClicked: bar.tabSelected(3) }
            Item { Layout.fillWidth: true }
            BottomTabButton { objectName: "tabMine"; label: "我的"; iconName: "person"; selected: bar.currentTab === 4; onClicked: bar.tabSelected(4) }
        }
    }
    AbstractButton {
        id: voiceButton
        objectName: "voiceTabButton"
        anchors.top: parent.top
        anchors.horizontalCenter: parent.horizontalCenter
        width: 72
        height: 72
        Accessible.name: "语音输入"
        ToolTip.visible: hovered
        ToolTip.text: "语音输入"
        onClicked: bar.tabSelected(2)

        background: Rectangle {
            radius: 36
            color: Theme.lightPalette.surface  // a white ring in both modes
            border.color: Theme.border

            Rectangle {
                anchors.fill: parent
                anchors.margins: 6
                radius: width / 2
                gradient: Gradient {
                    GradientStop { position: 0; color: Theme.brandGradientTop }
                    GradientStop { position: 1; color: Theme.brandGradientBottom }
                }
            }
        }
        contentItem: Text {
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font.family: Icons.fontFamily
            font.pixelSize: 28
            color: Theme.onPrimary
            text: Icons.glyph("mic")
        }
    }
}
