/*
 * Checks environmentLocaleIsUtf8() against combinations of LC_ALL, LC_CTYPE and LANG. Each case
 * sets its variables through a scoped guard, compares the answer, and confirms that the process's
 * own locale is unchanged.
 */
#include "platform/locale_encoding.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace korvanel {
namespace {

// Sets the locale variables for one case and puts the old ones back.
class LocaleVariables {
 public:
  LocaleVariables(const char* all, const char* ctype, const char* lang) {
    for (const char* name : kNames) {
      const char* value = std::getenv(name);
      // Copied, because a later setenv may invalidate getenv's pointer; nullopt keeps an unset
      // variable distinct from an empty one.
      saved_.push_back(value != nullptr ? std::optional<std::string>(value) : std::nullopt);
    }
    set("LC_ALL", all);
    set("LC_CTYPE", ctype);
    set("LANG", lang);
  }
  ~LocaleVariables() {
    // Index i pairs each saved value with its name, so saved_ must keep the order of kNames.
    for (std::size_t i = 0; i < saved_.size(); ++i)
      set(kNames[i], saved_[i] ? saved_[i]->c_str() : nullptr);
  }

 private:
  static constexpr const char* kNames[] = {"LC_ALL", "LC_CTYPE", "LANG"};
  // A null value removes the variable; the 1 makes setenv overwrite an existing one.
  static void set(const char* name, const char* value) {
    if (value != nullptr)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  std::vector<std::optional<std::string>> saved_;
};

TEST(LocaleEncoding, TheEnvironmentsCharacterTypeDecides) {
  struct Case {
    const char* all;
    const char* ctype;
    const char* lang;
    bool utf8;
  };
  const Case cases[] = {
      {nullptr, nullptr, nullptr, false},  // no variables: the C locale
      {"C.UTF-8", nullptr, nullptr, true},
      {nullptr, nullptr, "C.UTF-8", true},
      {nullptr, "C.UTF-8", "C", true},     // the character type counts
      {"C", "C.UTF-8", "C.UTF-8", false},  // LC_ALL above all
      {"POSIX", nullptr, nullptr, false},
      {"xx_NOWHERE.UTF-8", nullptr, nullptr, false},  // a locale the system lacks
  };
  // A null argument only queries; the string copy outlives later setlocale calls, which may reuse
  // the returned storage.
  const std::string before = std::setlocale(LC_CTYPE, nullptr);
  for (const Case& c : cases) {
    // Null becomes "-", so the fourth case is traced as "- C.UTF-8 C".
    SCOPED_TRACE(std::string(c.all ? c.all : "-") + " " + (c.ctype ? c.ctype : "-") + " " +
                 (c.lang ? c.lang : "-"));
    LocaleVariables variables(c.all, c.ctype, c.lang);
    EXPECT_EQ(environmentLocaleIsUtf8(), c.utf8);
    EXPECT_EQ(std::setlocale(LC_CTYPE, nullptr), before) << "the program's locale is kept";
  }
}

}  // namespace
}  // namespace korvanel
