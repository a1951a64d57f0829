// The microphone rows and the answer each gives.
#include "app/ui/sheets/microphone_choice_model.h"

namespace orvane::app::ui {

// Serves two choosers from one device list, with the surface deciding the wording and the shape of
// the answer. Each row carries a key, -1 for the automatic choice or else the device's list index,
// and choose maps that key back to an answer. An empty selected id, after trimming, means the
// automatic choice is the current one.
MicrophoneChoiceModel::MicrophoneChoiceModel(Surface surface, QVariantList devices, const QString& selectedDeviceId,
                                             bool permissionGranted, ViewModelCallback openSettings, QObject* parent)
    : ClosingViewModel(parent),
      surface_(surface),
      devices_(std::move(devices)),
      selectedDeviceId_(selectedDeviceId.trimmed()),
      permissionGranted_(permissionGranted),
      openSettings_(std::move(openSettings)) {}

QVariantMap MicrophoneChoiceModel::automaticRow() const {
    QString title = QStringLiteral("自动选择麦克风");
    QString subtitle = QStringLiteral("优先使用 macOS 默认的可用物理麦克风");
    if (surface_ == Surface::pickerSheet) {
        title = QStringLiteral("自动检测");
        subtitle = devices_.isEmpty() ? QStringLiteral("跟随 macOS当前默认输入设备")
                                      : QStringLiteral("跟随 macOS默认输入设备，可检测到 %1 个麦克风").arg(devices_.size());
    }
    return {{QStringLiteral("key"), -1},
            {QStringLiteral("title"), title},
            {QStringLiteral("subtitle"), subtitle},
            {QStringLiteral("selected"), selectedDeviceId_.isEmpty()}};
}

// The index is not checked here; rows passes only valid ones.
QVariantMap MicrophoneChoiceModel::deviceRow(int index) const {
    const QVariantMap device = devices_[index].toMap();
    QString title = device.value(QStringLiteral("name")).toString().trimmed();
    if (surface_ == Surface::dialog && title.isEmpty()) title = QStringLiteral("未命名麦克风");
    // The picker shows the name exactly as given, even when blank; trimming and the placeholder
    // name apply to the dialog alone.
    if (surface_ == Surface::pickerSheet) title = device.value(QStringLiteral("name")).toString();
    const QString subtitle =
        surface_ == Surface::dialog ? QStringLiteral("使用此设备进行语音识别") : QStringLiteral("使用此设备录音");
    // The empty test keeps a device without an id from being marked as selected alongside the
    // automatic row.
    return {{QStringLiteral("key"), index},
            {QStringLiteral("title"), title},
            {QStringLiteral("subtitle"), subtitle},
            {QStringLiteral("selected"), !selectedDeviceId_.isEmpty() &&
                                             device.value(QStringLiteral("id")).toString() == selectedDeviceId_}};
}

QVariantList MicrophoneChoiceModel::rows() const {
    QVariantList rows;
    // The dialog offers nothing, not even the automatic row, without devices.
    if (surface_ == Surface::dialog && devices_.isEmpty()) return rows;
    // With two devices the keys run -1, 0, 1.
    rows.append(automaticRow());
    for (int i = 0; i < devices_.size(); ++i) rows.append(deviceRow(i));
    return rows;
}

void MicrophoneChoiceModel::choose(int key) {
    if (key < -1 || key >= devices_.size()) return;
    // Key -1 passes the range check even with no devices, so this repeats the rule in rows: the
    // empty dialog has no automatic row to choose.
    if (surface_ == Surface::dialog && devices_.isEmpty()) return;
    // The dialog answers with a marker string, the picker with a map shaped like a device whose id
    // is empty.
    if (key == -1) {
        if (surface_ == Surface::dialog)
            emit closeRequested(QString::fromLatin1(kDefaultDeviceAnswer));
        else
            emit closeRequested(QVariantMap{{QStringLiteral("id"), QString()}, {QStringLiteral("name"), QStringLiteral("自动检测")}});
        return;
    }
    // From here the key is a valid list index. The dialog answers with the id alone, while the
    // picker returns the opener's whole map, including any further fields it holds.
    const QVariantMap device = devices_[key].toMap();
    if (surface_ == Surface::dialog)
        emit closeRequested(device.value(QStringLiteral("id")).toString());
    else
        emit closeRequested(device);
}

void MicrophoneChoiceModel::openSettings() {
    // Copied before the signal, because closing may destroy this model and its member with it.
    ViewModelCallback call = openSettings_;
    emit dismissRequested();
    callDetached(std::move(call), {});
}

}  // namespace orvane::app::ui
