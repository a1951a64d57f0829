// A body device whose reads cannot be repeated.
#include "base/qt/read_once_device.h"

#include <QBuffer>

namespace orvane::base {
namespace {

std::unique_ptr<QIODevice> openBuffer(QByteArray bytes) {
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(std::move(bytes));
    buffer->open(QIODevice::ReadOnly);
    return buffer;
}

}  // namespace

ReadOnceDevice::ReadOnceDevice(std::unique_ptr<QIODevice> source) : source_(source.release()) {
    source_->setParent(this);
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

ReadOnceDevice::ReadOnceDevice(QByteArray bytes) : ReadOnceDevice(openBuffer(std::move(bytes))) {}

qint64 ReadOnceDevice::size() const { return source_->size(); }

// Qt's unbuffered upload seeks to where it already is; only going back after
// a read is refused.
bool ReadOnceDevice::seek(qint64 position) {
    if (read_ && position != pos()) return false;
    if (!source_->seek(position)) return false;
    return QIODevice::seek(position);
}

bool ReadOnceDevice::reset() { return seek(0); }

qint64 ReadOnceDevice::readData(char* data, qint64 maxSize) {
    const qint64 count = source_->read(data, maxSize);
    if (count > 0) read_ = true;
    return count;
}

qint64 ReadOnceDevice::writeData(const char*, qint64) { return -1; }

}  // namespace orvane::base
