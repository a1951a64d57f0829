// Placeholder for the 工具 tab's page.
import QtQuick
import Orvane.Ui

PlaceholderPage {
    objectName: "ToolsPage"
    property AppUiBridge state: null
    title: "工具"
}
