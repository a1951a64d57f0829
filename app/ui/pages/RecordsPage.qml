// Placeholder for the 记录 tab's page.
import QtQuick
import Orvane.Ui

PlaceholderPage {
    objectName: "RecordsPage"
    property AppUiBridge state: null
    title: "记录"
}
