// The two microphone choosers: the desktop dialog, which closes with the
// chosen id ("__default__" for the automatic choice), and the bottom-sheet
// picker, which closes with the chosen option and can send the user to the
// system's privacy settings.
#pragma once

#include "app/ui/sheets/closing_view_model.h"

#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace orvane::app::ui {

class MicrophoneChoiceModel : public ClosingViewModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the code that opens the chooser")
    // Maps of "key" (what choose() takes), "title", "subtitle", "selected";
    // the automatic row first, none when there are no devices in the dialog.
    Q_PROPERTY(QVariantList rows READ rows CONSTANT)
    Q_PROPERTY(bool hasDevices READ hasDevices CONSTANT)
    Q_PROPERTY(bool permissionGranted READ permissionGranted CONSTANT)

public:
    enum class Surface { dialog, pickerSheet };

    // The automatic choice's answer from the dialog.
    static constexpr const char* kDefaultDeviceAnswer = "__default__";

    // `devices`: maps of "id" and "name".
    MicrophoneChoiceModel(Surface surface, QVariantList devices, const QString& selectedDeviceId,
                          bool permissionGranted, ViewModelCallback openSettings, QObject* parent = nullptr);

    QVariantList rows() const;
    bool hasDevices() const { return !devices_.isEmpty(); }
    bool permissionGranted() const { return permissionGranted_; }

    // Closes with the answer for the row of `key` (-1: the automatic row).
    Q_INVOKABLE void choose(int key);
    // The picker's "去授权": closes the sheet, then calls back.
    Q_INVOKABLE void openSettings();

private:
    QVariantMap automaticRow() const;
    QVariantMap deviceRow(int index) const;

    Surface surface_;
    QVariantList devices_;
    QString selectedDeviceId_;  // trimmed
    bool permissionGranted_;
    ViewModelCallback openSettings_;
};

}  // namespace orvane::app::ui
