// The new password's one rule of thumb, red while the password is too short.
import QtQuick
import Orvane.Ui

Text {
    property bool tooShort: true

    objectName: "passwordHint"
    wrapMode: Text.Wrap
    font.family: Theme.fontFamily
    font.pixelSize: 12
    color: tooShort ? Theme.danger : Theme.mutedText
    text: "密码至少 8 位，建议包含字母和数字"
}
