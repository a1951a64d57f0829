// The compact layout's head: the brand tile with the brand line beside it,
// then the page's title and subtitle.
import QtQuick
import Orvane.Ui

Column {
    id: hero
    property string title: ""
    property string subtitle: ""
    property string brandTitle: ""
    property string brandSubtitle: ""
    property string markLabel: ""

    spacing: 14

    Row {
        width: parent.width
        spacing: 12

        Rectangle {
            id: tile
            width: 46
            height: 46
            radius: 14
            color: Theme.surface
            border.color: Theme.border

            BrandWaveMark {
                objectName: "authHeroMark"
                anchors.centerIn: parent
                size: 31
                Accessible.role: Accessible.Graphic
                Accessible.name: hero.markLabel
            }
        }
        Column {
            anchors.verticalCenter: tile.verticalCenter
            width: parent.width - tile.width - parent.spacing
            spacing: 2

            Text {
                width: parent.width
                elide: Text.ElideRight
                maximumLineCount: 1
                font.family: Theme.fontFamily
                font.pixelSize: 15
                font.bold: true
                color: Theme.text
                text: hero.brandTitle
            }
            Text {
                width: parent.width
                elide: Text.ElideRight
                maximumLineCount: 1
                font.family: Theme.fontFamily
                font.pixelSize: 12
                color: Theme.mutedText
                text: hero.brandSubtitle
            }
        }
    }
    Column {
        width: parent.width
        spacing: 6

        Text {
            objectName: "authHeroTitle"
            width: parent.width
            elide: Text.ElideRight
            maximumLineCount: 1
            font.family: Theme.fontFamily
            font.pixelSize: 28
            font.bold: true
            color: Theme.text
            text: hero.title
        }
        Text {
            width: parent.width
            wrapMode: Text.Wrap
            font.family: Theme.fontFamily
            font.pixelSize: 14
            color: Theme.mutedText
            text: hero.subtitle
        }
    }
}
