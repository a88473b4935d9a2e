// Numbered files over plain POSIX descriptors, with no buffering of our own beyond
// the bytes of a text file. Every operation either succeeds or raises with the
// object as it was before the call, so the error trap can simply call it again.
#include "console/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <limits>

#include "console/errors.h"
#include "console/itemreader.h"

namespace con {

namespace {

[[noreturn]] void raise(int number) {
    throw ConsoleError(number);
}

// The bytes of a text file, read on first use, and where the next item starts.
struct TextBuffer {
    std::string bytes;
    bool complete = false;  // read() has reported the end
    std::size_t pos = 0;

    // Reads the rest of the file. A failure keeps what has been read, and the
    // descriptor's offset stands just after it, so calling this again goes on from
    // there without losing or repeating a byte.
    void load(int fd) {
        char chunk[4096];
        while (!complete) {
            const ssize_t r = ::read(fd, chunk, sizeof chunk);
            if (r < 0) {
                if (errno == EINTR) continue;
                raise(errorFromErrno(errno));
            }
            if (r == 0) {
                complete = true;
            } else {
                bytes.append(chunk, static_cast<std::size_t>(r));
                // A file that grew past the limit since it was opened.
                if (bytes.size() > TEXT_FILE_LIMIT) raise(PATH_FILE_ACCESS_ERROR);
            }
        }
    }
};

}  // namespace

struct Files::Open {
    int fd = -1;
    bool text = false;
    // Record files.
    int recordLength = 0;
    int writeErrno = 0;  // why the file could only be opened for reading; 0 when writable
    TextBuffer buffer;   // text files
};

namespace {

// Whether the directory that would hold path is missing (or is not a directory),
// which turns "no such file" into "path not found".
bool directoryMissing(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    struct stat st {};
    return ::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode);
}

[[noreturn]] void raiseOpenError(int err, const std::string& path) {
    raise(errorFromErrno(err, err == ENOENT && directoryMissing(path)));
}

int openRetrying(const std::string& path, int flags, mode_t mode = 0) {
    int fd;
    do {
        fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

bool isReadOnlyRefusal(int err) {
    return err == EACCES || err == EROFS || err == EPERM;
}

// Where record n (from 1) of a file of len-byte records starts; a number below 1,
// or one whose record would lie beyond the largest file offset, is a bad number.
off_t recordOffset(long n, long len) {
    if (n < 1 || n > std::numeric_limits<off_t>::max() / len) raise(BAD_RECORD_NUMBER);
    return static_cast<off_t>(n - 1) * len;
}

// A record written only in part is put back as it was: its first `written` bytes
// get their old values again (overwriting bytes in place needs no new room), and a
// file the write made longer is cut back to its old length.
void restoreRecord(int fd, const std::string& old, off_t start, std::size_t written, off_t oldSize) {
    const off_t end = start + static_cast<off_t>(written);
    const std::size_t keep = start >= oldSize ? 0 : static_cast<std::size_t>(std::min(end, oldSize) - start);
    std::size_t done = 0;
    while (done < keep) {
        const ssize_t w = ::pwrite(fd, old.data() + done, keep - done, start + static_cast<off_t>(done));
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) break;
        done += static_cast<std::size_t>(w);
    }
    if (end > oldSize) {
        while (::ftruncate(fd, oldSize) != 0 && errno == EINTR) {
        }
    }
}

// Closes a descriptor that is being dropped; there is no one to tell of a failure.
void closeQuietly(int fd) {
    if (fd >= 0) ::close(fd);
}

}  // namespace

Files::Files(std::string directory) : directory_(std::move(directory)) {}

Files::~Files() {
    closeAll();
}

std::string Files::path(const std::string& name) const {
    if (!name.empty() && name.front() == '/') return name;
    if (directory_.empty()) return name;
    return directory_ + "/" + name;
}

Files::Open& Files::get(int number) {
    const auto it = open_.find(number);
    if (it == open_.end()) raise(ILLEGAL_FUNCTION_CALL);
    return *it->second;
}

namespace {
// Puts a newly opened file under its number, dropping a file that had the number
// before. The new file is opened first, so a failed open changes nothing.
// (A template because the open-file type is private to Files.)
template <class Table, class File>
void install(Table& open, int number, File* file) {
    const auto [it, inserted] = open.try_emplace(number, file);
    if (!inserted) {
        closeQuietly(it->second->fd);
        delete it->second;
        it->second = file;
    }
}
}  // namespace

void Files::openRecordFile(int number, const std::string& name, int recordLength) {
    if (number < 1 || recordLength < 1) raise(ILLEGAL_FUNCTION_CALL);
    const std::string p = path(name);
    int writeErrno = 0;
    // Never through a symbolic link: a link there is refused like any unusable file
    // (and a dangling one does not create its target somewhere else).
    int fd = openRetrying(p, O_RDWR | O_CREAT | O_NOFOLLOW, 0644);
    if (fd < 0 && isReadOnlyRefusal(errno)) {
        writeErrno = errno;
        fd = openRetrying(p, O_RDONLY | O_NOFOLLOW);
        // A missing file that may not be created: the refusal is the error.
        if (fd < 0 && errno == ENOENT) raise(errorFromErrno(writeErrno));
    }
    if (fd < 0) raiseOpenError(errno, p);
    auto* file = new Open;
    file->fd = fd;
    file->recordLength = recordLength;
    file->writeErrno = writeErrno;
    install(open_, number, file);
}

std::string Files::readRecord(int number, long n) {
    Open& file = get(number);
    if (file.text) raise(ILLEGAL_FUNCTION_CALL);
    const long len = file.recordLength;
    const off_t start = recordOffset(n, len);
    std::string record(static_cast<std::size_t>(len), '\0');
    std::size_t got = 0;
    while (got < record.size()) {
        const ssize_t r =
            ::pread(file.fd, record.data() + got, record.size() - got, start + static_cast<off_t>(got));
        if (r < 0) {
            if (errno == EINTR) continue;
            raise(errorFromErrno(errno));
        }
        if (r == 0) break;  // the end of the file: the rest stays zero bytes
        got += static_cast<std::size_t>(r);
    }
    return record;
}

void Files::writeRecord(int number, long n, std::string_view text) {
    Open& file = get(number);
    if (file.text) raise(ILLEGAL_FUNCTION_CALL);
    const long len = file.recordLength;
    const off_t start = recordOffset(n, len);
    if (file.writeErrno != 0) raise(errorFromErrno(file.writeErrno));
    std::string record(text.substr(0, static_cast<std::size_t>(len)));
    record.resize(static_cast<std::size_t>(len), ' ');
    // What the record's bytes were, to put back if only part of the new ones fit.
    struct stat st {};
    if (::fstat(file.fd, &st) != 0) raise(errorFromErrno(errno));
    const std::string old = readRecord(number, n);
    ssize_t w;
    do {
        w = ::pwrite(file.fd, record.data(), record.size(), start);
    } while (w < 0 && errno == EINTR);
    if (w < 0) raise(errorFromErrno(errno));
    // A short write to a file means no more room (a full disk, a file-size limit):
    // writing on would only fail, or raise SIGXFSZ.
    if (static_cast<std::size_t>(w) < record.size()) {
        restoreRecord(file.fd, old, start, static_cast<std::size_t>(w), st.st_size);
        raise(DISK_FULL);
    }
}

void Files::openTextFile(int number, const std::string& name) {
    if (number < 1) raise(ILLEGAL_FUNCTION_CALL);
    const std::string p = path(name);
    // Without waiting: a FIFO opens at once (and is refused below) instead of
    // hanging until a writer comes.
    const int fd = openRetrying(p, O_RDONLY | O_NONBLOCK);
    if (fd < 0) raiseOpenError(errno, p);
    // Only a regular file of a sane size is read; a FIFO, a device or a
    // directory, or anything larger, is refused as access to it would be.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<std::uintmax_t>(st.st_size) > TEXT_FILE_LIMIT) {
        closeQuietly(fd);
        raise(PATH_FILE_ACCESS_ERROR);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    auto* file = new Open;
    file->fd = fd;
    file->text = true;
    install(open_, number, file);
}

std::string Files::readItem(int number) {
    Open& file = get(number);
    if (!file.text) raise(ILLEGAL_FUNCTION_CALL);
    file.buffer.load(file.fd);
    std::optional<Item> item = parseItem(file.buffer.bytes, file.buffer.pos);
    if (!item) raise(INPUT_PAST_END);
    file.buffer.pos = item->next;
    return std::move(item->text);
}

bool Files::atEndOfFile(int number) {
    Open& file = get(number);
    if (!file.text) raise(ILLEGAL_FUNCTION_CALL);
    file.buffer.load(file.fd);
    return atEndOfItems(file.buffer.bytes, file.buffer.pos);
}

void Files::closeFile(int number) {
    const auto it = open_.find(number);
    if (it == open_.end()) return;  // nothing open under that number: nothing to do
    Open* file = it->second;
    if (::close(file->fd) != 0) {
        const int err = errno;
        // Linux releases the descriptor even when close fails, except for a bad
        // descriptor; keep the file for a retry only if it really is still open.
        const bool stillOpen = err != EINTR && err != EIO && ::fcntl(file->fd, F_GETFD) != -1;
        if (!stillOpen) {
            open_.erase(it);
            delete file;
        }
        raise(errorFromErrno(err));
    }
    open_.erase(it);
    delete file;
}

void Files::closeAll() {
    for (auto& [number, file] : open_) {
        closeQuietly(file->fd);
        delete file;
    }
    open_.clear();
}

}  // namespace con
