// Another application reading the X clipboard in the copy-back tests: prints
// the formats the clipboard offers, one a line, then "image WxH" when it
// hands over an image.
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <cstdio>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QMimeData* contents = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    if (contents == nullptr) return 1;
    for (const QString& format : contents->formats()) std::printf("%s\n", qPrintable(format));
    const QImage image = qvariant_cast<QImage>(contents->imageData());
    if (!image.isNull()) std::printf("image %dx%d\n", image.width(), image.height());
    return 0;
}
