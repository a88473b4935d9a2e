// Numbered files on real files in a fresh directory: record files (created when
// missing, zeros past the end, padding and cutting, offsets, bad record numbers,
// files that may only be read), text files read item by item, and file numbers.
#include "console/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "console/errors.h"
#include "tests/support/fake_platform.h"
#include "tests/support/scratchdir.h"

namespace {

using namespace std::string_literals;

// The error number that body raises, or 0 when it raises none.
int errorOf(const std::function<void()>& body) {
    // Only ConsoleError is turned into a number. An exception of another type leaves this function
    // and fails the test that called it.
    try {
        body();
    } catch (const con::ConsoleError& e) {
        return e.number();
    }
    return 0;
}

// The order of the members matters: files takes the path of dir, and it is destroyed first, so its
// descriptors are closed before dir goes.
struct FilesTest : ::testing::Test {
    support::ScratchDir dir;
    con::Files files{dir.path()};
};

TEST_F(FilesTest, AMissingRecordFileIsCreatedEmptyAndReadsAsZeroBytes) {
    files.openRecordFile(2, "bigmove.dat", 4);
    ASSERT_TRUE(dir.exists("bigmove.dat"));
    EXPECT_EQ(std::filesystem::file_size(dir.file("bigmove.dat")), 0u);
    EXPECT_EQ(files.readRecord(2, 1), std::string(4, '\0'));
    // Record 9 would start at offset 32 of an empty file; distance past the end makes no
    // difference to the result.
    EXPECT_EQ(files.readRecord(2, 9), std::string(4, '\0'));
    EXPECT_EQ(std::filesystem::file_size(dir.file("bigmove.dat")), 0u) << "reading does not grow the file";
}

TEST_F(FilesTest, WritesCutOrPadTheTextToTheRecordLength) {
    struct Case {
        std::string text, stored;
    };
    // Short texts are filled up with blanks and long ones cut. The last case needs the s suffix,
    // since a plain literal would end at its zero byte; it shows that such a byte is stored like
    // any other.
    const Case cases[] = {
        {"59:59", "59:59"}, {"ab", "ab   "}, {"", "     "}, {"1234567", "12345"}, {"\0\x01"s, "\0\x01   "s},
    };
    for (const Case& c : cases) {
        files.openRecordFile(3, "bigclock.dat", 5);
        files.writeRecord(3, 1, c.text);
        // Read back through the open file here, and from the directory after closing below. The
        // file stays from one case to the next, so a text that was not padded would leave bytes of
        // the case before it.
        EXPECT_EQ(files.readRecord(3, 1), c.stored) << c.text;
        files.closeFile(3);
        EXPECT_EQ(dir.read("bigclock.dat"), c.stored) << c.text;
    }
}

TEST_F(FilesTest, RecordNStartsAtNMinusOneTimesTheLengthAndOtherBytesAreKept) {
    dir.write("r.dat", "0123456789");
    files.openRecordFile(2, "r.dat", 4);
    EXPECT_EQ(files.readRecord(2, 1), "0123");
    EXPECT_EQ(files.readRecord(2, 2), "4567");
    EXPECT_EQ(files.readRecord(2, 3), "89\0\0"s) << "the part past the end reads as zeros";
    // Record 2 covers offsets 4 to 7, so the padding blanks replace 6 and 7, while 8 and 9 after
    // it stay.
    files.writeRecord(2, 2, "ab");
    EXPECT_EQ(dir.read("r.dat"), "0123ab  89");
    // Record 4 starts at 3 * 4 = 12, but the file ends at 10, which leaves a gap of two bytes.
    files.writeRecord(2, 4, "wxyz");
    EXPECT_EQ(dir.read("r.dat"), "0123ab  89\0\0wxyz"s) << "the file grows, the gap reads as zeros";
}

TEST_F(FilesTest, ARecordNumberBelowOneIsABadRecordNumberAndChangesNothing) {
    dir.write("r.dat", "abcd");
    files.openRecordFile(2, "r.dat", 4);
    for (long n : {0L, -1L, -100000L}) {
        EXPECT_EQ(errorOf([&] { files.readRecord(2, n); }), con::BAD_RECORD_NUMBER) << n;
        EXPECT_EQ(errorOf([&] { files.writeRecord(2, n, "zz"); }), con::BAD_RECORD_NUMBER) << n;
    }
    // Four times the largest long does not fit into 64 bits. The number must be refused rather
    // than let the offset wrap round to some other place in the file.
    EXPECT_EQ(errorOf([&] { files.readRecord(2, std::numeric_limits<long>::max()); }),
              con::BAD_RECORD_NUMBER);
    EXPECT_EQ(dir.read("r.dat"), "abcd");
}

// Makes a file one that may only be read, even for root: immutable when running as
// root (if the file system allows it), without write permission otherwise.
class ReadOnly {
public:
    // Permission bits do not stop root from writing, so root needs the immutable flag instead.
    // Whether either way worked is kept in made_, which the caller has to ask before relying on
    // it.
    explicit ReadOnly(const std::string& path) : path_(path) {
        if (geteuid() != 0) {
            made_ = chmod(path.c_str(), 0444) == 0;
            return;
        }
        made_ = setImmutable(true);
    }
    // An immutable file cannot be deleted, so the flag has to go before the directory is cleaned
    // up. The mode set by chmod can stay, because deleting a file depends on the permissions of
    // its directory.
    ~ReadOnly() {
        if (made_ && geteuid() == 0) setImmutable(false);
    }
    bool made() const { return made_; }

private:
    bool setImmutable(bool on) {
        const int fd = open(path_.c_str(), O_RDONLY);
        if (fd < 0) return false;
        int flags = 0;
        bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        // Changes one bit of the flags just read, so that the other attributes of the file are
        // kept. If the reading failed, nothing is written back.
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        ok = ok && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        close(fd);
        return ok;
    }
    std::string path_;
    bool made_ = false;
};

TEST_F(FilesTest, AFileThatMayOnlyBeReadIsOpenedAndReadButEveryWriteFails) {
    dir.write("bigmove.dat", "\x0f\x27  rest");
    // Comes after the file is written and before it is opened, so that the open itself already
    // meets a file it may not write to. As a local of the test it is destroyed before the
    // fixture's directory.
    const ReadOnly readOnly(dir.file("bigmove.dat"));
    if (!readOnly.made())
        GTEST_SKIP() << "no way to make a read-only file here; the fault-injection tests cover the case";
    // Opening must succeed although writing is impossible; the error is raised only by the writes
    // below.
    files.openRecordFile(2, "bigmove.dat", 4);
    EXPECT_EQ(files.readRecord(2, 1), "\x0f\x27  ");
    EXPECT_EQ(files.readRecord(2, 2), "rest");
    EXPECT_EQ(errorOf([&] { files.writeRecord(2, 1, "\x39"); }), con::PATH_FILE_ACCESS_ERROR);
    EXPECT_EQ(errorOf([&] { files.writeRecord(2, 1, "\x39"); }), con::PATH_FILE_ACCESS_ERROR) << "and again";
    EXPECT_EQ(files.readRecord(2, 1), "\x0f\x27  ") << "the file is still usable for reading";
    EXPECT_EQ(dir.read("bigmove.dat"), "\x0f\x27  rest");
}

TEST_F(FilesTest, AWriteCutShortIsADiskFull) {
    files.openRecordFile(2, "r.dat", 4);
    // A file size limit lets the write put only 2 of the 4 bytes of record 2. The
    // limit is set in a child process, which exits with the error number.
    const auto writeUnderLimit = [&] {
        // By default this signal ends the process. Ignored, it lets the write come back short or
        // fail, which is the result under test.
        signal(SIGXFSZ, SIG_IGN);
        // Record 2 starts at offset 4, so a limit of 6 leaves room for offsets 4 and 5 only.
        const rlimit limit{6, 6};
        setrlimit(RLIMIT_FSIZE, &limit);
        // _exit leaves at once, without exit handlers, and the error number fits into the eight
        // bits of an exit status.
        _exit(errorOf([&] { files.writeRecord(2, 2, "abcd"); }));
    };
    EXPECT_EXIT(writeUnderLimit(), ::testing::ExitedWithCode(con::DISK_FULL), "");
}

// Whole or not at all: a write cut short by a file-size limit leaves the file as
// it was, byte for byte and in length, and is still a disk full.
TEST_F(FilesTest, AWriteCutShortLeavesTheFileAsItWas) {
    struct Case {
        const char* what;
        std::string before;
        long record;
        rlim_t limit;  // bytes the file may reach
    };
    // In each case some of the four bytes fit below the limit. Left as it is, such a write would
    // change the first byte in case one, change the start and grow the file from 2 bytes to 3 in
    // case two, and grow it from 4 to 6 in case three.
    const Case cases[] = {
        {"record 1 of a longer file", "\x0f\x27  rest"s, 1, 1},
        {"record 1 of a shorter file", "ab", 1, 3},
        {"a record past the end", "\x0f\x27  ", 2, 6},
    };
    for (const Case& c : cases) {
        dir.write("r.dat", c.before);
        files.openRecordFile(2, "r.dat", 4);
        const auto writeUnderLimit = [&] {
            signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{c.limit, c.limit};
            setrlimit(RLIMIT_FSIZE, &limit);
            _exit(errorOf([&] { files.writeRecord(2, c.record, "\x01\x00"s); }));
        };
        EXPECT_EXIT(writeUnderLimit(), ::testing::ExitedWithCode(con::DISK_FULL), "") << c.what;
        // The child worked on the same file on disk, so its result can be read here after it has
        // ended.
        EXPECT_EQ(dir.read("r.dat"), c.before) << c.what;
        files.closeFile(2);
    }
}

// A record file is never opened through a symbolic link, whether it leads to a
// file or nowhere: the link is refused, and nothing is created where it points.
TEST_F(FilesTest, ARecordFileThatIsASymbolicLinkIsRefused) {
    dir.write("elsewhere.dat", "\x0f\x27  ");
    // The targets are relative, so they are looked up in the directory of the links. The first
    // exists and the second does not.
    ASSERT_EQ(symlink("elsewhere.dat", dir.file("bigmove.dat").c_str()), 0);
    ASSERT_EQ(symlink("missing.dat", dir.file("bigclock.dat").c_str()), 0);
    EXPECT_EQ(errorOf([&] { files.openRecordFile(2, "bigmove.dat", 4); }), con::PATH_FILE_ACCESS_ERROR);
    EXPECT_EQ(errorOf([&] { files.openRecordFile(3, "bigclock.dat", 5); }), con::PATH_FILE_ACCESS_ERROR);
    // Opening for creation through a dangling link would normally create its target, so a refusal
    // has to leave this name absent.
    EXPECT_FALSE(dir.exists("missing.dat"));
    EXPECT_EQ(dir.read("elsewhere.dat"), "\x0f\x27  ");
}

TEST_F(FilesTest, TextFilesAreReadItemByItemUntilTheEnd) {
    // One text for several rules: leading blanks are dropped, a comma or a line end closes an
    // item, quotes keep a comma inside it, and byte 1A ends the file whatever follows. The literal
    // is split after \x1a because the a of "after" is a hex digit and would join the escape.
    dir.write("bigclr1.dat",
              "  first\r\nsecond,third\r\n\"quoted, too\"\r\n\x1a"
              "after the end");
    files.openTextFile(1, "bigclr1.dat");
    EXPECT_FALSE(files.atEndOfFile(1));
    EXPECT_EQ(files.readItem(1), "first");
    EXPECT_EQ(files.readItem(1), "second");
    EXPECT_EQ(files.readItem(1), "third");
    EXPECT_FALSE(files.atEndOfFile(1));
    EXPECT_EQ(files.readItem(1), "quoted, too");
    // True as soon as no item is left before the 1A byte, without a failed read first.
    EXPECT_TRUE(files.atEndOfFile(1));
    EXPECT_EQ(errorOf([&] { files.readItem(1); }), con::INPUT_PAST_END);
    EXPECT_EQ(errorOf([&] { files.readItem(1); }), con::INPUT_PAST_END) << "and again";
    EXPECT_TRUE(files.atEndOfFile(1));
}

TEST_F(FilesTest, ReadingPastTheEndFailsOnEmptyAndBlankFiles) {
    // Nothing at all, blanks only, and text that stands after the end mark: none of them holds an
    // item.
    for (const std::string bytes : {"", "   ",
                                    "\x1a"
                                    "text"}) {
        dir.write("t.dat", bytes);
        files.openTextFile(1, "t.dat");
        EXPECT_EQ(errorOf([&] { files.readItem(1); }), con::INPUT_PAST_END) << bytes;
        files.closeFile(1);
    }
}

TEST_F(FilesTest, OpeningFailuresRaiseTheirNumbers) {
    // Gives the cases a directory that exists and, with the next line, a plain file in the place
    // of one.
    ASSERT_EQ(mkdir(dir.file("sub").c_str(), 0755), 0);
    dir.write("plain", "x");
    struct Case {
        const char* what;
        std::function<void()> open;
        int number;
    };
    // What separates the first numbers is the directory: sub/x.dat lacks only the file and gives
    // FILE_NOT_FOUND, while nodir/x.dat gives PATH_NOT_FOUND. A plain file used as a directory
    // counts as a missing path too. A record file that is merely missing is not among the
    // failures, because opening creates it.
    const Case cases[] = {
        {"missing text file", [&] { files.openTextFile(1, "bigclr9.dat"); }, con::FILE_NOT_FOUND},
        {"missing text file in a directory that exists", [&] { files.openTextFile(1, "sub/x.dat"); },
         con::FILE_NOT_FOUND},
        {"text file in a missing directory", [&] { files.openTextFile(1, "nodir/x.dat"); },
         con::PATH_NOT_FOUND},
        {"record file in a missing directory", [&] { files.openRecordFile(2, "nodir/x.dat", 4); },
         con::PATH_NOT_FOUND},
        {"record file below a plain file", [&] { files.openRecordFile(2, "plain/x.dat", 4); },
         con::PATH_NOT_FOUND},
        {"a directory as a record file", [&] { files.openRecordFile(2, "sub", 4); },
         con::PATH_FILE_ACCESS_ERROR},
        {"record length 0", [&] { files.openRecordFile(2, "r.dat", 0); }, con::ILLEGAL_FUNCTION_CALL},
        {"file number 0", [&] { files.openTextFile(0, "plain"); }, con::ILLEGAL_FUNCTION_CALL},
    };
    for (const Case& c : cases) EXPECT_EQ(errorOf(c.open), c.number) << c.what;
    // The length of 0 was refused before the file could be created.
    EXPECT_FALSE(dir.exists("r.dat"));
}

// A text file is read only when it is a regular file of at most TEXT_FILE_LIMIT
// bytes: a FIFO (which would wait for a writer), a device that never ends, a
// directory, and a huge or sparse file are refused at the open, as access to
// them would be, without waiting and without reading them into memory.
TEST_F(FilesTest, OnlyRegularTextFilesOfASaneSizeAreRead) {
    ASSERT_EQ(mkfifo(dir.file("fifo.dat").c_str(), 0644), 0);
    ASSERT_EQ(symlink("/dev/zero", dir.file("zero.dat").c_str()), 0);
    ASSERT_EQ(mkdir(dir.file("dir.dat").c_str(), 0755), 0);
    dir.write("over.dat", std::string(con::TEXT_FILE_LIMIT + 1, 'x'));
    {
        const int fd = ::open(dir.file("sparse.dat").c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(ftruncate(fd, off_t{4} << 30), 0);  // 4 GiB of nothing
        ::close(fd);
    }
    for (const char* name : {"fifo.dat", "zero.dat", "dir.dat", "over.dat", "sparse.dat"}) {
        EXPECT_EQ(errorOf([&] { files.openTextFile(1, name); }), con::PATH_FILE_ACCESS_ERROR) << name;
        EXPECT_EQ(errorOf([&] { files.closeFile(1); }), 0) << name << ": left open";
    }
    // At the limit, and through a link to a regular file, it is read as usual.
    dir.write("full.dat", std::string(con::TEXT_FILE_LIMIT - 2, 'y') + "\r\n");
    ASSERT_EQ(symlink("full.dat", dir.file("link.dat").c_str()), 0);
    for (const char* name : {"full.dat", "link.dat"}) {
        ASSERT_EQ(errorOf([&] { files.openTextFile(1, name); }), 0) << name;
        EXPECT_EQ(files.readItem(1), std::string(con::TEXT_FILE_LIMIT - 2, 'y')) << name;
        EXPECT_TRUE(files.atEndOfFile(1)) << name;
        files.closeFile(1);
    }
}

// A text file that grows past the limit after it was opened fails its read.
TEST_F(FilesTest, ATextFileGrownPastTheLimitFailsItsRead) {
    dir.write("grow.dat", "a\r\n");
    files.openTextFile(1, "grow.dat");
    dir.write("grow.dat", std::string(con::TEXT_FILE_LIMIT + 100, 'z'));
    EXPECT_EQ(errorOf([&] { files.readItem(1); }), con::PATH_FILE_ACCESS_ERROR);
}

TEST_F(FilesTest, ANumberThatIsNotOpenOrOfTheOtherKindIsAnIllegalFunctionCall) {
    dir.write("t.dat", "a\r\n");
    files.openTextFile(1, "t.dat");
    files.openRecordFile(2, "r.dat", 4);
    // The first four calls use number 7, which is not open. The others use an open number for the
    // other kind of file: records on text file 1, items on record file 2.
    const std::function<void()> misuses[] = {
        [&] { files.readRecord(7, 1); }, [&] { files.writeRecord(7, 1, "x"); },
        [&] { files.readItem(7); },      [&] { files.atEndOfFile(7); },
        [&] { files.readRecord(1, 1); }, [&] { files.writeRecord(1, 1, "x"); },
        [&] { files.readItem(2); },      [&] { files.atEndOfFile(2); },
    };
    for (const auto& misuse : misuses) EXPECT_EQ(errorOf(misuse), con::ILLEGAL_FUNCTION_CALL);
    EXPECT_EQ(errorOf([&] { files.closeFile(7); }), 0) << "closing a file that is not open does nothing";
    // The attempt to write a record to the text file has left its bytes alone.
    EXPECT_EQ(dir.read("t.dat"), "a\r\n");
}

TEST_F(FilesTest, ClosedFilesAreGoneAndANumberCanBeOpenedAgain) {
    dir.write("a.dat", "from a\r\n");
    dir.write("b.dat", "from b\r\n");
    files.openTextFile(1, "a.dat");
    EXPECT_EQ(files.readItem(1), "from a");
    files.openTextFile(1, "b.dat");  // replaces the file under number 1, read from its start
    EXPECT_EQ(files.readItem(1), "from b");
    files.closeFile(1);
    EXPECT_EQ(errorOf([&] { files.readItem(1); }), con::ILLEGAL_FUNCTION_CALL);
    EXPECT_EQ(errorOf([&] { files.closeFile(1); }), 0);

    files.openTextFile(1, "a.dat");
    files.openRecordFile(2, "r.dat", 4);
    // One file of each kind is open, so both have to be unusable afterwards.
    files.closeAll();
    EXPECT_EQ(errorOf([&] { files.atEndOfFile(1); }), con::ILLEGAL_FUNCTION_CALL);
    EXPECT_EQ(errorOf([&] { files.readRecord(2, 1); }), con::ILLEGAL_FUNCTION_CALL);
}

TEST_F(FilesTest, FileNumbersAreIndependentAndAnyPositiveNumberWorks) {
    dir.write("t.dat", "one\r\ntwo\r\n");
    files.openTextFile(1, "t.dat");
    // A large number works like a small one, and the same file can be open under two numbers at
    // once.
    files.openTextFile(40000, "t.dat");
    EXPECT_EQ(files.readItem(1), "one");
    EXPECT_EQ(files.readItem(1), "two");
    EXPECT_EQ(files.readItem(40000), "one") << "each open file has its own position";
}

TEST_F(FilesTest, ClosingAllReleasesEveryDescriptor) {
    const auto openDescriptors = [] {
        // The iterator holds a descriptor of its own, which is counted each time. It cancels out
        // because only differences from the first count are compared.
        return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {});
    };
    dir.write("t.dat", "x");
    const auto before = openDescriptors();
    {
        con::Files more(dir.path());
        more.openTextFile(1, "t.dat");
        more.openRecordFile(2, "r.dat", 4);
        more.openRecordFile(2, "s.dat", 4);  // the file it replaces is closed
        // Three files were opened but only two remain, since the second open under number 2 closed
        // the first.
        EXPECT_EQ(openDescriptors(), before + 2);
        more.closeAll();
        EXPECT_EQ(openDescriptors(), before);
        // Shows that the object can be used again after closeAll, and leaves a file open for the
        // destructor at the end of the block.
        more.openTextFile(3, "t.dat");
    }
    EXPECT_EQ(openDescriptors(), before) << "the destructor closes what is still open";
}

}  // namespace
