// The shell: the desktop workbench on a root at least 760 wide, else the
// narrow layout with its tab pages (cross-faded over 220 ms, the outgoing
// page alive beneath) and the bottom bar.
import QtQuick
import Orvane.Ui

Item {
    id: shell
    objectName: "aiInputAppShell"
    required property ShellViewModel model
    readonly property bool wide: model.usesWorkbench(width)
    readonly property list<Component> tabPages: [homePage, recordsPage, voicePage, toolsPage, minePage]

    Component { id: homePage; HomePage { state: shell.model.state } }
    Component { id: recordsPage; RecordsPage { state: shell.model.state } }
    Component { id: voicePage; VoicePage { state: shell.model.state } }
    Component { id: toolsPage; ToolsPage { state: shell.model.state } }
    Component { id: minePage; MinePage { state: shell.model.state } }

    Loader {
        anchors.fill: parent
        active: shell.wide
        sourceComponent: DesktopInputWorkbench { state: shell.model.state }
    }

    KeyboardDismissRegion {
        objectName: "narrowLayout"
        anchors.fill: parent
        visible: !shell.wide
        keyboardAreaHeight: shell.model.keyboardAreaHeight
        wholeWindowIsKeyboardArea: shell.model.wholeWindowIsKeyboardArea

        Rectangle {
            anchors.fill: parent
            color: Theme.pageBackground
        }
        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                GradientStop { position: 0; color: Qt.rgba(Theme.primaryContainer.r, Theme.primaryContainer.g, Theme.primaryContainer.b, 0.6) }
                GradientStop { position: 0.45; color: "transparent" }
            }
        }
        Item {
            id: column
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(420, parent.width)

            Item {
                id: pages
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.bottom: barSlot.visible ? barSlot.top : parent.bottom

                Repeater {
                    model: shell.tabPages.length
                    Loader {
                        required property int index
                        readonly property bool current: shell.model.state.tab === index
                        objectName: "tabPage" + index
                        anchors.fill: parent
                        z: current ? 1 : 0
                        opacity: current ? 1 : 0
                        visible: opacity > 0
                        active: !shell.wide && visible
                        sourceComponent: shell.tabPages[index]
                        Behavior on opacity { NumberAnimation { duration: 220 } }
                    }
                }
            }
            Item {
                id: barSlot
                objectName: "bottomBarSlot"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: 86
                visible: shell.model.showsBottomBar
                z: 2

                BottomNavigationShell {
                    anchors.bottom: parent.bottom
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: parent.width
                    currentTab: shell.model.state.tab
                    onTabSelected: tab => shell.model.state.selectTab(tab)
                }
            }
        }
    }
}
