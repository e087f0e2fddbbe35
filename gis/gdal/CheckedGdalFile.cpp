/*
 * Lets GDAL write registered files through a file system of our own whose every system call is
 * checked. The constructor registers the file's absolute name with a shared State. GDAL then opens
 * the prefixed name, and openFile looks it up and gives the new Handle that State. Every failing
 * write, seek, truncate, close or create stores its errno there. Small writes are gathered in a 64
 * KiB buffer, which is flushed before any seek, read, truncate or close.
 */
#include "CheckedGdalFile.h"

#include "NativeName.h"

#include <QDir>
#include <QFile>

#include <cpl_vsi.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <map>
#include <mutex>
#include <string>
#include <vector>

struct CheckedGdalFile::State {
    // The errno of the first failure, 0 while none has happened.
    std::atomic<int> error{0};

    void fail(int reason) {
        int none = 0;
        // Only a 0 is replaced, so a later failure never overwrites the first; a reason of 0
        // becomes EIO so that a failure never reads as success.
        error.compare_exchange_strong(none, reason != 0 ? reason : EIO);
    }
};

namespace {

constexpr char prefix[] = "/vsivorlixchecked/";

// The files being written, by their real names; GDAL opens only these through us.
std::mutex registryLock;
// Weak pointers: the registry never keeps a State alive; handles that are still open do, through
// their own shared pointer.
std::map<std::string, std::weak_ptr<CheckedGdalFile::State>>& registry() {
    static std::map<std::string, std::weak_ptr<CheckedGdalFile::State>> files;
    return files;
}

std::shared_ptr<CheckedGdalFile::State> registered(const std::string& path) {
    const std::lock_guard lock(registryLock);
    const auto found = registry().find(path);
    // A null pointer means the name is not registered, and the callbacks treat that name as
    // absent.
    return found == registry().end() ? nullptr : found->second.lock();
}

// GDAL's writers write a few bytes at a time; they are gathered into whole blocks before the system sees
// them.
constexpr size_t blockSize = 1 << 16;

struct Handle {
    int fd = -1;
    std::shared_ptr<CheckedGdalFile::State> state;
    // Bytes written by GDAL but not yet given to the system, never more than blockSize unless one
    // large write goes straight out.
    std::vector<char> pending;
    bool atEnd = false;

    // write may take fewer bytes than asked, so it loops; EINTR is retried, and any other error is
    // recorded and stops the loop.
    bool writeAll(const char* data, size_t size) {
        while (size > 0) {
            const ssize_t written = ::write(fd, data, size);
            if (written < 0) {
                if (errno == EINTR)
                    continue;
                state->fail(errno);
                return false;
            }
            data += written;
            size -= size_t(written);
        }
        return true;
    }

    // Reports false after any earlier failure on the shared State, so once one call fails, every
    // later seek, read or flush fails too; the buffer is emptied even when the write fails.
    bool flushPending() {
        if (pending.empty())
            return state->error == 0;
        const bool ok = writeAll(pending.data(), pending.size());
        pending.clear();
        return ok && state->error == 0;
    }
};

Handle* handleOf(void* file) {
    return static_cast<Handle*>(file);
}

// The real name behind a name under our prefix: the prefix stands for the root folder.
std::string realPath(const char* name) {
    // Restores the leading slash that the constructor dropped behind the prefix.
    return std::string("/") + name;
}

int statFile(void*, const char* name, VSIStatBufL* info, int) {
    const std::string path = realPath(name);
    // Unregistered names are reported as absent, so nothing else can be reached through the
    // prefix.
    if (!registered(path)) {
        errno = ENOENT;
        return -1;
    }
    struct stat found {};
    if (::stat(path.c_str(), &found) != 0)
        return -1;
    *info = VSIStatBufL{};
    info->st_mode = found.st_mode;
    info->st_size = found.st_size;
    info->st_mtime = found.st_mtime;
    return 0;
}

void* openFile(void*, const char* name, const char* access) {
    const std::string path = realPath(name);
    std::shared_ptr<CheckedGdalFile::State> state = registered(path);
    if (!state) {
        errno = ENOENT;
        return nullptr;
    }
    const std::string mode(access);
    const bool update = mode.find('+') != std::string::npos;
    // O_NOFOLLOW: the open fails when the last part of the name is a symbolic link.
    int flags = O_CLOEXEC | O_NOFOLLOW;
    if (mode.find('w') != std::string::npos)
        flags |= O_RDWR | O_CREAT | O_TRUNC;
    else if (mode.find('a') != std::string::npos)
        flags |= O_RDWR | O_CREAT | O_APPEND;
    else
        flags |= update ? O_RDWR : O_RDONLY;
    const int fd = ::open(path.c_str(), flags, 0666);
    if (fd < 0) {
        // GDAL looks for a file of that name before it creates one: only a failure to create counts.
        if (flags & O_CREAT)
            state->fail(errno);
        return nullptr;
    }
    // GDAL owns the handle until closeFile deletes it.
    auto* handle = new Handle;
    handle->fd = fd;
    handle->state = std::move(state);
    handle->pending.reserve(blockSize);
    return handle;
}

vsi_l_offset tellFile(void* file) {
    Handle* handle = handleOf(file);
    const off_t position = ::lseek(handle->fd, 0, SEEK_CUR);
    // Adds the buffered bytes: at kernel position 1000 with 200 bytes pending, GDAL is told 1200.
    return position < 0 ? 0 : vsi_l_offset(position) + handle->pending.size();
}

int seekFile(void* file, vsi_l_offset offset, int whence) {
    Handle* handle = handleOf(file);
    if (!handle->flushPending())
        return -1;
    handle->atEnd = false;
    if (::lseek(handle->fd, off_t(offset), whence) < 0) {
        handle->state->fail(errno);
        return -1;
    }
    return 0;
}

size_t readFile(void* file, void* buffer, size_t size, size_t count) {
    Handle* handle = handleOf(file);
    // The buffer is flushed first, so a read sees the bytes written through this handle.
    if (size == 0 || count == 0 || !handle->flushPending())
        return 0;
    char* into = static_cast<char*>(buffer);
    const size_t wanted = size * count;
    size_t got = 0;
    while (got < wanted) {
        const ssize_t read = ::read(handle->fd, into + got, wanted - got);
        if (read < 0 && errno == EINTR)
            continue;
        if (read <= 0) {
            // Only a read of 0 bytes marks the end; an error does not.
            handle->atEnd = read == 0;
            break;
        }
        got += size_t(read);
    }
    // Whole items only: with size 4, reading 10 bytes reports 2 items.
    return got / size;
}

int endOfFile(void* file) {
    return handleOf(file)->atEnd ? 1 : 0;
}

size_t writeFile(void* file, const void* buffer, size_t size, size_t count) {
    Handle* handle = handleOf(file);
    if (handle->state->error != 0)
        return 0;
    const size_t bytes = size * count;
    const char* data = static_cast<const char*>(buffer);
    // Example: 60000 bytes pending plus a write of 10000 exceeds 65536, so the pending bytes go
    // out first and the 10000 are buffered.
    if (handle->pending.size() + bytes > blockSize && !handle->flushPending())
        return 0;
    if (bytes >= blockSize)
        return handle->writeAll(data, bytes) ? count : 0;
    handle->pending.insert(handle->pending.end(), data, data + bytes);
    return count;
}

int flushFile(void* file) {
    return handleOf(file)->flushPending() ? 0 : -1;
}

int truncateFile(void* file, vsi_l_offset size) {
    Handle* handle = handleOf(file);
    if (!handle->flushPending())
        return -1;
    if (::ftruncate(handle->fd, off_t(size)) != 0) {
        handle->state->fail(errno);
        return -1;
    }
    return 0;
}

int closeFile(void* file) {
    Handle* handle = handleOf(file);
    // The descriptor is closed and the handle deleted even when the flush failed.
    bool ok = handle->flushPending();
    if (::close(handle->fd) != 0) {
        handle->state->fail(errno);
        ok = false;
    }
    delete handle;
    return ok ? 0 : -1;
}

void installOnce() {
    static std::once_flag once;
    // The handler is installed only once per process, whichever thread constructs the first
    // CheckedGdalFile.
    std::call_once(once, [] {
        VSIFilesystemPluginCallbacksStruct* callbacks = VSIAllocFilesystemPluginCallbacksStruct();
        callbacks->stat = statFile;
        callbacks->open = openFile;
        callbacks->tell = tellFile;
        callbacks->seek = seekFile;
        callbacks->read = readFile;
        callbacks->eof = endOfFile;
        callbacks->write = writeFile;
        callbacks->flush = flushFile;
        callbacks->truncate = truncateFile;
        callbacks->close = closeFile;
        VSIInstallPluginHandler(prefix, callbacks); // GDAL keeps a copy for the life of the process
        VSIFreeFilesystemPluginCallbacksStruct(callbacks);
    });
}

} // namespace

CheckedGdalFile::CheckedGdalFile(const QString& path)
    : m_state(std::make_shared<State>()) {
    installOnce();
    // The name's own bytes (NativeName.h), made absolute: GDAL gets it behind our prefix.
    m_realPath = nativename::encodeName(path);
    // The name is made absolute so that it matches the key that realPath rebuilds from GDAL's
    // name.
    if (!m_realPath.startsWith('/'))
        m_realPath.prepend(QFile::encodeName(QDir::currentPath()) + '/');
    // Example: "/data/a.json" becomes "/vsivorlixchecked/data/a.json".
    m_gdalPath = QByteArray(prefix) + m_realPath.mid(1);
    const std::lock_guard lock(registryLock);
    // A second object for the same name replaces the first one's entry.
    registry()[m_realPath.toStdString()] = m_state;
}

CheckedGdalFile::~CheckedGdalFile() {
    const std::lock_guard lock(registryLock);
    registry().erase(m_realPath.toStdString());
}

int CheckedGdalFile::error() const {
    return m_state->error;
}
