// Placeholder for the 语音输入 tab's page.
import QtQuick
import Orvane.Ui

PlaceholderPage {
    objectName: "VoicePage"
    property AppUiBridge state: null
    title: "语音输入"
}
