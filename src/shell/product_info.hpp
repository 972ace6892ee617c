#pragma once

#include <string>

namespace korvanel {

struct ProgramState;

// Item 7 of the main menu: what the program is, its version, where its files are and
// how to get help. Waits for a key and returns; no other program is ever run.
void showProductInfo(ProgramState& state);

// Where the companion files were installed: the share directory at `shareFromProgram`
// (a path relative to the running program's own directory, "../../share/korvanel" from
// libexec/korvanel) when it is there, since the install may have been moved or packaged
// under another prefix; otherwise the directory fixed when the program was built.
std::string installedFilesDirectory(const std::string& executablePath,
                                    const std::string& shareFromProgram,
                                    const std::string& builtInDirectory);

}  // namespace korvanel
