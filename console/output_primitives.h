// The primitives that each platform's back end provides under the programs'
// output files, and on which output_file.cpp builds what the programs call
// (console.h). Every file-writing program writes one text file in the current
// folder.
#pragma once

#include <cstdio>

namespace console {

// How an attempt to open an output file ended.
enum class OpenResult { opened, in_use, failed };

// Opens `name` for writing in text mode, created if need be; a regular file it
// then locks, exclusively and without waiting (the advisory lock held until
// the file is closed), and only then empties, as mode "w" would. `in_use`:
// another process holds the lock, the file is left as it was. `failed`: see
// `failure_reason`. A device or a pipe is neither locked nor emptied.
OpenResult open_exclusive(const char* name, std::FILE** file);

// The system's reason, in ASCII, why the last `open_exclusive` failed.
const char* failure_reason();

// After a failed write: closes `f`, which `open_exclusive` opened, cutting its
// file back to its whole lines (whole_lines.h; a regular file only, still
// under the lock). Returns false when it could not be cut.
bool close_cut_back(std::FILE* f);

}  // namespace console
