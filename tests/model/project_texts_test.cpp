/*
 * Checks the short texts around the main window: the title, the link label, the ASCII conversion
 * label, the version and the date. A project without a file name is titled NONAME.
 */
#include "model/project_texts.h"

#include <gtest/gtest.h>

#include "project_builder.h"

namespace kora {
namespace {

TEST(WindowTextsTest, Texts) {
  Project project = test::ProjectBuilder()
                        .group("A", kAsciiConversionSet)
                        .group("B", kAsciiConversionNone)
                        .group("C", 0)
                        .build();
  EXPECT_EQ(TitleText(project), "Kora Editor[NONAME]");
  project.fileName = "PLANT.kor";
  EXPECT_EQ(TitleText(project), "Kora Editor[PLANT.kor]");
  EXPECT_EQ(LinkLabelText(LinkType::Kora), "LINK : KORA");
  EXPECT_EQ(LinkLabelText(LinkType::Korax), "LINK : KORAX");

  struct Case {
    // The three groups have indexes 0 to 2, so -1 and 3 select nothing and give an empty label.
    // Group C has the conversion value 0, which reads as none, like the named constant for it.
    int selectedGroup;
    const char* label;
  } cases[] = {
      {-1, ""},
      {0, "ASCII Conversion : set"},
      {1, "ASCII Conversion : none"},
      {2, "ASCII Conversion : none"},
      {3, ""},
  };
  for (const auto& c : cases) {
    Selection selection;
    selection.selectedGroup = c.selectedGroup;
    EXPECT_EQ(AsciiLabelText(project, selection), c.label) << c.selectedGroup;
  }
  EXPECT_EQ(VersionText(), "1.10");
  EXPECT_EQ(DateText(), "2002.6.8");
}

}  // namespace
}  // namespace kora
