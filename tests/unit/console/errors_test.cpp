// Error numbers: their messages, and the number each failed system call stands for.
#include "console/errors.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace {

// Pins two tables, the message for each error number and the error number for each errno value. A
// ConsoleError is made from a number alone and takes its text from the same messages.
// errorFromErrno also gets a flag for a missing directory, because ENOENT by itself does not tell
// whether the file or its directory is absent.
TEST(ErrorMessage, EveryNumberOfTheTableHasItsMessageAndOthersAreUnprintable) {
    const std::pair<int, std::string> table[] = {
        {5, "Illegal function call"},   {53, "File not found"},     {61, "Disk full"},
        {62, "Input past end of file"}, {63, "Bad record number"},  {67, "Too many files"},
        {70, "Permission denied"},      {71, "Disk not ready"},     {72, "Disk-media error"},
        {75, "Path/File access error"}, {76, "Path not found"},     {0, "Unprintable error"},
        {52, "Unprintable error"},      {-71, "Unprintable error"}, {255, "Unprintable error"},
    };
    for (const auto& [number, message] : table) {
        EXPECT_EQ(con::errorMessage(number), message) << number;
        const con::ConsoleError error(number);
        EXPECT_EQ(error.number(), number);
        EXPECT_EQ(error.what(), message) << number;
    }
}

TEST(ErrorFromErrno, MapsEachFailureToTheNumberTheProgramsKnow) {
    struct Case {
        int err;
        bool missingDirectory;
        int number;
    };
    // The flag turns ENOENT from 53 into 76 but leaves EIO at 72, so it matters only where the
    // errno is ambiguous. The 75 for EINVAL, EISDIR, EFBIG and even 0 shows the number given to
    // failures without one of their own.
    const Case cases[] = {
        {ENOENT, false, 53}, {ENOENT, true, 76},  {ENOTDIR, false, 76},   {EACCES, false, 75},
        {EPERM, false, 75},  {EROFS, false, 70},  {ENOSPC, false, 61},    {EDQUOT, false, 61},
        {EMFILE, false, 67}, {ENFILE, false, 67}, {EIO, false, 72},       {ENOMEDIUM, false, 71},
        {ENODEV, false, 71}, {ENXIO, false, 71},  {ETIMEDOUT, false, 71}, {EHOSTDOWN, false, 71},
        {ESTALE, false, 71}, {EINVAL, false, 75}, {EISDIR, false, 75},    {EFBIG, false, 75},
        {0, false, 75},      {EIO, true, 72},
    };
    for (const Case& c : cases)
        EXPECT_EQ(con::errorFromErrno(c.err, c.missingDirectory), c.number) << "errno " << c.err;
}

}  // namespace
