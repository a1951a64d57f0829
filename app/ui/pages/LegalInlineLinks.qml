// The consent dialog's link sentence: "请阅读《用户协议》和《隐私政策》。",
// wrapping, the two links bold in the link colour.
import QtQuick
import Orvane.Ui

Flow {
    id: sentence
    property string lead: "请阅读"
    required property var openUserAgreement
    required property var openPrivacyPolicy

    component Plain: Text {
        font.family: Theme.fontFamily
        font.pixelSize: 13
        color: Theme.mutedText
        height: 26
        verticalAlignment: Text.AlignVCenter
    }
    component Link: Rectangle {
        id: link
        required property string label
        signal activated()
        width: linkText.implicitWidth + 4
        height: 26
        radius: 6
        color: tap.pressed ? Theme.primaryContainer : "transparent"
        Accessible.role: Accessible.Link
        Accessible.name: label
        Accessible.onPressAction: link.activated()

        Text {
            id: linkText
            anchors.centerIn: parent
            font.family: Theme.fontFamily
            font.pixelSize: 13
            font.bold: true
            color: Theme.primary
            text: link.label
        }
        MouseArea {
            id: tap
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: link.activated()
        }
    }

    Plain { text: sentence.lead }
    Link {
        objectName: "userAgreementLink"
        label: "《用户协议》"
        onActivated: sentence.openUserAgreement()
    }
    Plain { text: "和" }
    Link {
        objectName: "privacyPolicyLink"
        label: "《隐私政策》"
        onActivated: sentence.openPrivacyPolicy()
    }
    Plain { text: "。" }
}
