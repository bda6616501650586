#pragma once
// What the programs need from the operating system that differs between POSIX and Windows:
// how argv[0] names the program, and how wide the terminal is.
#include <string_view>

namespace support {

// The last component of a path as the platform's os.path.basename takes it: after the last
// '/' on POSIX; after the last '\', '/' or drive colon on Windows ("C:Tamsin.exe" ->
// "Tamsin.exe"), the extension kept. Empty when the path ends in a separator.
std::string_view path_file_name(std::string_view path);

// The width in columns of the terminal (POSIX) or console window (Windows) that standard output
// is shown in, as os.get_terminal_size(1) reads it; 0 when standard output is none.
int console_columns();

}  // namespace support
