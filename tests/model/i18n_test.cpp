/*
 * Checks two separate helpers for translated texts: Fill, which puts arguments into the numbered
 * places of a text, and the functions that turn keys and names into a Language. Places are
 * numbered so that a translation can change the order of the arguments.
 */
#include "model/i18n.h"

#include <gtest/gtest.h>

namespace kora {
namespace {

// An inserted argument is not searched for places again: with %2 given for %1, the result keeps
// that %2 although a second argument exists.
TEST(FillTest, PlacesEachArgument) {
  struct Case {
    const char* name;
    const char* text;
    std::initializer_list<std::string_view> arguments;
    const char* filled;
  } cases[] = {
      {"in order", "[%1] Can't Save File!", {"/tmp/a.kor"}, "[/tmp/a.kor] Can't Save File!"},
      {"reordered", "%2쪽 중 %1쪽", {"1", "3"}, "3쪽 중 1쪽"},
      {"an argument holding a place stays as it is", "%1 and %2", {"%2", "x"}, "%2 and x"},
      {"a place without an argument stays", "%1 %3", {"a"}, "a %3"},
      {"a percent sign that is no place", "Rate(%) : %1", {"50"}, "Rate(%) : 50"},
      {"a place at the end", "100%", {"x"}, "100%"},
  };
  for (const Case& c : cases) EXPECT_EQ(Fill(c.text, c.arguments), c.filled) << c.name;
}

// Keys must survive a round trip and match exactly, while names may carry a region or charset, as
// in ko_KR.UTF-8. A mere prefix such as kor is refused.
TEST(LanguageNameTest, ReadsTheKeysAndTheUsersNames) {
  for (Language language : {Language::System, Language::English, Language::Korean}) {
    EXPECT_EQ(LanguageFromKey(LanguageKey(language)), language);
  }
  EXPECT_EQ(LanguageFromKey("korean"), std::nullopt);  // the settings file's keys are exact
  struct Case {
    const char* name;
    std::optional<Language> language;
  } cases[] = {
      {"ko", Language::Korean},     {"ko_KR.UTF-8", Language::Korean},
      {"Korean", Language::Korean}, {"한국어", Language::Korean},
      {"en", Language::English},    {"en-US", Language::English},
      {"C", Language::English},     {"System", Language::System},
      {"de", std::nullopt},         {"", std::nullopt},
      {"kor", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(LanguageFromName(c.name), c.language) << c.name;
}

}  // namespace
}  // namespace kora
