#pragma once
// Writing a whole file as Python's open(path, "wb").write(data) does, with its errors.
#include <filesystem>
#include <string_view>

namespace support {

// Creates or replaces `path` (mode 0666 less the umask) and writes `bytes`; the name reaches the
// file system exactly as given, nothing in it is expanded. Opening, each write and closing are
// checked: a failure is Python's OSError for its errno naming the path (throw_os_error), e.g.
// "[Errno 28] No space left on device: 'mnt/f.png'". What was written before a failure stays.
void write_file(const std::filesystem::path& path, std::string_view bytes);

}  // namespace support
