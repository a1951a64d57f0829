// Placeholder for the 首页 tab's page.
import QtQuick
import Orvane.Ui

PlaceholderPage {
    objectName: "HomePage"
    property AppUiBridge state: null
    title: "首页"
}
