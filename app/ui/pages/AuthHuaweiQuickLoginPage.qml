// The Huawei account quick sign-in: the app's mark, the bound number, the
// native sign-in button (or, where there is none, a plain one), other ways
// to sign in and the agreements, in a centred column on a light gradient.
import QtQuick
import QtQuick.Controls.Basic
import Orvane.Ui

Item {
    id: page
    objectName: "huaweiQuickLoginPage"
    required property Route route
    required property HuaweiQuickLoginPageModel viewModel

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: Theme.primaryTint }
            GradientStop { position: 0.55; color: Theme.pageBackground }
            GradientStop { position: 1; color: Theme.surface }
        }
    }

    Item {
        id: column
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width, 420)
        height: parent.height

        // The top bar: back only, closing the page with false.
        Item {
            id: topBar
            width: parent.width
            height: 52

            ToolButton {
                id: backButton
                objectName: "huaweiBackButton"
                anchors.left: parent.left
                anchors.leftMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                width: 38
                height: 38
                ToolTip.text: "返回"
                ToolTip.visible: hovered
                ToolTip.delay: 600
                Accessible.name: "返回"
                onClicked: page.viewModel.goBack()
                contentItem: Text {
                    font.family: Icons.fontFamily
                    font.pixelSize: 20
                    color: Theme.text
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    text: Icons.glyph("arrow_back_ios_new")
                }
                background: Rectangle {
                    radius: 12
                    color: backButton.down ? Theme.border : Theme.card
                    border.width: 1
                    border.color: Theme.border
                }
            }
        }

        Flickable {
            id: scroller
            objectName: "huaweiScroller"
            anchors.top: topBar.bottom
            anchors.bottom: bottomArea.top
            anchors.bottomMargin: 12
            width: parent.width
            clip: true
            contentWidth: width
            contentHeight: Math.max(height, upper.implicitHeight)
            boundsBehavior: Flickable.StopAtBounds

            Column {
                id: upper
                width: parent.width - 48
                x: 24
                y: Math.max(0, (scroller.height - implicitHeight) / 2)
                spacing: 16

                Rectangle {
                    objectName: "huaweiAppIcon"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 74
                    height: 74
                    radius: 20
                    // The mark's tile stays light in both modes, as the app's icon does.
                    color: Theme.lightPalette.surface
                    border.width: 1
                    border.color: Theme.border
                    Accessible.role: Accessible.Graphic
                    Accessible.name: page.viewModel.appIconLabel

                    BrandWaveMark {
                        anchors.centerIn: parent
                        size: 42
                    }
                }
                Text {
                    objectName: "huaweiAppName"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    elide: Text.ElideRight
                    font.family: Theme.fontFamily
                    font.pixelSize: 22
                    font.bold: true
                    color: Theme.text
                    text: page.viewModel.appName
                }
                // The bound number, or why there is none.
                Column {
                    objectName: "huaweiPhonePanel"
                    width: parent.width
                    topPadding: 12
                    bottomPadding: 4
                    spacing: 8

                    BusyIndicator {
                        objectName: "huaweiPhoneSpinner"
                        anchors.horizontalCenter: parent.horizontalCenter
                        visible: page.viewModel.preparingPhone
                        running: visible
                        width: 32
                        height: 32
                    }
                    Text {
                        objectName: "huaweiPhoneTitle"
                        width: parent.width
                        visible: !page.viewModel.preparingPhone
                        horizontalAlignment: Text.AlignHCenter
                        elide: Text.ElideRight
                        font.family: Theme.fontFamily
                        font.pixelSize: 30
                        font.bold: true
                        color: Theme.text
                        text: page.viewModel.phonePanelTitle
                    }
                    Text {
                        objectName: "huaweiPhoneCaption"
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        font.family: Theme.fontFamily
                        font.pixelSize: 13
                        color: Theme.mutedText
                        text: page.viewModel.phonePanelCaption
                    }
                }
                AuthMessage {
                    objectName: "huaweiErrorMessage"
                    visible: page.viewModel.errorMessage.length > 0
                    width: parent.width
                    errorStyle: true
                    text: page.viewModel.errorMessage
                }
            }
        }

        Column {
            id: bottomArea
            objectName: "huaweiBottomArea"
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 24
            x: 24
            width: parent.width - 48
            spacing: 12

            // HarmonyOS: the native button, guarded until the agreements are accepted.
            Rectangle {
                objectName: "huaweiNativeButtonArea"
                visible: page.viewModel.usesNativeButton
                width: parent.width
                height: 52
                radius: 26
                clip: true
                color: Theme.danger

                HuaweiLoginPlatformButton {
                    objectName: "huaweiNativeButton"
                    anchors.fill: parent
                    agreementAccepted: page.viewModel.agreementAccepted
                }
                // What the native view draws; this platform hosts none. It
                // steps aside for the spinner while a credential is handed on.
                Text {
                    anchors.centerIn: parent
                    visible: !page.viewModel.submitting
                    font.family: Theme.fontFamily
                    font.pixelSize: 16
                    font.bold: true
                    color: Theme.onPrimary
                    text: "华为账号一键登录"
                }
                Rectangle {
                    objectName: "huaweiSubmittingLayer"
                    anchors.fill: parent
                    // clip does not round: the layer keeps the area's ends itself.
                    radius: parent.radius
                    visible: page.viewModel.submitting
                    color: Theme.barrier

                    BusyIndicator {
                        anchors.centerIn: parent
                        width: 24
                        height: 24
                        running: parent.visible
                        palette.dark: Theme.onPrimary
                    }
                }
                MouseArea {
                    objectName: "huaweiAgreementGuard"
                    anchors.fill: parent
                    visible: !page.viewModel.agreementAccepted
                    onClicked: page.viewModel.tapLockedNativeButton()
                }
            }
            // Elsewhere: a plain button that answers the device cannot sign in this way.
            Button {
                id: primaryButton
                objectName: "huaweiPrimaryButton"
                visible: !page.viewModel.usesNativeButton
                width: parent.width
                height: 50
                enabled: !page.viewModel.submitting
                Accessible.name: "华为账号一键登录"
                onClicked: page.viewModel.submitUnavailable()
                contentItem: Item {
                    Text {
                        anchors.centerIn: parent
                        visible: !page.viewModel.submitting
                        font.family: Theme.fontFamily
                        font.pixelSize: 16
                        font.bold: true
                        color: Theme.onPrimary
                        text: "华为账号一键登录"
                    }
                    BusyIndicator {
                        anchors.centerIn: parent
                        visible: page.viewModel.submitting
                        running: visible
                        width: 22
                        height: 22
                        palette.dark: Theme.onPrimary
                    }
                }
                background: Rectangle {
                    radius: 25
                    color: Theme.danger
                    opacity: primaryButton.enabled ? (primaryButton.down ? 0.85 : 1) : 0.55
                }
            }
            Button {
                id: retryButton
                objectName: "huaweiRetryButton"
                visible: page.viewModel.retryVisible
                anchors.horizontalCenter: parent.horizontalCenter
                enabled: !page.viewModel.preparingPhone
                flat: true
                Accessible.name: page.viewModel.retryLabel
                onClicked: page.viewModel.retryPhone()
                contentItem: Text {
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                    color: retryButton.enabled ? Theme.primary : Theme.mutedText
                    horizontalAlignment: Text.AlignHCenter
                    text: page.viewModel.retryLabel
                }
                background: Item {}
            }
            Button {
                id: otherWaysButton
                objectName: "huaweiOtherWaysButton"
                width: parent.width
                height: 48
                enabled: !page.viewModel.submitting
                Accessible.name: "其他方式登录"
                onClicked: page.viewModel.useOtherWays()
                contentItem: Text {
                    font.family: Theme.fontFamily
                    font.pixelSize: 15
                    color: otherWaysButton.enabled ? Theme.text : Theme.mutedText
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    text: "其他方式登录"
                }
                background: Rectangle {
                    radius: 24
                    color: otherWaysButton.down ? Theme.border : Theme.card
                    border.width: 1
                    border.color: Theme.border
                }
            }
            AgreementCheckArea {
                objectName: "huaweiAgreementArea"
                width: parent.width
                accepted: page.viewModel.agreementAccepted
                tickEnabled: !page.viewModel.submitting
                showHuaweiLink: true
                onAcceptedToggled: value => page.viewModel.setAgreementTicked(value)
                onDocumentOpened: document => page.viewModel.openDocument(document)
            }
        }
    }
}
