// The output files' primitives (output_primitives.h) on Windows.
//
// An output file is written and closed by the C library, on a descriptor over
// the file's handle (there is no fopencookie): the back end opens, locks and
// empties the file, and after a failed write cuts it back to its whole lines
// through a second handle. The calls that the tests make fail go through the
// seam (windows_calls.h); the open and the lock fail for real in the tests,
// and the writes and the close are the C library's own.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdint>
#include <cstdio>

#include "console/output_primitives.h"
#include "console/whole_lines.h"
#include "console/windows_calls.h"

namespace console {
namespace {

DWORD open_error = 0;  // the system's error code of the last open_exclusive that failed
char reason_text[256];

OpenResult open_failed(HANDLE handle, DWORD error) {
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    open_error = error;
    return OpenResult::failed;
}

// Reads `length` bytes of the file at `offset` through `handle`, whose own
// file position stays where it is.
bool read_at(HANDLE handle, char* bytes, DWORD length, std::uint64_t offset) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD got = 0;
    return ReadFile(handle, bytes, length, &got, &at) && got == length;
}

// Cuts the disk file open on `handle` back to its whole lines (whole_lines.h).
// No write of the C library's can be watched here (there is no fopencookie),
// so the file is read from its end, one block at a time, for its last "\n".
bool cut_to_last_line(HANDLE handle) {
    if (GetFileType(handle) != FILE_TYPE_DISK) return true;  // a device keeps nothing
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(handle, &size)) return false;
    std::uint64_t end = static_cast<std::uint64_t>(size.QuadPart);
    std::uint64_t keep = 0;
    char block[4096];
    while (end > 0 && keep == 0) {
        const std::uint64_t start = end > sizeof block ? end - sizeof block : 0;
        const auto wanted = static_cast<DWORD>(end - start);
        if (!read_at(handle, block, wanted, start)) return false;
        keep = static_cast<std::uint64_t>(
            whole_lines_end(block, wanted, static_cast<std::int64_t>(start), 0));
        end = start;
    }
    if (keep == static_cast<std::uint64_t>(size.QuadPart)) return true;
    return windows::cut_file(handle, keep);
}

}  // namespace

OpenResult open_exclusive(const char* name, std::FILE** file) {
    *file = nullptr;
    // Opened, not emptied yet; shared, so that the lock alone tells a second copy.
    const HANDLE handle =
        CreateFileA(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return open_failed(handle, GetLastError());
    // A device or a pipe is neither locked nor emptied; a file system without
    // locks is written as before, unlocked.
    const bool disk_file = GetFileType(handle) == FILE_TYPE_DISK;
    OVERLAPPED whole{};
    if (disk_file &&
        !LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                    MAXDWORD, &whole) &&
        GetLastError() == ERROR_LOCK_VIOLATION) {
        CloseHandle(handle);
        return OpenResult::in_use;
    }
    if (disk_file && !windows::empty_file(handle)) return open_failed(handle, GetLastError());
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_TEXT);
    if (fd < 0) return open_failed(handle, ERROR_TOO_MANY_OPEN_FILES);
    *file = _fdopen(fd, "w");  // text mode: "\n" is written as CRLF
    if (*file == nullptr) {
        _close(fd);
        open_error = ERROR_NOT_ENOUGH_MEMORY;
        return OpenResult::failed;
    }
    return OpenResult::opened;
}

const char* failure_reason() {
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, open_error, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US),
                                  reason_text, sizeof reason_text, nullptr);
    if (length == 0) {
        length = static_cast<DWORD>(
            std::snprintf(reason_text, sizeof reason_text, "system error %lu", open_error));
    }
    // One line of ASCII: no line end, no final full stop, '?' for any other byte.
    while (length > 0 && (reason_text[length - 1] == '\r' || reason_text[length - 1] == '\n' ||
                          reason_text[length - 1] == ' ' || reason_text[length - 1] == '.'))
        reason_text[--length] = '\0';
    for (DWORD i = 0; i < length; ++i) {
        const auto c = static_cast<unsigned char>(reason_text[i]);
        if (c < 0x20 || c > 0x7E) reason_text[i] = '?';
    }
    return reason_text;
}

bool close_cut_back(std::FILE* f) {
    // A second handle keeps the file and its lock while f closes.
    const HANDLE original = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(f)));
    HANDLE kept = INVALID_HANDLE_VALUE;
    const bool duplicated = DuplicateHandle(GetCurrentProcess(), original, GetCurrentProcess(),
                                            &kept, 0, FALSE, DUPLICATE_SAME_ACCESS) != 0;
    std::fclose(f);
    if (!duplicated) return false;
    const bool cut = cut_to_last_line(kept);
    CloseHandle(kept);
    return cut;
}

}  // namespace console
