// Reading the font file: only a regular file, only so much of it, and only so
// much inflated.
#include "window/fontfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>

namespace win {

namespace {

using px::FontError;

// Turns a font path into a checked code page font: the raw bytes are read under a size cap,
// inflated if they start with the gzip signature, and handed to the font parser. Failures travel
// as FontError, and loadFont, the entry point, adds the install advice to them on the way out. The
// open descriptor and the zlib state are released by hand before these errors leave, so a new
// early exit has to do the same.
std::string readLimited(const std::string& path) {
    // O_NONBLOCK keeps the open from waiting for a writer when the path names a FIFO; the S_ISREG
    // check then turns it down.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) throw FontError(std::string("cannot read the font ") + path + ": " + std::strerror(errno));
    struct stat st {};
    std::string out;
    try {
        if (fstat(fd, &st) != 0)
            throw FontError("cannot read the font " + path + ": " + std::strerror(errno));
        if (!S_ISREG(st.st_mode)) throw FontError("the font " + path + " is not a regular file");
        if (static_cast<std::size_t>(st.st_size) > MAX_FONT_FILE)
            throw FontError("the font " + path + " is too large for a console font");
        char buf[16384];
        for (;;) {
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) throw FontError("cannot read the font " + path + ": " + std::strerror(errno));
            if (n == 0) break;
            out.append(buf, static_cast<std::size_t>(n));
            // A file that grows while it is read is cut off here all the same.
            if (out.size() > MAX_FONT_FILE)
                throw FontError("the font " + path + " is too large for a console font");
        }
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::close(fd);
    return out;
}

}  // namespace

std::string gunzip(std::string_view bytes) {
    if (bytes.size() < 2 || static_cast<unsigned char>(bytes[0]) != 0x1f ||
        static_cast<unsigned char>(bytes[1]) != 0x8b)
        return std::string(bytes);
    z_stream z{};
    // 15 is zlib's largest window, and adding 16 makes it expect a gzip wrapper instead of a zlib
    // one.
    if (inflateInit2(&z, 15 + 16) != Z_OK) throw FontError("cannot start decompressing the font");
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    std::string out;
    char buf[16384];
    int rc = Z_OK;
    const auto fail = [&](const char* why) {
        inflateEnd(&z);
        throw FontError(why);
    };
    while (rc != Z_STREAM_END) {
        z.next_out = reinterpret_cast<Bytef*>(buf);
        z.avail_out = sizeof buf;
        rc = inflate(&z, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) fail("the font file is not a valid gzip file");
        out.append(buf, sizeof buf - z.avail_out);
        // Checked after each chunk, so the output passes the limit by at most one 16384-byte
        // buffer before it is given up.
        if (out.size() > MAX_FONT_INFLATED) fail("the font file inflates to more than a console font can be");
        // Input used up with room left in the buffer means zlib has nothing more to give, yet the
        // end of the stream was not seen. When the buffer is full, output may still be pending, so
        // the loop goes round again.
        if (rc == Z_OK && z.avail_in == 0 && z.avail_out != 0) fail("the font file is cut short");
    }
    inflateEnd(&z);
    return out;
}

px::CodePageFont loadFont(const std::string& path) {
    const std::string advice = std::string(". The window needs the VGA font ") + DEFAULT_FONT +
                               " from the package " + FONT_PACKAGE + " (apt install " + FONT_PACKAGE + ").";
    try {
        const std::string packed = readLimited(path);
        // Errors from unpacking and parsing do not know the path, so it is added here; those of
        // readLimited name it already and stay outside this inner try.
        try {
            return px::codePageFont(gunzip(packed));
        } catch (const FontError& e) {
            throw FontError("the font " + path + " cannot be used: " + e.what());
        }
    } catch (const FontError& e) {
        throw FontError(e.what() + advice);
    }
}

}  // namespace win
