// Error numbers raised by console, file and launch operations, and their messages.
#pragma once

#include <exception>
#include <string>

namespace con {

inline constexpr int ILLEGAL_FUNCTION_CALL = 5;
inline constexpr int FILE_NOT_FOUND = 53;
inline constexpr int DISK_FULL = 61;
inline constexpr int INPUT_PAST_END = 62;
inline constexpr int BAD_RECORD_NUMBER = 63;
inline constexpr int TOO_MANY_FILES = 67;
inline constexpr int PERMISSION_DENIED = 70;
inline constexpr int DISK_NOT_READY = 71;
inline constexpr int DISK_MEDIA_ERROR = 72;
inline constexpr int PATH_FILE_ACCESS_ERROR = 75;
inline constexpr int PATH_NOT_FOUND = 76;

// "Illegal function call" for 5, and so on; "Unprintable error" for a number not in the table.
const char* errorMessage(int number);

// The error number for a failed system call's errno. missingDirectory tells ENOENT
// for a file whose directory is missing (76) from a missing file (53).
int errorFromErrno(int err, bool missingDirectory = false);

class ConsoleError : public std::exception {
public:
    explicit ConsoleError(int number) : number_(number), text_(errorMessage(number)) {}
    int number() const { return number_; }
    const char* what() const noexcept override { return text_.c_str(); }

private:
    int number_;
    std::string text_;
};

}  // namespace con
