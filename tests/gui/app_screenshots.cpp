// Writes a PNG of the main window and of each of its dialogs into a folder, in
// the session's language (LANG=ko_KR.UTF-8 for Korean).
#include <QApplication>
#include <QDir>
#include <cstdio>

#include "app/about_dialog.h"
#include "app/basic_parameters_dialog.h"
#include "app/edit_group_dialog.h"
#include "app/main_window.h"
#include "app/project_view.h"
#include "editor/frame_editor_dialog.h"
#include "model/i18n.h"
#include "model/prompter.h"
#include "project_builder.h"

namespace {

// Shows the widget and runs the pending events once, so that layout and painting are settled
// before grab() renders it. The folder must exist already, since save() creates no directories and
// returns false when it cannot write. The widget stays shown afterwards.
bool Save(QWidget& widget, const QString& folder, const char* name) {
  widget.show();
  QApplication::processEvents();
  const QString path = folder + "/" + name + ".png";
  const bool ok = widget.grab().save(path);
  std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  kora::InstallTranslators(kora::Language::System);
  // The argument arrives in the local 8-bit encoding, so a folder name with Korean letters needs
  // fromLocal8Bit. Without an argument the images go to the current directory.
  const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
  QDir().mkpath(folder);
  kora::RecordingPrompter prompter;
  bool ok = true;

  kora::MainWindow window(prompter, (folder + "/Kora32.ini").toStdString());
  kora::Workspace& workspace = window.workspace();
  // The project is put straight into the window's workspace, so the refresh calls below have to
  // bring the panels up to date by hand.
  workspace.project = kora::test::ProjectBuilder()
                          .group("LINE1", kora::kAsciiConversionSet)
                          .receive("REQUEST")
                          .immediateResponse("ANSWER")
                          .area("%MW100")
                          .constHex("0502")
                          .array(10)
                          .constAscii("[CR][LF]")
                          .receive("STATUS")
                          .skip(4)
                          .send("ANSWER", true)
                          .area("%MW200")
                          .constHex("06")
                          .array(20)
                          .build();
  workspace.project.fileName = "PLANT.kor";
  // Selected before the refreshes so that they draw group LINE1 with its first Receive frame.
  workspace.selection.selectedGroup = 0;
  workspace.selection.activeList = kora::FrameList::Receive;
  workspace.selection.selectedRow = 0;
  kora::ProjectView& view = window.view();
  view.title.Refresh();
  view.info.RefreshLinkLabel();
  view.groups.Refresh();
  view.frames.Refresh();
  view.info.RefreshAsciiLabel();
  view.info.Refresh();
  // The & of &= does not short-circuit as && would: after a failed image the others are still
  // written, and ok stays false for the exit code.
  ok &= Save(window, folder, "main_window");

  workspace.selection.operation = kora::EditOperation::EditGroup;
  kora::EditGroupDialog group(&window, workspace.project, workspace.selection, prompter);
  ok &= Save(group, folder, "edit_group");
  kora::BasicParametersDialog parameters(&window, workspace.project, prompter);
  ok &= Save(parameters, folder, "basic_parameters");
  kora::AboutDialog about(&window);
  ok &= Save(about, folder, "about");
  kora::LinkTypeDialog type(&window, kora::LinkType::Kora);
  ok &= Save(type, folder, "link_type");
  // Slot 0 holds REQUEST. Slot and operation are set before the editor is built, because it is
  // given the selection in its constructor.
  workspace.selection.selectedSlot = 0;
  workspace.selection.operation = kora::EditOperation::EditReceiveFrame;
  kora::FrameEditorDialog frame(workspace.project, workspace.selection, prompter);
  ok &= Save(frame, folder, "frame_editor");
  return ok ? 0 : 1;
}
