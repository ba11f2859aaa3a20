#include "image/file_commands.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "image/project_file.h"
#include "project_builder.h"

namespace kora {
namespace {

using test::ProjectBuilder;

class FileCommandsTest : public ::testing::Test {
 protected:
  std::string PathOf(const char* name) const {
    return QDir(dir_.path()).filePath(name).toStdString();
  }
  static Block Read(const std::string& path) {
    Block bytes;
    std::string error;
    EXPECT_TRUE(ReadFileBytes(path, bytes, error)) << error;
    return bytes;
  }
  static void Write(const std::string& path, const Block& bytes) {
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(path, bytes, error)) << error;
  }

  QTemporaryDir dir_;
  HeldImages images_;
  RecordingPrompter prompter_;
  Selection selection_;
};

TEST_F(FileCommandsTest, SaveAsksForAFileOnlyWhenThereIsNone) {
  Project project = ProjectBuilder().group("G1").receive("R1").constHex("0102").build();
  project.modified = true;
  prompter_.files.push_back(PathOf("first.kor"));
  ASSERT_EQ(SaveProject(project, images_, prompter_, false), 0);
  EXPECT_EQ(prompter_.fileRequests.size(), 1u);
  EXPECT_TRUE(prompter_.fileRequests[0].save);
  EXPECT_EQ(project.fileName, "first.kor");
  EXPECT_FALSE(project.modified);
  EXPECT_FALSE(images_.paraImage.has_value());
  EXPECT_EQ(Read(PathOf("first.kor")).size(), 64u + 360u);

  project.modified = true;
  ASSERT_EQ(SaveProject(project, images_, prompter_, false), 0);
  EXPECT_EQ(prompter_.fileRequests.size(), 1u);  // no second dialog

  ASSERT_EQ(SaveProject(project, images_, prompter_, true), -1);  // Save As cancelled
  EXPECT_EQ(prompter_.fileRequests.size(), 2u);
  EXPECT_EQ(prompter_.fileRequests[1].startPath, PathOf("first.kor"));
}

TEST_F(FileCommandsTest, EmptyKoraProjectIs182Bytes) {
  Project project;
  project.filePath = PathOf("empty.kor");
  ASSERT_EQ(SaveProject(project, images_, prompter_, false), 0);
  EXPECT_EQ(Read(project.filePath).size(), 182u);
}

TEST_F(FileCommandsTest, FailedSaveIsReportedAndKeepsTheOldFileAndTheMark) {
  Project project = ProjectBuilder().group("G").build();
  project.filePath = PathOf("missing/dir/x.kor");
  project.modified = true;
  EXPECT_EQ(SaveProject(project, images_, prompter_, false), -1);
  ASSERT_EQ(prompter_.shown.size(), 1u);
  EXPECT_EQ(prompter_.shown[0], (Message{MessageIcon::Error, "Save File",
                                         "[" + project.filePath + "] Can't Save File!"}));
  EXPECT_TRUE(project.modified);

  // A directory standing where the file should be: the old content of a real
  // file is never lost half-way, and here nothing is replaced at all.
  project.filePath = PathOf("adir");
  QDir(dir_.path()).mkdir("adir");
  EXPECT_EQ(SaveProject(project, images_, prompter_, false), -1);
  EXPECT_TRUE(QFileInfo(QString::fromStdString(project.filePath)).isDir());
}

TEST_F(FileCommandsTest, OpenRoundTripInBothLayouts) {
  for (LinkType linkType : {LinkType::Kora, LinkType::Korax}) {
    Project saved = ProjectBuilder()
                        .linkType(linkType)
                        .group("G1", kAsciiConversionSet)
                        .receive("R1")
                        .immediateResponse("S1")
                        .constHex("0102")
                        .send("S1", true)
                        .area("%MB10")
                        .array(20)
                        .build();
    saved.parameters.ipAddress = {192, 168, 0, 1};
    saved.filePath = PathOf("round.kor");
    ASSERT_EQ(SaveProject(saved, images_, prompter_, false), 0);

    // The layout comes from the file, whatever the current link type.
    Project opened;
    opened.linkType = linkType == LinkType::Kora ? LinkType::Korax : LinkType::Kora;
    opened.filePath = saved.filePath;
    ASSERT_EQ(OpenProject(opened, selection_, images_, prompter_, true), 0);
    EXPECT_TRUE(prompter_.shown.empty());
    EXPECT_EQ(opened.linkType, linkType);
    EXPECT_EQ(opened.parameters, saved.parameters);
    EXPECT_EQ(opened.groups, saved.groups);
    EXPECT_EQ(opened.fileName, "round.kor");
    EXPECT_EQ(selection_.selectedGroup, 0);
  }
}

TEST_F(FileCommandsTest, OpeningBadFiles) {
  Project good = ProjectBuilder().group("G1").receive("R1").constHex("0102").build();
  const Block bytes = *ProjectFileBytes(good, prompter_);
  auto changed = [&](size_t at, uint8_t value) {
    Block copy = bytes;
    copy[at] = value;
    return copy;
  };
  struct Case {
    const char* name;
    Block file;
    int result;
    std::vector<std::string> messages;
    size_t groups;  // after the open (the project held one group before)
  } cases[] = {
      {"frame block name instead",
       Block(bytes.begin() + 64, bytes.end()),
       -1,
       {"This file is invalid!"},
       1},
      {"other version", changed(21, 11), 0, {"Different file version!"}, 1},
      {"para checksum", changed(40, 1), 0, {"File[Para] CheckSum Error!"}, 1},
      {"frame checksum", changed(64 + 200, 1), 0, {"File CheckSum Error!"}, 0},
      {"shorter than its lengths",
       Block(bytes.begin(), bytes.end() - 10),
       0,
       {"File CheckSum Error!"},
       0},
      {"para length out of range",
       changed(34, 0xF0),
       0,
       {"File[Para] CheckSum Error!", "File CheckSum Error!"},
       0},
      {"only a header",
       Block(bytes.begin(), bytes.begin() + 22),
       0,
       {"File[Para] CheckSum Error!", "File CheckSum Error!"},
       0},
      {"empty file", Block{}, -1, {"This file is invalid!"}, 1},
  };
  for (const auto& c : cases) {
    Write(PathOf("bad.kor"), c.file);
    Project project = ProjectBuilder().group("Old").build();
    project.parameters.ttl = 9;
    project.filePath = PathOf("bad.kor");
    RecordingPrompter prompter;
    EXPECT_EQ(OpenProject(project, selection_, images_, prompter, true), c.result) << c.name;
    std::vector<std::string> texts;
    for (const auto& m : prompter.shown) texts.push_back(m.text);
    EXPECT_EQ(texts, c.messages) << c.name;
    EXPECT_EQ(project.groups.size(), c.groups) << c.name;
  }
}

TEST_F(FileCommandsTest, MissingFileAtStartUp) {
  Project project;
  project.filePath = PathOf("gone.kor");
  EXPECT_EQ(OpenProject(project, selection_, images_, prompter_, true), -1);
  ASSERT_EQ(prompter_.shown.size(), 1u);
  EXPECT_EQ(prompter_.shown[0], (Message{MessageIcon::Error, "Open File",
                                         "[" + PathOf("gone.kor") + "] Can't Open File!"}));
}

TEST_F(FileCommandsTest, SaveQuestion) {
  struct Case {
    const char* name;
    Answer answer;
    int result;
    bool modifiedAfter;
  } cases[] = {
      {"cancel", Answer::Cancel, -1, true},
      {"no", Answer::No, 0, false},
      {"yes and the save dialog cancelled", Answer::Yes, -1, true},
  };
  for (const auto& c : cases) {
    Project project;
    project.modified = true;
    RecordingPrompter prompter;
    prompter.answers.push_back(c.answer);
    EXPECT_EQ(QuerySaveModified(project, images_, prompter), c.result) << c.name;
    EXPECT_EQ(project.modified, c.modifiedAfter) << c.name;
    EXPECT_EQ(prompter.shown[0], (Message{MessageIcon::Question, "Kora Editor",
                                          "This file is Modified. Save this file?"}));
  }
}

TEST_F(FileCommandsTest, NoThenCancelledOpenKeepsTheEditsMarked) {
  Project project = ProjectBuilder().group("Edited").build();
  project.modified = true;
  prompter_.answers.push_back(Answer::No);
  EXPECT_EQ(OpenProject(project, selection_, images_, prompter_, false), -1);
  EXPECT_TRUE(project.modified);
  EXPECT_EQ(project.groups.size(), 1u);
}

}  // namespace
}  // namespace kora
