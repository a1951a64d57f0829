// The two sign-in modes as a segmented bar; the selected tab shows only by
// its bolder label. A tab without a callback does not react.
import QtQuick
import Orvane.Ui

Rectangle {
    id: bar
    property bool codeSelected: true
    // Functions, or null while the page is busy.
    property var codeAction: null
    property var passwordAction: null

    implicitHeight: 42
    radius: 12
    color: Theme.controlFill

    component Tab: Item {
        id: tab
        required property string label
        required property bool selected
        property var tapAction: null
        Accessible.role: Accessible.PageTab
        Accessible.name: label
        Accessible.checked: selected

        Text {
            anchors.centerIn: parent
            font.family: Theme.fontFamily
            font.pixelSize: 14
            font.bold: tab.selected
            color: tab.selected ? Theme.text : Theme.mutedText
            text: tab.label
        }
        MouseArea {
            anchors.fill: parent
            enabled: typeof tab.tapAction === "function"
            onClicked: tab.tapAction()
        }
    }

    Row {
        anchors.fill: parent
        anchors.margins: 4
        spacing: 4

        Tab {
            objectName: "authCodeTab"
            width: (parent.width - parent.spacing) / 2
            height: parent.height
            label: "验证码登录/注册"
            selected: bar.codeSelected
            tapAction: bar.codeAction
        }
        Tab {
            objectName: "authPasswordTab"
            width: (parent.width - parent.spacing) / 2
            height: parent.height
            label: "密码登录"
            selected: !bar.codeSelected
            tapAction: bar.passwordAction
        }
    }
}
