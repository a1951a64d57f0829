// The other application in the X clipboard tests: takes the clipboard with
// the given formats, says "ready", and keeps it until stdin closes (X
// clipboard content lives in its owner's process).
//
//   clipboard_owner <mime type>=<file with the data> ...
#include <QByteArray>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    auto* contents = new QMimeData;  // the clipboard takes ownership
    for (const QString& argument : app.arguments().mid(1)) {
        const qsizetype equals = argument.lastIndexOf(u'=');
        if (equals <= 0) {
            std::fprintf(stderr, "clipboard_owner: expected <mime type>=<file>, got %s\n", qPrintable(argument));
            return 2;
        }
        QFile file(argument.mid(equals + 1));
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "clipboard_owner: cannot read %s\n", qPrintable(file.fileName()));
            return 2;
        }
        contents->setData(argument.left(equals), file.readAll());
    }
    QGuiApplication::clipboard()->setMimeData(contents, QClipboard::Clipboard);
    std::printf("ready\n");
    std::fflush(stdout);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&app] {
        char buffer[64];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) app.quit();
    });
    return app.exec();
}
