// Messages of the error numbers, and the error number a failed system call stands for.
#include "console/errors.h"

#include <cerrno>

namespace con {

const char* errorMessage(int number) {
    switch (number) {
        case ILLEGAL_FUNCTION_CALL:
            return "Illegal function call";
        case FILE_NOT_FOUND:
            return "File not found";
        case DISK_FULL:
            return "Disk full";
        case INPUT_PAST_END:
            return "Input past end of file";
        case BAD_RECORD_NUMBER:
            return "Bad record number";
        case TOO_MANY_FILES:
            return "Too many files";
        case PERMISSION_DENIED:
            return "Permission denied";
        case DISK_NOT_READY:
            return "Disk not ready";
        case DISK_MEDIA_ERROR:
            return "Disk-media error";
        case PATH_FILE_ACCESS_ERROR:
            return "Path/File access error";
        case PATH_NOT_FOUND:
            return "Path not found";
        default:
            return "Unprintable error";
    }
}

int errorFromErrno(int err, bool missingDirectory) {
    switch (err) {
        case ENOENT:
            return missingDirectory ? PATH_NOT_FOUND : FILE_NOT_FOUND;
        case ENOTDIR:
            return PATH_NOT_FOUND;
        case EACCES:
        case EPERM:
            return PATH_FILE_ACCESS_ERROR;
        // A write-protected medium is the one case the user can do something about.
        case EROFS:
            return PERMISSION_DENIED;
        case ENOSPC:
#ifdef EDQUOT
        case EDQUOT:
#endif
            return DISK_FULL;
        case EMFILE:
        case ENFILE:
            return TOO_MANY_FILES;
        case EIO:
            return DISK_MEDIA_ERROR;
            // A drive or medium that is absent or has gone away: worth a retry.
#ifdef ENOMEDIUM
        case ENOMEDIUM:
#endif
        case ENODEV:
        case ENXIO:
        case ETIMEDOUT:
#ifdef EHOSTDOWN
        case EHOSTDOWN:
#endif
#ifdef ESTALE
        case ESTALE:
#endif
            return DISK_NOT_READY;
        default:
            return PATH_FILE_ACCESS_ERROR;
    }
}

}  // namespace con
