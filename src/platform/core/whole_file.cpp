#include "platform/core/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <system_error>

namespace legion {

namespace fs = std::filesystem;

namespace {

std::string ErrnoText(int error) { return std::error_code(error, std::generic_category()).message(); }

class Descriptor {
public:
    explicit Descriptor(int descriptor) : fd(descriptor) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }

    int Get() const { return fd; }

    // Returns errno, or 0; a failed close can be the first sign of a lost write.
    int Close() {
        const int result = ::close(fd);
        fd = -1;
        return result == 0 ? 0 : errno;
    }

private:
    int fd;
};

// Creates `temporary` afresh. O_EXCL never follows a link, so a link planted in its place cannot
// send the write elsewhere; whatever an interrupted write left there (a file, a link) is unlinked
// itself, never what it points at, and the creation tried once more.
int CreateTemporary(const fs::path& temporary) {
    constexpr int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::open(temporary.c_str(), flags, 0644);
    if (fd < 0 && errno == EEXIST && ::unlink(temporary.c_str()) == 0) fd = ::open(temporary.c_str(), flags, 0644);
    return fd;
}

}  // namespace

OpenedForAppend OpenRegularForAppend(const fs::path& file) {
    OpenedForAppend opened;
    // No link is followed and nothing but a regular file is written: a FIFO would block the game and
    // a link could lead the events out of the data folder.
    opened.fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (opened.fd < 0) {
        opened.problem = errno == ELOOP ? "is a symbolic link" : "cannot be opened: " + ErrnoText(errno);
        return opened;
    }
    struct stat info {};
    if (::fstat(opened.fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        opened.problem = "is not a regular file";
        ::close(opened.fd);
        opened.fd = -1;
    }
    return opened;
}

std::string QuotedPath(const fs::path& path) {
    // Built by appending: g++ 12 warns falsely about "\"" + text + "\"".
    std::string quoted = "\"";
    quoted.append(path.string()).push_back('"');
    return quoted;
}

WholeFile ReadWholeFile(const fs::path& file, std::size_t maxBytes) {
    WholeFile read;
    // Without O_NONBLOCK, opening a FIFO put in the file's place would wait for a writer for ever.
    Descriptor handle(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (handle.Get() < 0) {
        if (errno != ENOENT && errno != ENOTDIR) {
            read.present = true;
            read.problem = "cannot be opened: " + ErrnoText(errno);
        }
        return read;
    }
    read.present = true;
    struct stat info {};
    if (::fstat(handle.Get(), &info) != 0) {
        read.problem = "cannot be examined: " + ErrnoText(errno);
        return read;
    }
    if (!S_ISREG(info.st_mode)) {
        read.problem = "is not a regular file";
        return read;
    }
    std::array<char, 8192> buffer{};
    while (true) {
        const ssize_t count = ::read(handle.Get(), buffer.data(), buffer.size());
        if (count == 0) break;
        if (count < 0) {
            if (errno == EINTR) continue;
            read.problem = "cannot be read: " + ErrnoText(errno);
            return read;
        }
        read.text.append(buffer.data(), static_cast<std::size_t>(count));
        if (read.text.size() > maxBytes) {
            read.problem = "is larger than " + std::to_string(maxBytes) + " bytes";
            read.text.clear();
            return read;
        }
    }
    return read;
}

std::optional<std::string> ReplaceWholeFile(const fs::path& file, std::string_view text) {
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    std::error_code folderError;
    fs::create_directories(folder, folderError);
    if (folderError) return "cannot create folder " + QuotedPath(folder) + ": " + folderError.message();

    fs::path temporary = file;
    temporary += ".tmp";
    Descriptor handle(CreateTemporary(temporary));
    if (handle.Get() < 0) return "cannot create " + QuotedPath(temporary) + ": " + ErrnoText(errno);
    const auto fail = [&temporary](int error) -> std::optional<std::string> {
        ::unlink(temporary.c_str());
        return "cannot write " + QuotedPath(temporary) + ": " + ErrnoText(error);
    };
    while (!text.empty()) {
        const ssize_t count = ::write(handle.Get(), text.data(), text.size());
        if (count < 0) {
            if (errno == EINTR) continue;
            return fail(errno);
        }
        text.remove_prefix(static_cast<std::size_t>(count));
    }
    if (::fsync(handle.Get()) != 0) return fail(errno);
    if (const int error = handle.Close(); error != 0) return fail(error);
    if (::rename(temporary.c_str(), file.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return "cannot replace " + QuotedPath(file) + ": " + ErrnoText(error);
    }
    // Without this the rename itself may not survive a power cut.
    Descriptor folderHandle(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folderHandle.Get() >= 0 && ::fsync(folderHandle.Get()) != 0 && errno != EINVAL) {
        return "cannot flush folder " + QuotedPath(folder) + ": " + ErrnoText(errno);
    }
    return std::nullopt;
}

}  // namespace legion
