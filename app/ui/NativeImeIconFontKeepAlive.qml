// Keeps the keyboard surfaces' glyphs of the icon font referenced. Never
// painted, takes no space and no pointer events.
import QtQuick
import Orvane.Ui

Item {
    objectName: "iconFontKeepAlive"
    width: 0
    height: 0
    visible: false
    enabled: false

    Row {
        Repeater {
            objectName: "keptGlyphs"
            model: ["apps", "U+E0A5", "auto_awesome", "U+E0C5", "close", "history", "keyboard", "keyboard_capslock",
                "keyboard_hide", "mic", "next_plan", "stop", "summarize", "task_alt", "translate", "U+F22F",
                "apps_rounded", "U+F572", "auto_awesome_rounded", "close_rounded", "content_cut_rounded",
                "check_rounded", "add_rounded", "height_rounded", "keyboard_alt_outlined", "keyboard_hide_rounded",
                "mic_rounded", "stop_rounded", "keyboard_capslock_rounded", "U+EEB5", "history_rounded",
                "translate_rounded", "quickreply_outlined", "vertical_align_top_rounded", "edit_outlined",
                "delete_outline_rounded", "U+EE98", "fact_check_outlined", "article_outlined", "tune_rounded"]
            Text {
                required property string modelData
                font.family: Icons.fontFamily
                font.pixelSize: 1
                text: Icons.glyph(modelData)
            }
        }
    }
}
