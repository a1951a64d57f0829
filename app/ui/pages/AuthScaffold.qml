// The frame of the sign-in pages: the backdrop, and by the width offered
// either the compact column (top bar, hero, form card, tip card) or the
// desktop card (brand panel beside the form). The page's form and tip card
// move between the two without being made anew, so typed input and focus stay.
import QtQuick
import Orvane.Ui

KeyboardDismissRegion {
    id: scaffold
    objectName: "authScaffold"
    property string title: ""
    property string subtitle: ""
    property string topBarTitle: ""
    property string brandTitle: ""
    property string brandSubtitle: ""
    // The brand mark's accessible labels in the hero and in the brand panel.
    property string heroMarkLabel: ""
    property string panelMarkLabel: ""
    // The page's column of controls, and an optional card under it.
    property Item form: null
    property Item tipCard: null
    readonly property bool desktop: AuthFrameRules.usesDesktopLayout(width)
    readonly property string shownTopBarTitle: AuthFrameRules.topBarTitle(topBarTitle, title)
    signal back()

    AuthBackdropPainter {
        objectName: "authBackdrop"
        anchors.fill: parent
        dark: Theme.dark
    }

    Binding {
        target: scaffold.form
        when: scaffold.form !== null
        property: "parent"
        value: scaffold.desktop ? desktopFormSlot : compactFormSlot
    }
    Binding {
        target: scaffold.form
        when: scaffold.form !== null
        property: "width"
        value: scaffold.desktop ? desktopFormSlot.width : compactFormSlot.width
    }
    Binding {
        target: scaffold.tipCard
        when: scaffold.tipCard !== null
        property: "parent"
        value: scaffold.desktop ? desktopTipSlot : compactTipSlot
    }
    Binding {
        target: scaffold.tipCard
        when: scaffold.tipCard !== null
        property: "width"
        value: scaffold.desktop ? desktopTipSlot.width : compactTipSlot.width
    }

    Item {
        id: compact
        objectName: "authCompactLayout"
        anchors.fill: parent
        visible: !scaffold.desktop

        Item {
            id: column
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(420, parent.width)
            height: parent.height

            AuthTopBar {
                id: compactBar
                objectName: "authCompactTopBar"
                width: parent.width
                title: scaffold.shownTopBarTitle
                onBack: scaffold.back()
            }
            Flickable {
                id: compactScroll
                objectName: "authCompactScroll"
                anchors.top: compactBar.bottom
                anchors.bottom: parent.bottom
                width: parent.width
                contentWidth: width
                contentHeight: compactContent.implicitHeight + 32
                boundsBehavior: Flickable.StopAtBounds
                clip: true

                Column {
                    id: compactContent
                    x: 16
                    y: 8
                    width: compactScroll.width - 32
                    spacing: 16

                    AuthHero {
                        width: parent.width
                        title: scaffold.title
                        subtitle: scaffold.subtitle
                        brandTitle: scaffold.brandTitle
                        brandSubtitle: scaffold.brandSubtitle
                        markLabel: scaffold.heroMarkLabel
                    }
                    AuthPanel {
                        width: parent.width

                        Item {
                            id: compactFormSlot
                            width: parent.width
                            height: scaffold.form ? scaffold.form.implicitHeight : 0
                        }
                    }
                    Item {
                        id: compactTipSlot
                        width: parent.width
                        height: scaffold.tipCard ? scaffold.tipCard.implicitHeight : 0
                        visible: scaffold.tipCard !== null
                    }
                }
            }
        }
    }

    Item {
        id: desktopLayout
        objectName: "authDesktopLayout"
        anchors.fill: parent
        visible: scaffold.desktop

        AuthTopBar {
            id: desktopBar
            objectName: "authDesktopTopBar"
            width: parent.width
            desktop: true
            title: scaffold.shownTopBarTitle
            onBack: scaffold.back()
        }
        Flickable {
            id: desktopScroll
            objectName: "authDesktopScroll"
            anchors.top: desktopBar.bottom
            anchors.bottom: parent.bottom
            width: parent.width
            contentWidth: width
            contentHeight: card.height + 64
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            Item {
                id: card
                objectName: "authDesktopCard"
                x: (desktopScroll.width - width) / 2
                y: 32
                width: Math.min(980, desktopScroll.width - 64)
                height: Math.max(500, AuthFrameRules.desktopContentMinHeight(desktopScroll.height),
                                 formColumn.implicitHeight + 80)

                Repeater {
                    model: 4
                    Rectangle {
                        required property int index
                        anchors.fill: cardSurface
                        anchors.margins: -(index + 1)
                        anchors.topMargin: -(index + 1) + 4
                        radius: cardSurface.radius + index + 1
                        color: "transparent"
                        border.width: 1
                        border.color: Theme.dark ? Qt.rgba(0, 0, 0, 0.2 - index * 0.045) : Qt.rgba(0.06, 0.1, 0.3, 0.06 - index * 0.013)
                    }
                }
                Rectangle {
                    id: cardSurface
                    anchors.fill: parent
                    radius: 24
                    color: Theme.surface
                    border.color: Theme.border
                }
                AuthDesktopBrandPanel {
                    x: 1
                    y: 1
                    width: 360
                    height: parent.height - 2
                    brandTitle: scaffold.brandTitle
                    brandSubtitle: scaffold.brandSubtitle
                    markLabel: scaffold.panelMarkLabel
                }
                Item {
                    id: formPanel
                    x: 360
                    width: parent.width - 360
                    height: parent.height

                    Column {
                        id: formColumn
                        anchors.centerIn: parent
                        width: Math.min(430, formPanel.width - 80)

                        Text {
                            objectName: "authDesktopTitle"
                            width: parent.width
                            wrapMode: Text.Wrap
                            font.family: Theme.fontFamily
                            font.pixelSize: 30
                            font.bold: true
                            color: Theme.text
                            text: scaffold.title
                        }
                        Text {
                            width: parent.width
                            topPadding: 8
                            wrapMode: Text.Wrap
                            font.family: Theme.fontFamily
                            font.pixelSize: 14
                            color: Theme.mutedText
                            text: scaffold.subtitle
                        }
                        Item {
                            width: 1
                            height: 26
                        }
                        Item {
                            id: desktopFormSlot
                            width: parent.width
                            height: scaffold.form ? scaffold.form.implicitHeight : 0
                        }
                        Item {
                            width: 1
                            height: 18
                            visible: scaffold.tipCard !== null
                        }
                        Item {
                            id: desktopTipSlot
                            width: parent.width
                            height: scaffold.tipCard ? scaffold.tipCard.implicitHeight : 0
                            visible: scaffold.tipCard !== null
                        }
                    }
                }
            }
        }
    }
}
