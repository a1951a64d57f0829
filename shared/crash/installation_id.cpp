// Settling the installation identifier without ever exposing an empty file.
#include "shared/crash/installation_id.h"

#include "base/atomic_file.h"

#include <cerrno>
#include <optional>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane::crash {
namespace {

// Returns the identifier already stored in the queue folder, or puts the fresh one there.
// settleInstallationId reads first; if nothing usable is found, writeAside writes and flushes a
// temporary file in the same folder, which then gets its final name in one step, and syncFolder
// flushes the folder entry. Several processes may race, and the first to link wins.
bool writeAllAndSync(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return ::fsync(fd) == 0;
}

// A flushed file holding `id` beside the final one; nullopt when it cannot be made.
std::optional<std::filesystem::path> writeAside(const std::filesystem::path& folder, const std::string& id) {
    std::string temporary = (folder / "installation.XXXXXX").string();
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    const bool written = ::fchmod(fd, 0600) == 0 && writeAllAndSync(fd, id);
    // close runs even after a failed write, so the descriptor is not leaked.
    if (::close(fd) != 0 || !written) {
        ::unlink(temporary.c_str());
        return std::nullopt;
    }
    return std::filesystem::path(temporary);
}

void syncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

std::string settleInstallationId(const std::filesystem::path& queueFolder, const std::string& freshId) {
    const std::filesystem::path file = queueFolder / "installation";
    // Two rounds: the second reads what another process linked in first.
    for (int round = 0; round < 2; ++round) {
        const std::optional<std::string> existing = base::readWholeFile(file);
        if (existing && !existing->empty()) return *existing;
        const auto aside = writeAside(queueFolder, freshId);
        if (!aside) return freshId;
        // link fails with EEXIST rather than replace a rival's identifier; rename is for an
        // existing empty file, which has to be replaced.
        const bool placed = existing ? ::rename(aside->c_str(), file.c_str()) == 0
                                     : ::link(aside->c_str(), file.c_str()) == 0;
        // Saved at once, since the unlink below may overwrite errno.
        const int placeError = errno;
        ::unlink(aside->c_str());
        if (placed) {
            syncFolder(queueFolder);
            return freshId;
        }
        // Only a lost link race earns another round; otherwise the fresh identifier is returned
        // without being stored.
        if (existing || placeError != EEXIST) return freshId;
    }
    return freshId;
}

}  // namespace orvane::crash
