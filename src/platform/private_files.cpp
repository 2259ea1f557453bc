/*
 * Creates folders and files with rights for the owner alone and takes the others' rights from
 * existing ones. For existing entries the rights are read and changed through one open descriptor,
 * so both steps concern the same file even if its name changes meanwhile.
 */
#include "platform/private_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace platform {
namespace {

constexpr mode_t kOthersRights = S_IRWXG | S_IRWXO;

void restrictOpenFile(int fd) {
    struct stat st {};
    // Masking with S_IRWXU keeps only the owner's bits: 0644 becomes 0600 and 0755 becomes 0700.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & kOthersRights) != 0) {
        ::fchmod(fd, st.st_mode & S_IRWXU);
    }
}

// A folder or file of the user's, opened without following a link, loses the others' rights.
void restrictOwnEntry(const std::filesystem::path& path) {
    // O_NONBLOCK keeps the open of a named pipe from waiting for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() &&
        (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) && (st.st_mode & kOthersRights) != 0)
        ::fchmod(fd, st.st_mode & S_IRWXU);
    ::close(fd);
}

}  // namespace

bool makePrivateFolders(const std::filesystem::path& folder) {
    if (folder.empty()) return false;
    std::filesystem::path path;
    for (const auto& part : folder.lexically_normal()) {
        path /= part;
        // The root is not made, and a trailing slash yields an empty last part.
        if (part.empty() || part == path.root_path()) continue;
        if (::mkdir(path.c_str(), S_IRWXU) == 0) {
            ::chmod(path.c_str(), S_IRWXU);  // exactly 0700, whatever the umask took away
        } else if (errno != EEXIST) {
            return false;
        }
    }
    std::error_code ec;
    // mkdir reports EEXIST for a plain file of that name as well, so the result is checked.
    return std::filesystem::is_directory(folder, ec);
}

int openPrivateFile(const std::filesystem::path& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd >= 0) restrictOpenFile(fd);
    return fd;
}

std::FILE* openPrivateStream(const std::filesystem::path& path, int flags, const char* mode) {
    const int fd = openPrivateFile(path, flags);
    if (fd < 0) return nullptr;
    // fdopen does not truncate, even with "wb"; that takes O_TRUNC in `flags`. On success the
    // stream owns the descriptor.
    std::FILE* file = ::fdopen(fd, mode);
    if (!file) {
        const int error = errno;
        ::close(fd);
        errno = error;
    }
    return file;
}

void restrictToOwner(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return;
    restrictOpenFile(fd);
    ::close(fd);
}

void restrictTreeToOwner(const std::filesystem::path& root) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // symlink_status does not follow links, so a root that is a link is left alone, as is a
    // missing one.
    if (!fs::is_directory(fs::symlink_status(root, ec))) return;
    restrictOwnEntry(root);
    // The walk ends at the first error it reports; entries visited before keep their new rights.
    for (fs::recursive_directory_iterator
             it(root, fs::directory_options::skip_permission_denied, ec),
         end;
         !ec && it != end; it.increment(ec)) {
        restrictOwnEntry(it->path());
    }
}

}  // namespace platform
