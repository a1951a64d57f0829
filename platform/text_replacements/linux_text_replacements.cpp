// The file dialog and the file manager's reveal call.
#include "platform/text_replacements/linux_text_replacements.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QStringList>
#include <QUrl>

namespace orvane::text_replacements {

// Asks the user for a save location with a modal Qt dialog, and separately asks the desktop's file
// manager to show a file over D-Bus. The two methods share no state; a caller passes the chosen
// path on to the reveal itself. Cancelling gives no path, and a reveal that fails is silent.
std::optional<std::filesystem::path> LinuxFileSaving::runSavePanel(const SavePanelRequest& request) {
    QFileDialog dialog(nullptr, QString::fromStdString(request.title));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The toolkit's own dialog has a grid layout, so the message can sit under it.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // With any other layout the cast gives null and the dialog opens without the message.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
        auto* message = new QLabel(QString::fromStdString(request.message), &dialog);
        message->setWordWrap(true);
        // rowCount() is the first row below the existing ones, and a column span of -1 reaches the
        // right edge.
        grid->addWidget(message, grid->rowCount(), 0, 1, -1);
    }
    dialog.setDirectory(QDir::home());
    dialog.selectFile(QString::fromStdString(request.proposedName));
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty() || chosen.front().isEmpty()) return std::nullopt;
    return std::filesystem::path(chosen.front().toStdString());
}

void LinuxFileSaving::revealInFileManager(const std::filesystem::path& file) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(QString::fromStdString(file.string())).toString()} << QString();
    (void)bus.asyncCall(call);
}

}  // namespace orvane::text_replacements
