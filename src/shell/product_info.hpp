#pragma once

#include <string>
#include <string_view>

namespace korvanel {

struct ProgramState;

// Item 7 of the main menu: what the program is, its version, where its files are and
// how to get help. Waits for a key and returns; no other program is ever run.
void showProductInfo(ProgramState& state);

// A path fitted into `width` cells as CP437: a path too long keeps its end, which names
// the directory, behind "...".
std::string fitPath(std::string_view utf8Path, int width);

// Where the companion files were installed: the share directory at `shareFromProgram`
// (a path relative to the running program's own directory, "../../share/korvanel" from
// libexec/korvanel) when it is there, since the install may have been moved or packaged
// under another prefix; otherwise the directory fixed when the program was built.
std::string installedFilesDirectory(const std::string& executablePath,
                                    const std::string& shareFromProgram,
                                    const std::string& builtInDirectory);

}  // namespace korvanel
