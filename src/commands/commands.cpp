/*
 * Dispatches a command-line verb to its function and turns whatever the verb throws into a message
 * and an exit status. Both isCommand and runCommand search the same table, so a verb added there
 * is recognised and runnable at once. A verb's own return value is passed through unchanged.
 */
#include "commands/commands.hpp"

#include <array>
#include <exception>

#include "platform/error.hpp"

namespace korvanel::commands {

namespace {

using Verb = int (*)(std::span<const std::string>, CommandIo&);

struct VerbEntry {
  std::string_view name;
  Verb run;
};

constexpr std::array<VerbEntry, 4> kVerbs = {{
    {"export", exportCommand},
    {"import", importCommand},
    {"summary", summaryCommand},
    {"archive", archiveCommand},
}};

void say(CommandIo& io, std::string_view verb, std::string_view message) {
  io.err.write("korvanel " + std::string(verb) + ": " + std::string(message) + "\n");
}

}  // namespace

bool isCommand(std::string_view verb) {
  for (const VerbEntry& entry : kVerbs) {
    if (entry.name == verb) return true;
  }
  return false;
}

int runCommand(std::string_view verb, std::span<const std::string> args, CommandIo& io) {
  for (const VerbEntry& entry : kVerbs) {
    if (entry.name != verb) continue;
    try {
      return entry.run(args, io);
    } catch (const UsageError& e) {
      say(io, verb, e.what());
      io.err.write("Try 'korvanel " + std::string(verb) + " --help' for more information.\n");
      return 2;
    } catch (const CommandFailure& e) {
      say(io, verb, e.what());
    } catch (const KorvanelError& e) {
      say(io, verb, fileErrorText(e));
    } catch (const std::exception& e) {
      // The more specific handlers must stand before this one, since usage errors and command
      // failures are std::exception too. The handlers that do not return fall to status 1 below.
      say(io, verb, e.what());
    }
    return 1;
  }
  say(io, verb, "no such command");
  return 2;
}

}  // namespace korvanel::commands
