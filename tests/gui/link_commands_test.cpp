// The Write and Read commands of the editor over an in-memory CPU.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "../link/link_fixture.h"
#include "app/workspace.h"
#include "image/project_file.h"
#include "link/online_dialogs.h"
#include "link/transfer_dialog.h"
#include "link/transfer_progress_dialog.h"
#include "project_builder.h"
#include "sim/cpu_simulator.h"

namespace kora {
namespace {

// The editor's workspace connected to a simulated CPU on the scripted peer.
struct Editor : test::LinkFixture {
  Editor() {
    OpenPort();
    peer.responder = [this](const std::string& request) {
      if (onRequest) onRequest(request);
      const auto answer = sim.Answer(request);
      return answer ? ScriptedPort::Reply{{1, *answer}} : ScriptedPort::Reply{};
    };
    workspace.cpu = std::move(cpu);
  }
  // Presses the action button of the Read/Write dialog with a slot and option,
  // then closes it.
  void Press(int slot, const char* option) {
    QTimer::singleShot(0, [this, slot, option] {
      auto* dialog = qobject_cast<TransferDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      dialog->findChild<QComboBox*>("slotList")->setCurrentIndex(slot);
      dialog->findChild<QRadioButton*>(option)->click();
      dialog->findChild<QPushButton*>("actionButton")->click();
      imageTargetDuring = workspace.imageTarget;
      dialog->findChild<QPushButton*>("cancelButton")->click();
    });
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const auto& m : prompter.shown) texts.push_back(m.title + ": " + m.text);
    return texts;
  }

  sim::CpuSimulator sim;
  Workspace workspace;
  std::function<void(const std::string&)> onRequest;
  ImageTarget imageTargetDuring = ImageTarget::File;
};

Project Sample() {
  BasicParameters parameters;
  parameters.ttl = 99;
  return test::ProjectBuilder()
      .parameters(parameters)
      .group("G1")
      .send("S1", true)
      .constHex("0102")
      .receive("R1")
      .immediateResponse("S1")
      .array(4)
      .build();
}

Block FileBytes(Project project) {
  RecordingPrompter prompter;
  return ProjectFileBytes(project, prompter).value_or(Block{});
}

TEST(WriteCommand, WritesAllThenReadGivesItBack) {
  Editor editor;
  editor.workspace.project = Sample();
  editor.Press(2, "optionAll");
  RunWriteDialog(nullptr, editor.workspace.line, editor.workspace.Job(), editor.prompter);
  EXPECT_EQ(editor.Texts(),
            (std::vector<std::string>{"Write: Write basic parameters and frame data?",
                                      "Transfer Basic Parameters: Completed.",
                                      "Transfer Frame Data: Completed."}));
  EXPECT_EQ(editor.peer.requests.front(), "\x02z102006D\x03");
  EXPECT_EQ(editor.imageTargetDuring, ImageTarget::Module);
  EXPECT_EQ(editor.workspace.imageTarget, ImageTarget::File);
  EXPECT_FALSE(editor.workspace.images.paraImage.has_value());
  EXPECT_FALSE(editor.workspace.images.frameImage.has_value());
  EXPECT_EQ(editor.workspace.writeTarget.slot, 2);
  EXPECT_EQ(editor.workspace.writeTarget.option, TransferOption::All);
  EXPECT_FALSE(editor.workspace.project.modified) << "a write changes nothing";

  editor.prompter.shown.clear();
  editor.workspace.project = Project{};
  editor.Press(2, "optionAll");
  RunReadDialog(nullptr, editor.workspace.line, editor.workspace.Job(), editor.prompter);
  EXPECT_EQ(editor.Texts(), (std::vector<std::string>{"Read: Read basic parameters and frame data?",
                                                      "Receive Basic Parameters: Completed.",
                                                      "Receive Frame Data: Completed."}));
  EXPECT_TRUE(editor.workspace.project.modified);
  EXPECT_EQ(editor.workspace.readTarget.slot, 2);
  EXPECT_EQ(FileBytes(editor.workspace.project), FileBytes(Sample()));
}

TEST(WriteCommand, CancelInTheProgressDialogSendsTheAbort) {
  Editor editor;
  test::ProjectBuilder builder;
  builder.group("G1");
  for (int f = 0; f < 6; ++f) builder.send("S" + std::to_string(f)).constHex("0102030405060708");
  editor.workspace.project = builder.build();
  int writes = 0;
  editor.onRequest = [&](const std::string& request) {
    if (request.compare(1, 2, "z2") != 0 || ++writes != 2) return;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (auto* progress = qobject_cast<TransferProgressDialog*>(widget);
          progress && progress->isVisible())
        progress->findChild<QPushButton*>("cancelButton")->click();
    }
  };
  editor.Press(0, "optionFrames");
  RunWriteDialog(nullptr, editor.workspace.line, editor.workspace.Job(), editor.prompter);
  EXPECT_EQ(editor.Texts(), std::vector<std::string>{"Write: Write frame data?"});
  ASSERT_EQ(editor.peer.requests.size(), 4u);
  EXPECT_EQ(editor.peer.requests[3].substr(0, 11), "\x02z*00441102");
}

TEST(WriteCommand, CancelledQuestionSendsNothing) {
  Editor editor;
  editor.workspace.project = Sample();
  editor.workspace.writeTarget.slot = 6;
  editor.prompter.answers.push_back(Answer::Cancel);
  editor.Press(1, "optionBasic");
  RunWriteDialog(nullptr, editor.workspace.line, editor.workspace.Job(), editor.prompter);
  EXPECT_TRUE(editor.peer.requests.empty());
  EXPECT_EQ(editor.workspace.writeTarget.slot, 1) << "kept from the press, before the question";
}

}  // namespace
}  // namespace kora
