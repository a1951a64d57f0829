// Placeholder for the 我的 tab's page.
import QtQuick
import Orvane.Ui

PlaceholderPage {
    objectName: "MinePage"
    property AppUiBridge state: null
    title: "我的"
}
