/*
 * Tests saving and opening of project files on a real temporary folder: the round trip, damaged
 * files, cancelled dialogs, full disks and odd paths. The prompter stands in for the user: file
 * names and answers queued in it are handed to the dialogs, an empty queue counts as Cancel, and
 * the messages shown are kept for checking. Most tests save a project, then open or reread the
 * file and compare bytes, groups, messages and the modified mark. Writes that must fail for lack
 * of space run in a forked child, so the limit does not bind the test program.
 */
#include "image/file_commands.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <functional>

#include "image/file_io.h"
#include "image/project_file.h"
#include "project_builder.h"

namespace kora {
namespace {

using test::LargerThan4KiB;
using test::ProjectBuilder;

class FileCommandsTest : public ::testing::Test {
 protected:
  std::string PathOf(const char* name) const {
    return QDir(dir_.path()).filePath(name).toStdString();
  }
  static Block Read(const std::string& path) {
    Block bytes;
    std::string error;
    // EXPECT and not ASSERT, since gtest allows ASSERT only in functions that return void; after a
    // failure the caller gets whatever was read.
    EXPECT_TRUE(ReadFileBytes(path, bytes, error)) << error;
    return bytes;
  }
  static void Write(const std::string& path, const Block& bytes) {
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(path, bytes, error)) << error;
  }

  // The names in the folder, to see that a failed write left nothing behind.
  QStringList Entries() const {
    return QDir(dir_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
  }

  QTemporaryDir dir_;
  HeldImages images_;
  RecordingPrompter prompter_;
  Selection selection_;
};

TEST_F(FileCommandsTest, SaveAsksForAFileOnlyWhenThereIsNone) {
  Project project = ProjectBuilder().group("G1").receive("R1").constHex("0102").build();
  project.modified = true;
  // The project has no path yet, so Save has to ask, and this is the name it gets.
  prompter_.files.push_back(PathOf("first.kor"));
  ASSERT_TRUE(SaveProject(project, images_, prompter_, false));
  EXPECT_EQ(prompter_.fileRequests.size(), 1u);
  EXPECT_TRUE(prompter_.fileRequests[0].save);
  EXPECT_EQ(project.fileName, "first.kor");
  EXPECT_FALSE(project.modified);
  EXPECT_FALSE(images_.paraImage.has_value());
  // The parameter block takes the first 64 bytes; the block with the groups and frames follows it.
  EXPECT_EQ(Read(PathOf("first.kor")).size(), 64u + 360u);

  project.modified = true;
  ASSERT_TRUE(SaveProject(project, images_, prompter_, false));
  EXPECT_EQ(prompter_.fileRequests.size(), 1u);  // no second dialog

  // No file name is left in the queue, which stands for a cancelled dialog. The dialog still had
  // to start at the current file.
  ASSERT_FALSE(SaveProject(project, images_, prompter_, true));  // Save As cancelled
  EXPECT_EQ(prompter_.fileRequests.size(), 2u);
  EXPECT_EQ(prompter_.fileRequests[1].startPath, PathOf("first.kor"));
}

TEST_F(FileCommandsTest, EmptyKoraProjectIs182Bytes) {
  Project project;
  project.filePath = PathOf("empty.kor");
  ASSERT_TRUE(SaveProject(project, images_, prompter_, false));
  // 64 bytes of parameters and 118 for a frame block without groups. The project of the test
  // above, with one group and one frame, takes 242 more.
  EXPECT_EQ(Read(project.filePath).size(), 182u);
}

TEST_F(FileCommandsTest, FailedSaveIsReportedAndKeepsTheOldFileAndTheMark) {
  Project project = ProjectBuilder().group("G").build();
  // The folder does not exist, so no file can be created there. The mark must survive, or the user
  // could close the editor and lose the edits.
  project.filePath = PathOf("missing/dir/x.kor");
  project.modified = true;
  EXPECT_FALSE(SaveProject(project, images_, prompter_, false));
  ASSERT_EQ(prompter_.shown.size(), 1u);
  EXPECT_EQ(prompter_.shown[0], (Message{MessageIcon::Error, "Save File",
                                         "[" + project.filePath + "] Can't Save File!"}));
  EXPECT_TRUE(project.modified);

  // A directory standing where the file should be: the old content of a real
  // file is never lost half-way, and here nothing is replaced at all.
  project.filePath = PathOf("adir");
  QDir(dir_.path()).mkdir("adir");
  EXPECT_FALSE(SaveProject(project, images_, prompter_, false));
  EXPECT_TRUE(QFileInfo(QString::fromStdString(project.filePath)).isDir());
}

TEST_F(FileCommandsTest, OpenRoundTripInBothLayouts) {
  // The second pass saves over the file of the first, so the same path holds one layout after the
  // other.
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
    ASSERT_TRUE(SaveProject(saved, images_, prompter_, false));

    // The layout comes from the file, whatever the current link type.
    Project opened;
    // The project starts with the opposite link type; if the open trusted it instead of the file,
    // the groups would be read in the wrong layout.
    opened.linkType = linkType == LinkType::Kora ? LinkType::Korax : LinkType::Kora;
    opened.filePath = saved.filePath;
    ASSERT_TRUE(OpenProject(opened, selection_, images_, prompter_, true));
    EXPECT_TRUE(prompter_.shown.empty());
    EXPECT_EQ(opened.linkType, linkType);
    EXPECT_EQ(opened.parameters, saved.parameters);
    EXPECT_EQ(opened.groups, saved.groups);
    EXPECT_EQ(opened.fileName, "round.kor");
    EXPECT_EQ(selection_.selectedGroup, 0);
  }
}

// A file that names a group twice and a frame three times opens as it is,
// with one message that lists each name.
TEST_F(FileCommandsTest, OpeningNamesGivenTwiceSaysSoOnce) {
  // The three frames named F are one Receive and two Send frames, so names are counted across both
  // lists of a group. The second G1 is empty and still counts.
  Project saved = ProjectBuilder().group("G1").receive("F").send("F").send("F").group("G1").build();
  saved.filePath = PathOf("twice.kor");
  ASSERT_TRUE(SaveProject(saved, images_, prompter_, false));
  Project opened;
  opened.filePath = saved.filePath;
  ASSERT_TRUE(OpenProject(opened, selection_, images_, prompter_, true));
  EXPECT_EQ(opened.groups, saved.groups);
  // A warning about names is no edit: the project must not ask to be saved because of it.
  EXPECT_FALSE(opened.modified);
  ASSERT_EQ(prompter_.shown.size(), 1u);
  EXPECT_EQ(prompter_.shown[0],
            (Message{MessageIcon::Warning, "Open File",
                     "[" + saved.filePath +
                         "] gives a name more than once. The frame editor finds the first frame "
                         "of a name; the module answers an immediate response with the last.",
                     false, "2 groups are named [G1]\nGroup [G1]: 3 frames are named [F]"}));
}

TEST_F(FileCommandsTest, OpeningBadFiles) {
  Project good = ProjectBuilder().group("G1").receive("R1").constHex("0102").build();
  const Block bytes = *ProjectFileBytes(good, prompter_);
  // Damages one byte of a good file. The parameter block ends at byte 64, so offsets 21, 34 and 40
  // hit its header and contents, and 64 + 200 lies within the frame block.
  auto changed = [&](size_t at, uint8_t value) {
    Block copy = bytes;
    copy[at] = value;
    return copy;
  };
  // The cases show three outcomes. A file that is not recognised is refused and the old group
  // stays. Another version or a bad parameter checksum gives a message, and the open goes on with
  // the groups. A bad or cut frame block also counts as opened, but leaves no groups at all. When
  // both blocks are bad, the parameter message comes first.
  struct Case {
    const char* name;
    Block file;
    bool opened;
    std::vector<std::string> messages;
    size_t groups;  // after the open (the project held one group before)
  } cases[] = {
      {"frame block name instead",
       Block(bytes.begin() + 64, bytes.end()),
       false,
       {"This file is invalid!"},
       1},
      {"other version", changed(21, 11), true, {"Different file version!"}, 1},
      {"para checksum", changed(40, 1), true, {"File[Para] CheckSum Error!"}, 1},
      {"frame checksum", changed(64 + 200, 1), true, {"File CheckSum Error!"}, 0},
      {"shorter than its lengths",
       Block(bytes.begin(), bytes.end() - 10),
       true,
       {"File CheckSum Error!"},
       0},
      {"para length out of range",
       changed(34, 0xF0),
       true,
       {"File[Para] CheckSum Error!", "File CheckSum Error!"},
       0},
      {"only a header",
       Block(bytes.begin(), bytes.begin() + 22),
       true,
       {"File[Para] CheckSum Error!", "File CheckSum Error!"},
       0},
      {"empty file", Block{}, false, {"This file is invalid!"}, 1},
  };
  for (const auto& c : cases) {
    Write(PathOf("bad.kor"), c.file);
    Project project = ProjectBuilder().group("Old").build();
    project.parameters.ttl = 9;
    project.filePath = PathOf("bad.kor");
    RecordingPrompter prompter;
    EXPECT_EQ(OpenProject(project, selection_, images_, prompter, true), c.opened) << c.name;
    std::vector<std::string> texts;
    for (const auto& m : prompter.shown) {
      texts.push_back(m.text);
      // A file that is no project says which file, and why.
      if (m.text == "This file is invalid!") {
        // The detail starts with the path, then gives the reason: an empty file is too short to
        // judge, the other one has the wrong block name.
        EXPECT_EQ(m.detail.rfind(PathOf("bad.kor") + ": ", 0), 0u) << c.name << ": " << m.detail;
        EXPECT_NE(m.detail.find(c.file.empty() ? "too short" : "not a project file"),
                  std::string::npos)
            << c.name << ": " << m.detail;
      }
    }
    EXPECT_EQ(texts, c.messages) << c.name;
    EXPECT_EQ(project.groups.size(), c.groups) << c.name;
  }
}

TEST_F(FileCommandsTest, MissingFileAtStartUp) {
  Project project;
  project.filePath = PathOf("gone.kor");
  // With the last argument true the path in the project is opened without asking; with false the
  // user is asked for a file first.
  EXPECT_FALSE(OpenProject(project, selection_, images_, prompter_, true));
  ASSERT_EQ(prompter_.shown.size(), 1u);
  EXPECT_EQ(prompter_.shown[0].text, "[" + PathOf("gone.kor") + "] Can't Open File!");
  EXPECT_FALSE(prompter_.shown[0].detail.empty()) << "the reason goes with it";
}

TEST_F(FileCommandsTest, SaveQuestion) {
  // No clears the mark and lets the caller go on, so the edits count as given up. Yes does not
  // help here: the project has no path, the save asks for one, and the empty queue cancels it,
  // which stops the caller as Cancel does.
  struct Case {
    const char* name;
    Answer answer;
    bool mayGoOn;
    bool modifiedAfter;
  } cases[] = {
      {"cancel", Answer::Cancel, false, true},
      {"no", Answer::No, true, false},
      {"yes and the save dialog cancelled", Answer::Yes, false, true},
  };
  for (const auto& c : cases) {
    Project project;
    project.modified = true;
    RecordingPrompter prompter;
    prompter.answers.push_back(c.answer);
    EXPECT_EQ(QuerySaveModified(project, images_, prompter), c.mayGoOn) << c.name;
    EXPECT_EQ(project.modified, c.modifiedAfter) << c.name;
    EXPECT_EQ(prompter.shown[0], (Message{MessageIcon::Question, "Kora Editor",
                                          "This file is Modified. Save this file?"}));
  }
}

TEST_F(FileCommandsTest, NoThenCancelledOpenKeepsTheEditsMarked) {
  Project project = ProjectBuilder().group("Edited").build();
  project.modified = true;
  prompter_.answers.push_back(Answer::No);
  EXPECT_FALSE(OpenProject(project, selection_, images_, prompter_, false));
  // No clears the mark in QuerySaveModified, but when the file dialog is then cancelled the edited
  // project stays open. Its mark must be set again, or the edits could later be dropped without a
  // question.
  EXPECT_TRUE(project.modified);
  EXPECT_EQ(project.groups.size(), 1u);
}

// Runs `body` in a child process that may write files of at most 4 KiB, with
// the signal handled as the programs' start does (a longer write then fails
// with EFBIG as on a full disk); the child's exit status is body's result.
int WithFileSizeLimit(const std::function<int()>& body) {
  // A child is needed because lowering the hard limit cannot be undone without privileges. It
  // works on a copy of the memory, so changes to a project there do not reach the parent, and a
  // failed EXPECT there would not either; body therefore reports by number.
  const pid_t child = ::fork();
  if (child == 0) {
    // The default action of this signal ends the process. Setting it first makes sure that the
    // call below, and not an inherited setting, is what keeps the child alive.
    std::signal(SIGXFSZ, SIG_DFL);
    IgnoreFileSizeSignal();
    const rlimit limit{4096, 4096};
    // 99 is a value no body returns. _exit ends the child without running destructors or exit
    // handlers, so it cannot remove the temporary folder that the parent still uses.
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(99);
    ::_exit(body());
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // A child killed by a signal has no exit status; -1 makes that differ from all results of body.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(FileCommandsTest, ShortWriteIsReportedAndTheOldFileStaysByteForByte) {
  Project old = ProjectBuilder().group("Old").receive("R1").constHex("0102").build();
  old.filePath = PathOf("project.kor");
  ASSERT_TRUE(SaveProject(old, images_, prompter_, false));
  const Block before = Read(old.filePath);
  const QStringList entries = Entries();

  Project project = LargerThan4KiB();
  // The new file must be well over the 4096 bytes allowed, or the write in the child would succeed
  // and prove nothing.
  ASSERT_GT(ProjectFileBytes(project, prompter_)->size(), 7500u);
  project.filePath = old.filePath;
  project.modified = true;
  // 0 when the save failed as it should, else which expectation broke.
  const int result = WithFileSizeLimit([&] {
    RecordingPrompter prompter;
    if (SaveProject(project, images_, prompter, false)) return 1;
    const Message expected{MessageIcon::Error, "Save File",
                           "[" + project.filePath + "] Can't Save File!"};
    if (prompter.shown.size() != 1 || !(prompter.shown[0] == expected)) return 2;
    if (!project.modified) return 3;
    return 0;
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(Read(old.filePath), before);
  // The same names as before mean that the half-written data was not left behind under another
  // name.
  EXPECT_EQ(Entries(), entries);

  // Without the limit the same save goes through.
  ASSERT_TRUE(SaveProject(project, images_, prompter_, false));
  EXPECT_EQ(Read(old.filePath), *ProjectFileBytes(project, prompter_));
}

TEST_F(FileCommandsTest, ReplacingAFileGivesTheSystemsReason) {
  const std::string path = PathOf("kept.bin");
  Write(path, Block(100, 0x55));
  ::chmod(path.c_str(), 0640);
  const int result = WithFileSizeLimit([&] {
    // 7600 bytes exceed the limit of 4096. The text is the system's own wording for EFBIG, so the
    // reason comes from the failed write itself.
    const FileOutcome written = ReplaceFile(path, Block(7600, 0xAA));
    return !written.ok && written.error == "File too large" ? 0 : 1;
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(Read(path), Block(100, 0x55));

  // A replaced file keeps its permissions.
  ASSERT_TRUE(ReplaceFile(path, Block(7600, 0xAA)).ok);
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  // The mask drops the file type bits. The group may read this file but not write it, so
  // permissions taken from a newly created file would be likely to differ from 0640.
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  EXPECT_EQ(Read(path), Block(7600, 0xAA));
}

TEST_F(FileCommandsTest, FailedSaveAsKeepsTheProjectsFile) {
  Project project = ProjectBuilder().group("G1").build();
  project.filePath = PathOf("named.kor");
  project.fileName = "named.kor";
  ASSERT_TRUE(SaveProject(project, images_, prompter_, false));

  project.modified = true;
  // The user does choose a name, but its folder does not exist: the dialog succeeds and the write
  // fails.
  prompter_.files.push_back(PathOf("no/such/dir/other.kor"));
  EXPECT_FALSE(SaveProject(project, images_, prompter_, true));
  ASSERT_EQ(prompter_.shown.size(), 1u);
  EXPECT_EQ(prompter_.shown[0].text, "[" + PathOf("no/such/dir/other.kor") + "] Can't Save File!");
  // The new path may be taken over only after a successful write; otherwise the next Save would go
  // to the place that has just failed.
  EXPECT_EQ(project.filePath, PathOf("named.kor"));
  EXPECT_EQ(project.fileName, "named.kor");
  EXPECT_TRUE(project.modified);

  // The next Save goes to the project's own file, without a dialog.
  ASSERT_TRUE(SaveProject(project, images_, prompter_, false));
  // The one request is that of Save As above; this Save added none.
  EXPECT_EQ(prompter_.fileRequests.size(), 1u);
  EXPECT_EQ(project.filePath, PathOf("named.kor"));
  EXPECT_FALSE(project.modified);
}

// The kind of file has to be checked before reading: /dev/zero has no end, and a folder has no
// bytes to read. All three give the same message and leave the project as it was.
TEST_F(FileCommandsTest, OnlyRegularFilesAreOpened) {
  const std::string fifo = PathOf("pipe.kor");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    const char* name;
    std::string path;
  } cases[] = {
      {"FIFO", fifo},
      {"device", "/dev/zero"},
      {"folder", dir_.path().toStdString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Project project = ProjectBuilder().group("Kept").build();
    project.filePath = c.path;
    RecordingPrompter prompter;
    // A FIFO that was opened would wait here for a writer for ever.
    EXPECT_FALSE(OpenProject(project, selection_, images_, prompter, true));
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0],
              (Message{MessageIcon::Error, "Open File", "[" + c.path + "] Can't Open File!", false,
                       "not a regular file"}));
    EXPECT_EQ(project.groups.size(), 1u);
  }
}

TEST_F(FileCommandsTest, NamesThatAreNotUtf8KeepTheirBytes) {
  // ff and fe occur nowhere in UTF-8. The path is joined as bytes here because PathOf goes through
  // QString, which would replace them.
  const std::string path = dir_.path().toStdString() + "/x\xff\xfe.kor";
  Project project = ProjectBuilder().group("G1").build();
  project.filePath = path;
  ASSERT_TRUE(SaveProject(project, images_, prompter_, false));
  struct stat info {};
  // Looks the file up by its raw bytes, so a save under a converted name would be noticed even if
  // the open converted it the same way.
  EXPECT_EQ(::stat(path.c_str(), &info), 0);

  Project opened;
  opened.filePath = path;
  ASSERT_TRUE(OpenProject(opened, selection_, images_, prompter_, true));
  EXPECT_EQ(opened.fileName, "x\xff\xfe.kor");
  EXPECT_EQ(opened.groups, project.groups);
  ::unlink(path.c_str());  // the temporary folder cannot name it itself

  // Through text and back without loss, and the same text for UTF-8.
  for (const std::string name : {"x\xff\xfe.kor", "d\xc3\xa9j\xc3\xa0.kor", "\xed\xa0\x80"}) {
    EXPECT_EQ(PathBytes(PathText(name)), name);
  }
  EXPECT_EQ(PathText("d\xc3\xa9j\xc3\xa0"), QStringLiteral("d\u00e9j\u00e0"));
}

}  // namespace
}  // namespace kora
