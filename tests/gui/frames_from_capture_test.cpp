// Frames from Capture as a user meets it: a capture opened, the proposal
// listed with a sample in colour, a frame unticked, the rest added from the
// Tools menu as one step that Undo takes back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <random>

#include "app_gui_support.h"
#include "capture_builder.h"
#include "find_widget.h"
#include "project_builder.h"
#include "run_program.h"
#include "traffic_generator.h"
#include "workbench/frames_from_capture_dialog.h"

namespace kora {
namespace {

using test::Find;
using test::ProjectBuilder;

// Each test has generated partner traffic written to a capture file, opens that file in the dialog
// and reads the outcome through widgets found by object name. Two tests build the dialog directly
// around a Project and a RecordingPrompter, so its messages can be read from prompter.shown; the
// last goes through the main window's command and reaches the modal dialog from a timer. Whether
// the project has an address decides the path: with Plant() frames are proposed at once, with an
// empty Project the dialog first asks for the module's end.
std::string PartnerCapture() {
  Project partner = test::AsciiPartner();
  // The fixed seed gives the generator the same sequence on every run, which the exact counts and
  // texts expected below rely on.
  std::mt19937 random(3);
  const std::string path = test::TempDir() + "/partner.pcap";
  // EXPECT and not ASSERT: a fatal assertion returns without a value, which does not compile in a
  // function that returns a string.
  EXPECT_TRUE(test::WriteCapture(
      path, test::TrafficPackets(test::DistinctTraffic(partner, random, {10, 0.0}, false))));
  return path;
}

Project Plant() {
  BasicParameters parameters;
  parameters.ipAddress = {192, 168, 0, 10};
  return ProjectBuilder().parameters(parameters).group("PRESS").receive("R").constHex("7F").build();
}

// An item's text goes on after the frame's name, so the match includes " (": looking for "S0" does
// not stop at "S01 (". Returns null when no group has the frame.
QTreeWidgetItem* FrameItem(QTreeWidget* tree, const QString& name) {
  for (int g = 0; g < tree->topLevelItemCount(); ++g) {
    for (int f = 0; f < tree->topLevelItem(g)->childCount(); ++f) {
      QTreeWidgetItem* item = tree->topLevelItem(g)->child(f);
      if (item->text(0).startsWith(name + " (")) return item;
    }
  }
  return nullptr;
}

TEST(FramesFromCapture, ProposesAtTheProjectsAddressAndHandsBackTheTickedFrames) {
  const Project project = Plant();
  RecordingPrompter prompter;
  FramesFromCaptureDialog dialog(nullptr, project, prompter);
  dialog.OpenCapture(PartnerCapture());
  EXPECT_TRUE(prompter.shown.empty());
  EXPECT_EQ(Find<QComboBox>(dialog, "moduleBox")->currentText(), "192.168.0.10:5000");
  auto* tree = Find<QTreeWidget>(dialog, "frameTree");
  ASSERT_EQ(tree->topLevelItemCount(), 1);
  EXPECT_EQ(tree->topLevelItem(0)->text(0), "UDP5000");
  QTreeWidgetItem* wr = FrameItem(tree, "WR");
  ASSERT_NE(wr, nullptr);
  ASSERT_NE(FrameItem(tree, "RD"), nullptr);
  EXPECT_NE(wr->text(2).indexOf("answered by S01"), -1) << wr->text(2).toStdString();
  // The sample label follows the current item, so RD is made current before the label is read.
  tree->setCurrentItem(FrameItem(tree, "RD"));
  const QString sample = Find<QLabel>(dialog, "sampleLabel")->text();
  EXPECT_EQ(sample.count("background-color"), 8) << sample.toStdString();  // 3 + 4 + 1 bytes

  ASSERT_EQ(dialog.Chosen().size(), 1u);
  wr->setCheckState(0, Qt::Unchecked);
  // Kept in a variable because the frame pointers found below point into chosen[0].
  const std::vector<Group> chosen = dialog.Chosen();
  ASSERT_EQ(chosen.size(), 1u);
  EXPECT_EQ(FindFrameByName(&chosen[0], "WR"), nullptr);
  ASSERT_NE(FindFrameByName(&chosen[0], "RD"), nullptr);
  // The answer no kept frame names is no longer marked as one.
  const Frame* ack = FindFrameByName(&chosen[0], "S01");
  ASSERT_NE(ack, nullptr);
  EXPECT_EQ(ack->immediateResponseSending, 0);
}

TEST(FramesFromCapture, AnEndNotInTheCaptureIsRefusedWithAMessage) {
  RecordingPrompter prompter;
  // The dialog holds the project it is given: it must outlive the dialog.
  const Project empty;
  FramesFromCaptureDialog dialog(nullptr, empty, prompter);
  dialog.OpenCapture(PartnerCapture());
  // No address of its own: the dialog asks which end is the module.
  EXPECT_EQ(Find<QTreeWidget>(dialog, "frameTree")->topLevelItemCount(), 0);
  EXPECT_NE(Find<QLabel>(dialog, "summaryLabel")->text().indexOf("Which end is the module?"), -1);
  Find<QComboBox>(dialog, "moduleBox")->setEditText("10.0.0.9");
  QTest::mouseClick(Find<QPushButton>(dialog, "proposeButton"), Qt::LeftButton);
  // One message in all: opening the capture showed none, as the question about the module's end
  // goes to summaryLabel.
  ASSERT_EQ(prompter.shown.size(), 1u);
  EXPECT_EQ(prompter.shown[0].text, "No message of the capture goes to or from 10.0.0.9.");
  EXPECT_FALSE(
      Find<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::Ok)->isEnabled());
}

TEST(FramesFromCapture, TheToolsMenuAddsTheGroupAsOneStep) {
  test::TestWindow window;
  const Project before = Plant();
  window.Load(before);
  const std::string capture = PartnerCapture();
  bool seen = false;
  // Dispatch does not return while the modal dialog is open, so the timer is set beforehand and
  // fires inside the dialog's own event loop.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<FramesFromCaptureDialog*>(QApplication::activeModalWidget());
    // A failed ASSERT leaves just this lambda, not the test; seen carries the outcome out to the
    // check after Dispatch.
    ASSERT_NE(dialog, nullptr);
    seen = true;
    dialog->OpenCapture(capture);
    auto* ok = Find<QDialogButtonBox>(*dialog, "buttonBox")->button(QDialogButtonBox::Ok);
    if (ok->isEnabled()) QTest::mouseClick(ok, Qt::LeftButton);
    // Closes the dialog if OK was disabled or did not close it; left open, it would keep Dispatch
    // from returning.
    if (dialog->isVisible()) dialog->reject();
  });
  window.window->Dispatch(command::kFramesFromCapture);
  ASSERT_TRUE(seen);
  const Project& project = window.window->workspace().project;
  ASSERT_EQ(project.groupCount(), 2);
  EXPECT_EQ(TextOf(project.groups[1].name), "UDP5000");
  EXPECT_EQ(CountFrames(&project.groups[1], FrameDirection::Receive), 2);
  EXPECT_TRUE(project.modified);
  EXPECT_EQ(window.window->document().history().UndoText(), "Frames from Capture");
  window.window->document().Undo();
  EXPECT_EQ(window.window->workspace().project.groups, before.groups);
}

}  // namespace
}  // namespace kora
