// Adds or edits a dictionary term: the term and an optional reading or note.
// "添加"/"保存" submits through the model, which closes with the record.
import QtQuick
import Orvane.Ui

DesktopDialogSurface {
    id: dialog
    objectName: "termEditorDialog"
    required property Route route
    required property TermEditorModel viewModel

    icon: "menu_book"
    title: viewModel.title
    subtitle: "添加人名、品牌或专业术语，让语音识别更懂你的表达。"
    onCloseClicked: route.closeWithNone()

    Column {
        width: parent.width
        spacing: 13

        FormTextField {
            id: termField
            objectName: "termField"
            width: parent.width
            label: "词条"
            icon: "sell"
            placeholder: "例如：林远、张三、某个品牌名"
            errorText: "请输入词条"
            showError: dialog.viewModel.showError
            text: dialog.viewModel.term
            onEdited: (text) => dialog.viewModel.term = text
            onSubmitted: hintField.input.forceActiveFocus()
            Component.onCompleted: input.forceActiveFocus()
        }
        FormTextField {
            id: hintField
            objectName: "hintField"
            width: parent.width
            label: "读音 / 备注（可选）"
            icon: "notes"
            placeholder: "例如：lin yuan，或“广告主名称”"
            text: dialog.viewModel.hint
            onEdited: (text) => dialog.viewModel.hint = text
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
