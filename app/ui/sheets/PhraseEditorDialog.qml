// Adds or edits a custom phrase: its text and an optional letter code, whose
// placeholder offers the automatic code of the text typed so far.
import QtQuick
import Orvane.Ui

DesktopDialogSurface {
    id: dialog
    objectName: "phraseEditorDialog"
    required property Route route
    required property PhraseEditorModel viewModel

    icon: "quickreply"
    title: viewModel.title
    subtitle: "保存高频回复，并设置在Orvane AI 输入法中使用的输入码。"
    onCloseClicked: route.closeWithNone()

    Column {
        width: parent.width
        spacing: 13

        FormTextField {
            id: textField
            objectName: "phraseTextField"
            width: parent.width
            label: "内容"
            icon: "chat_bubble_outline"
            placeholder: "输入要保存的常用语"
            errorText: "请输入常用语内容"
            showError: dialog.viewModel.showError
            text: dialog.viewModel.text
            onEdited: (text) => dialog.viewModel.text = text
            onSubmitted: codeField.input.forceActiveFocus()
            Component.onCompleted: input.forceActiveFocus()
        }
        FormTextField {
            id: codeField
            objectName: "phraseCodeField"
            width: parent.width
            label: "输入码（可选）"
            icon: "keyboard"
            placeholder: dialog.viewModel.codePlaceholder
            counterLimit: dialog.viewModel.codeLimit
            text: dialog.viewModel.code
            // The model drops what a code cannot hold; the field shows what it kept.
            onEdited: (text) => {
                dialog.viewModel.code = text
                if (input.text !== dialog.viewModel.code) input.text = dialog.viewModel.code
            }
            onSubmitted: dialog.viewModel.submit()
        }
    }

    actions: [
        DialogButton {
            objectName: "editorCancel"
            implicitWidth: 92
            accent: Theme.primary
            outline: Theme.outlineStrong
            label: "取消"
            onClicked: dialog.route.closeWithNone()
        },
        DialogButton {
            objectName: "editorSubmit"
            filled: true
            accent: Theme.primary
            icon: dialog.viewModel.editing ? "save" : "add"
            label: dialog.viewModel.editing ? "保存" : "添加"
            onClicked: dialog.viewModel.submit()
        }
    ]
}
