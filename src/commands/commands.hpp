#pragma once

#include <span>
#include <string>
#include <string_view>

#include "commands/command_line.hpp"

namespace korvanel::commands {

// True for the verbs `korvanel VERB ...` runs instead of the full-screen program.
bool isCommand(std::string_view verb);

// Runs one verb with its arguments: 0 on success, 1 on a refused or failed run (or, for
// summary, a need that is short), 2 on a usage error. Every message names the verb.
int runCommand(std::string_view verb, std::span<const std::string> args, CommandIo& io);

// The verbs themselves, each in its own file; they throw UsageError, CommandFailure or
// KorvanelError, which runCommand turns into a message and a status.
int exportCommand(std::span<const std::string> args, CommandIo& io);
int importCommand(std::span<const std::string> args, CommandIo& io);
int summaryCommand(std::span<const std::string> args, CommandIo& io);
int archiveCommand(std::span<const std::string> args, CommandIo& io);

}  // namespace korvanel::commands
