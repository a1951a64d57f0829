// The desktop card's left panel: on its painted ground (gradient and glows)
// the brand, the slogan, three features and the footer.
import QtQuick
import Orvane.Ui

Item {
    id: panel
    property string brandTitle: ""
    property string brandSubtitle: ""
    property string markLabel: ""


    component Feature: Row {
        id: feature
        required property string icon
        required property string label
        spacing: 10

        Rectangle {
            width: 30
            height: 30
            radius: 9
            color: Qt.rgba(Theme.onPrimary.r, Theme.onPrimary.g, Theme.onPrimary.b, 0.16)

            Text {
                anchors.centerIn: parent
                font.family: Icons.fontFamily
                font.pixelSize: 17
                color: Theme.onPrimary
                text: Icons.glyph(feature.icon)
            }
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            font.family: Theme.fontFamily
            font.pixelSize: 13
            color: Theme.onPrimary
            text: feature.label
        }
    }

    AuthBrandPanelPainter {
        anchors.fill: parent
        dark: Theme.dark
        cornerRadius: 24
    }

    Column {
        id: top
        x: 32
        y: 32
        width: panel.width - 64
        spacing: 12

        Row {
            width: parent.width
            spacing: 12

            Rectangle {
                id: tile
                width: 52
                height: 52
                radius: 16
                color: Theme.onPrimary

                BrandWaveMark {
                    objectName: "authPanelMark"
                    anchors.centerIn: parent
                    size: 34
                    Accessible.role: Accessible.Graphic
                    Accessible.name: panel.markLabel
                }
            }
            Text {
                anchors.verticalCenter: tile.verticalCenter
                width: parent.width - tile.width - parent.spacing
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font.family: Theme.fontFamily
                font.pixelSize: 17
                font.bold: true
                color: Theme.onPrimary
                text: panel.brandTitle
            }
        }
    }
    Column {
        id: middle
        x: 32
        width: panel.width - 64
        anchors.verticalCenter: parent.verticalCenter
        anchors.verticalCenterOffset: 10
        spacing: 14

        Column {
            Text {
                font.family: Theme.fontFamily
                font.pixelSize: 32
                font.bold: true
                color: Theme.onPrimary
                text: "让每一次表达"
            }
            Text {
                font.family: Theme.fontFamily
                font.pixelSize: 32
                font.bold: true
                color: Theme.onPrimary
                text: "都更轻松"
            }
        }
        Text {
            width: parent.width
            wrapMode: Text.Wrap
            font.family: Theme.fontFamily
            font.pixelSize: 14
            color: Qt.rgba(Theme.onPrimary.r, Theme.onPrimary.g, Theme.onPrimary.b, 0.82)
            text: panel.brandSubtitle
        }
        Column {
            topPadding: 6
            spacing: 12

            Feature { icon: "cloud_sync"; label: "个人词库与偏好自动同步" }
            Feature { icon: "bolt"; label: "常用短语跨设备随时可用" }
            Feature { icon: "shield"; label: "账号数据安全保存" }
        }
    }
    Text {
        x: 32
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 26
        font.family: Theme.fontFamily
        font.pixelSize: 12
        color: Qt.rgba(Theme.onPrimary.r, Theme.onPrimary.g, Theme.onPrimary.b, 0.72)
        text: "OrvaneAI输入法 · 桌面端"
    }
}
