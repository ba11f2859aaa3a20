// Where Help / Manual finds the manual: beside the program, in the editor's
// language, or in English when that language has none.
#include "app/manual.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace kora {
namespace {

TEST(ManualTest, ThePageBesideTheProgramInTheLanguageOrInEnglish) {
  struct Case {
    const char* name;
    std::vector<const char*> languages;  // the folders the tree holds
    Language language;
    const char* page;  // expected under the tree; empty: the tree has none
  } const cases[] = {
      {"Korean", {"en", "ko"}, Language::Korean, "ko/index.html"},
      {"English", {"en", "ko"}, Language::English, "en/index.html"},
      {"KoreanMissing", {"en"}, Language::Korean, "en/index.html"},
      {"OnlyKorean", {"ko"}, Language::English, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir prefix;
    ASSERT_TRUE(QDir(prefix.path()).mkpath("bin"));
    const QString manual = prefix.filePath("share/doc/kora-editor/manual");
    for (const char* folder : c.languages) {
      ASSERT_TRUE(QDir(manual).mkpath(folder));
      QFile page(manual + "/" + folder + "/index.html");
      ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    }
    const auto found = ManualPage(prefix.filePath("bin").toStdString(), c.language);
    if (*c.page != '\0') {
      ASSERT_TRUE(found);
      EXPECT_EQ(*found, (manual + "/" + c.page).toStdString());
    } else if (found) {
      // Only an installed manual may answer then.
      EXPECT_TRUE(found->starts_with("/usr/share/doc/kora-editor/manual/")) << *found;
    }
  }
}

}  // namespace
}  // namespace kora
