// A legal document as a full-window page: app bar with back and reload, the
// web view (or the error view) and a thin progress bar while it loads.
import QtQuick
import QtQuick.Controls.Basic
import Orvane.Ui

Item {
    id: page
    objectName: "legalWebViewPage"
    required property Route route
    required property LegalWebViewPageModel viewModel

    component BarButton: ToolButton {
        id: barButton
        property string glyph
        width: 44
        height: 44
        Accessible.name: ToolTip.text
        ToolTip.visible: hovered
        ToolTip.delay: 600
        contentItem: Text {
            font.family: Icons.fontFamily
            font.pixelSize: 22
            color: Theme.text
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            text: Icons.glyph(barButton.glyph)
        }
        background: Rectangle {
            radius: 22
            color: barButton.down ? Theme.border : "transparent"
        }
    }

    Rectangle {
        id: appBar
        objectName: "legalAppBar"
        width: parent.width
        height: 56
        color: Theme.surface

        BarButton {
            objectName: "legalBackButton"
            anchors.left: parent.left
            anchors.leftMargin: 6
            anchors.verticalCenter: parent.verticalCenter
            glyph: "arrow_back"
            ToolTip.text: "返回"
            onClicked: page.route.closeWithNone()
        }
        Text {
            objectName: "legalTitle"
            anchors.centerIn: parent
            width: parent.width - 120
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            font.family: Theme.fontFamily
            font.pixelSize: 17
            font.bold: true
            color: Theme.text
            text: page.viewModel.title
        }
        BarButton {
            objectName: "legalReloadButton"
            anchors.right: parent.right
            anchors.rightMargin: 6
            anchors.verticalCenter: parent.verticalCenter
            glyph: "refresh"
            ToolTip.text: "刷新"
            onClicked: page.viewModel.load()
        }
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: Theme.border
        }
    }
    Rectangle {
        id: body
        objectName: "legalBody"
        anchors.top: appBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        color: Theme.surface

        WebViewSurface {
            anchors.fill: parent
            visible: !page.viewModel.hasError
            controller: page.viewModel.webView
        }
        LegalPageError {
            anchors.fill: parent
            visible: page.viewModel.hasError
            heading: page.viewModel.errorHeading
            message: page.viewModel.errorText
            address: page.viewModel.url
            retryAction: () => page.viewModel.load()
        }
        Rectangle {
            objectName: "legalProgressBar"
            width: parent.width
            height: 2
            visible: page.viewModel.progressBarVisible
            color: Theme.primaryContainer

            Rectangle {
                objectName: "legalProgressValue"
                height: parent.height
                width: parent.width * page.viewModel.progress / 100
                color: Theme.primary
            }
        }
    }
}
