#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/commands.hpp"
#include "platform/testing/test_platform.hpp"

namespace korvanel::commandstest {

class StringSink : public commands::TextSink {
 public:
  std::string text;
  void write(std::string_view t) override { text.append(t); }
};

struct RunResult {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs a verb as `korvanel VERB ARGS...` would, with no default directory from the
// launcher unless one is given.
inline RunResult runVerb(std::string_view verb, const std::vector<std::string>& args,
                         std::optional<std::string> defaultDirectory = std::nullopt) {
  StringSink out;
  StringSink err;
  commands::CommandIo io{out, err, std::move(defaultDirectory)};
  RunResult result;
  result.status = commands::runCommand(verb, args, io);
  result.out = out.text;
  result.err = err.text;
  return result;
}

inline bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

}  // namespace korvanel::commandstest
