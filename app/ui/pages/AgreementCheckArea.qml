// The agreement tick and its sentence with the document links. Without the
// third link the sentence stays on one line, scaled down to fit; with it,
// it wraps. The links work whether or not the tick may change.
import QtQuick
import Orvane.Ui

Item {
    id: area
    property bool accepted: false
    property bool tickEnabled: true
    property bool showHuaweiLink: false
    signal acceptedToggled(bool value)
    signal documentOpened(int document)

    implicitHeight: Math.max(box.height, showHuaweiLink ? wrapped.implicitHeight : oneLine.height * oneLine.scale)

    component Plain: Text {
        height: 24
        verticalAlignment: Text.AlignVCenter
        font.family: Theme.fontFamily
        font.pixelSize: 12
        color: Theme.mutedText
    }
    component Link: Text {
        id: link
        required property int document
        height: 24
        verticalAlignment: Text.AlignVCenter
        font.family: Theme.fontFamily
        font.pixelSize: 12
        font.bold: true
        color: Theme.primary
        Accessible.role: Accessible.Link
        Accessible.name: text
        Accessible.onPressAction: area.documentOpened(link.document)

        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: area.documentOpened(link.document)
        }
    }

    Rectangle {
        id: box
        objectName: "agreementCheckBox"
        width: 22
        height: 22
        y: 1
        radius: 6
        color: area.accepted ? Theme.primary : "transparent"
        border.width: area.accepted ? 0 : 1.5
        border.color: Theme.mutedText
        opacity: area.tickEnabled ? 1 : 0.5
        Accessible.role: Accessible.CheckBox
        Accessible.name: "同意协议"
        Accessible.checked: area.accepted

        Text {
            anchors.centerIn: parent
            visible: area.accepted
            font.family: Icons.fontFamily
            font.pixelSize: 16
            color: Theme.onPrimary
            text: Icons.glyph("check")
        }
        MouseArea {
            anchors.fill: parent
            anchors.margins: -6
            enabled: area.tickEnabled
            onClicked: area.acceptedToggled(!area.accepted)
        }
    }
    Row {
        id: oneLine
        objectName: "agreementOneLine"
        visible: !area.showHuaweiLink
        x: box.width + 8
        transformOrigin: Item.TopLeft
        scale: Math.min(1, (area.width - x) / Math.max(1, implicitWidth))

        Plain { text: "我已阅读并同意" }
        Link { objectName: "agreementUserLink"; text: "《用户协议》"; document: LegalDocument.UserAgreement }
        Plain { text: "和" }
        Link { objectName: "agreementPrivacyLink"; text: "《隐私政策》"; document: LegalDocument.PrivacyPolicy }
        Plain { text: "。" }
    }
    Flow {
        id: wrapped
        objectName: "agreementWrapped"
        visible: area.showHuaweiLink
        x: box.width + 8
        width: area.width - x

        Plain { text: "我已阅读并同意" }
        Link { text: "《用户协议》"; document: LegalDocument.UserAgreement }
        Plain { text: "和" }
        Link { text: "《隐私政策》"; document: LegalDocument.PrivacyPolicy }
        Plain { text: "，以及" }
        Link { objectName: "agreementHuaweiLink"; text: "《华为账号用户认证协议》"; document: LegalDocument.HuaweiAuthenticationTerms }
        Plain { text: "。" }
    }
}
