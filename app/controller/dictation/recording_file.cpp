// A private recording file.
//
// The temporary folder is shared by every user (/tmp, mode 1777): a
// predictable name there could be planted as a link or read by others, so
// recordings live in a folder only this user can enter.
#include "app/controller/dictation/recording_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace orvane::app::controller {
namespace {

std::filesystem::path privateFolder(const std::filesystem::path& temporaryFolder) {
    const std::filesystem::path folder = temporaryFolder / ("orvane-" + std::to_string(::getuid()));
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        throw std::runtime_error("录音文件夹无法创建: " + std::string(std::strerror(errno)));
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0) throw std::runtime_error("录音文件夹无法读取");
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::getuid())
        throw std::runtime_error("录音文件夹不可用: " + folder.string());
    if ((info.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0)
        throw std::runtime_error("录音文件夹权限无法收紧");
    return folder;
}

}  // namespace

std::filesystem::path createRecordingFile(const std::filesystem::path& temporaryFolder, std::int64_t millisSinceEpoch,
                                          const std::string& extension) {
    const std::filesystem::path folder = privateFolder(temporaryFolder);
    // A name taken already (two recordings in one millisecond, or a file left
    // by someone) moves on to the next millisecond rather than reusing it.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path path =
            folder / ("voice_input_" + std::to_string(millisSinceEpoch + attempt) + "." + extension);
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        if (errno != EEXIST) throw std::runtime_error("录音文件无法创建: " + std::string(std::strerror(errno)));
    }
    throw std::runtime_error("录音文件无法创建: 名称已被占用");
}

}  // namespace orvane::app::controller
