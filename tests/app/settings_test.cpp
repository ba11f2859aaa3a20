/*
 * Checks how settings, recent files and the language are kept in one ini file, and how a Workspace
 * is restored from it. WriteSettings and ReadSettings handle the plain values, while SaveSettings
 * and LoadSettings work on a Workspace, and LoadSettings also reopens the last project. Several
 * tests read or write the raw text beside these functions, because a round trip alone would also
 * pass with wrong section or key names. The fixture gives each test an empty folder of its own.
 */
#include "app/settings.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "image/file_commands.h"
#include "project_builder.h"

namespace kora {
namespace {

// A file that can't be opened reads as empty text, so a later search for a section or key fails
// and reports it.
std::string ReadWhole(const std::string& path) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) return "";
  return file.readAll().toStdString();
}

// ASSERT_TRUE needs a function without a result, and on failure it leaves just this helper, not
// the test. The file is closed when the helper returns, so the text is on disk for the next
// reader.
void WriteWhole(const std::string& path, const std::string& text) {
  QFile file(QString::fromStdString(path));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(text.data(), static_cast<qint64>(text.size()));
}

class SettingsTest : public ::testing::Test {
 protected:
  std::string Path(const char* name = "Kora32.ini") const {
    return (dir_.path() + "/" + name).toStdString();
  }
  // The folder is deleted with the fixture, and GoogleTest creates a new fixture for each test, so
  // no file is carried over.
  QTemporaryDir dir_;
};

TEST(SettingsKeysTest, ComPort) {
  struct Case {
    const char* name;
    const char* text;
    // Indexes run from 0 to 3 and other values fall back to 0. Blanks in front and text behind the
    // digit are ignored, but 0000000001 gives 0, not 1.
    int index;
  } cases[] = {
      {"third port", "2", 2},     {"above the last port", "7", 0},  {"not a digit", "x", 0},
      {"leading blank", " 3", 3}, {"digits then text", "1abc", 1},  {"empty", "", 0},
      {"four", "4", 0},           {"long number", "0000000001", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseComPort(c.text), c.index) << c.name;
}

TEST_F(SettingsTest, MissingFileGivesTheDefaults) {
  EXPECT_EQ(ReadSettings(Path()), StoredSettings{});
}

TEST_F(SettingsTest, WrittenInItsSectionsAndReadBack) {
  StoredSettings settings;
  settings.fileName = "PLANT.kor";
  settings.filePath = "/home/user/projects with blanks/PLANT.kor";
  settings.comPort = 2;
  // The array counts from 0 and the keys from 1, so index 3 is written as COM4Device.
  settings.devices[3] = "/dev/ttyUSB0";
  ASSERT_TRUE(WriteSettings(Path(), settings));
  EXPECT_EQ(ReadSettings(Path()), settings);
  const std::string text = ReadWhole(Path());
  EXPECT_NE(text.find("[File]"), std::string::npos) << text;
  EXPECT_NE(text.find("FileName=PLANT.kor"), std::string::npos) << text;
  EXPECT_NE(text.find("[PORT]"), std::string::npos) << text;
  EXPECT_NE(text.find("ComPort=2"), std::string::npos) << text;
  EXPECT_NE(text.find("COM4Device=/dev/ttyUSB0"), std::string::npos) << text;
}

TEST_F(SettingsTest, ReadsAHandWrittenFile) {
  // The file names no devices, so they take their defaults, and port 7 is out of range and becomes
  // 0.
  WriteWhole(Path(), "[File]\nFileName=A.kor\nFilePath=/tmp/A.kor\n[PORT]\nComPort=7\n");
  const StoredSettings settings = ReadSettings(Path());
  EXPECT_EQ(settings.fileName, "A.kor");
  EXPECT_EQ(settings.filePath, "/tmp/A.kor");
  EXPECT_EQ(settings.comPort, 0);
  EXPECT_EQ(settings.devices, DefaultComDevices());
}

TEST_F(SettingsTest, CreatesTheConfigurationFolder) {
  // Neither of the two folders exists yet, so the write has to create both levels.
  const std::string path = (dir_.path() + "/new/folder/Kora32.ini").toStdString();
  ASSERT_TRUE(WriteSettings(path, StoredSettings{}));
  EXPECT_NE(ReadWhole(path).find("ComPort=0"), std::string::npos);
}

TEST_F(SettingsTest, LoadWithoutFileStartsWithNoProject) {
  Workspace workspace;
  RecordingPrompter prompter;
  // False means that no project was opened. A first start is no error, so nothing is shown, and
  // saving afterwards stores empty names.
  EXPECT_FALSE(LoadSettings(Path(), workspace, prompter));
  EXPECT_TRUE(workspace.project.fileName.empty());
  EXPECT_EQ(workspace.cpu.portIndex, 0);
  EXPECT_TRUE(prompter.shown.empty());
  ASSERT_TRUE(SaveSettings(Path(), workspace));
  const StoredSettings written = ReadSettings(Path());
  EXPECT_EQ(written.fileName, "");
  EXPECT_EQ(written.filePath, "");
  EXPECT_EQ(written.comPort, 0);
}

TEST_F(SettingsTest, LoadReopensTheLastProjectWithoutQuestions) {
  Workspace saved;
  saved.project = test::ProjectBuilder().group("G1").receive("R").constHex("0102").build();
  saved.project.filePath = Path("PLANT.kor");
  saved.project.fileName = "PLANT.kor";
  RecordingPrompter prompter;
  // The project has to exist on disk first, since the settings hold just its name and path, not
  // its content.
  ASSERT_TRUE(SaveProject(saved.project, saved.images, prompter, false));
  saved.cpu.portIndex = 1;
  ASSERT_TRUE(SaveSettings(Path(), saved));

  Workspace workspace;
  EXPECT_TRUE(LoadSettings(Path(), workspace, prompter));
  // The same prompter also served SaveProject, so neither saving nor reopening may have shown a
  // message.
  EXPECT_TRUE(prompter.shown.empty());
  EXPECT_TRUE(prompter.fileRequests.empty());
  EXPECT_EQ(workspace.project.fileName, "PLANT.kor");
  EXPECT_EQ(workspace.cpu.portIndex, 1);
  ASSERT_EQ(workspace.project.groupCount(), 1);
  EXPECT_EQ(TextOf(workspace.project.groups[0].name), "G1");
  EXPECT_EQ(workspace.selection.selectedGroup, 0);
}

TEST_F(SettingsTest, AProjectThatCannotBeOpenedIsForgotten) {
  StoredSettings settings;
  settings.fileName = "GONE.kor";
  // No such file is ever written. LoadSettings reports the path once and clears both names, so the
  // workspace does not point to a project it doesn't hold.
  settings.filePath = Path("GONE.kor");
  ASSERT_TRUE(WriteSettings(Path(), settings));
  Workspace workspace;
  RecordingPrompter prompter;
  EXPECT_FALSE(LoadSettings(Path(), workspace, prompter));
  ASSERT_EQ(prompter.shown.size(), 1u);
  EXPECT_EQ(prompter.shown[0].text, "[" + settings.filePath + "] Can't Open File!");
  EXPECT_TRUE(workspace.project.fileName.empty());
  EXPECT_TRUE(workspace.project.filePath.empty());
}

TEST_F(SettingsTest, RecentFilesKeepTheNewestEightInASectionOfTheirOwn) {
  std::vector<std::string> recent;
  // The ninth file pushes out the first, leaving 9 down to 2. Remembering 5 again moves it to the
  // front without a second entry, and the empty path is ignored.
  for (int i = 1; i <= 9; ++i) RememberRecentFile(recent, "/p/" + std::to_string(i) + ".kor");
  RememberRecentFile(recent, "/p/5.kor");
  RememberRecentFile(recent, "");
  const std::vector<std::string> expected = {"/p/5.kor", "/p/9.kor", "/p/8.kor", "/p/7.kor",
                                             "/p/6.kor", "/p/4.kor", "/p/3.kor", "/p/2.kor"};
  EXPECT_EQ(recent, expected);

  StoredSettings settings;
  settings.filePath = "/p/5.kor";
  settings.comPort = 1;
  ASSERT_TRUE(WriteSettings(Path(), settings));
  ASSERT_TRUE(WriteRecentFiles(Path(), recent));
  // The settings are written before and after the recent files to show that neither write removes
  // the section of the other.
  ASSERT_TRUE(WriteSettings(Path(), settings));
  EXPECT_EQ(ReadRecentFiles(Path()), expected);
  EXPECT_EQ(ReadSettings(Path()), settings);
  EXPECT_NE(ReadWhole(Path()).find("[Recent]\nFile1=/p/5.kor\n"), std::string::npos);

  // A shorter list leaves no old entry behind.
  ASSERT_TRUE(WriteRecentFiles(Path(), {"/p/1.kor"}));
  EXPECT_EQ(ReadRecentFiles(Path()), std::vector<std::string>{"/p/1.kor"});
  EXPECT_EQ(ReadSettings(Path()), settings);
}

}  // namespace
}  // namespace kora

namespace kora {
namespace {

// The language has a section of its own: the legacy sections stay as they were.
TEST_F(SettingsTest, LanguageIsKeptBesideTheLegacySections) {
  const std::string path = Path();
  WriteWhole(path, "[File]\nFileName=A.kor\nFilePath=/p/A.kor\n\n[PORT]\nComPort=1\n");
  // Without a Language key the answer is System, the same as for an unknown value.
  EXPECT_EQ(ReadLanguage(path), Language::System);
  ASSERT_TRUE(WriteLanguage(path, Language::Korean));
  EXPECT_EQ(ReadLanguage(path), Language::Korean);
  const std::string text = ReadWhole(path);
  // The sections are searched as whole blocks, so a changed order, an added key or other spacing
  // would fail too.
  EXPECT_NE(text.find("[File]\nFileName=A.kor\nFilePath=/p/A.kor\n"), std::string::npos) << text;
  EXPECT_NE(text.find("[PORT]\nComPort=1\n"), std::string::npos) << text;
  EXPECT_NE(text.find("[Editor]\nLanguage=Korean\n"), std::string::npos) << text;
  // A value of another program version reads as the session's language.
  WriteWhole(path, "[Editor]\nLanguage=Klingon\n");
  EXPECT_EQ(ReadLanguage(path), Language::System);
}

}  // namespace
}  // namespace kora
