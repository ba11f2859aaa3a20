// The views of the main window's form, each over the editor document: the
// group list, the Receive and Send lists, the frame information with the
// labels around it, and the window's title.
#pragma once

#include <QString>

#include "app/editor_document.h"

class QComboBox;
class QLabel;
class QListWidget;
class QWidget;

namespace Ui {
class MainWindowForm;
}

namespace kora {

class MainFormGrowth;

class GroupListView {
 public:
  GroupListView(QComboBox& list, EditorDocument& document) : list_(list), document_(document) {}
  void Refresh();
  // The group the user chose becomes the selected one.
  void TakeChoice();
  bool HasFocus() const;

 private:
  QComboBox& list_;
  EditorDocument& document_;
};

class FrameListsView {
 public:
  FrameListsView(QListWidget& receive, QListWidget& send, EditorDocument& document)
      : receive_(receive), send_(send), document_(document) {}
  void Refresh();
  QListWidget& List(FrameList list) const;
  // The list with the keyboard focus, or None.
  FrameList Focused() const;
  // The row selected in the list, or -1.
  int SelectedRow(FrameList list) const;
  // The list's selected row becomes the selection, and the other list's goes.
  // False when the list has no selected row.
  bool TakeSelection(FrameList list);
  // A list that gains the focus selects its caret row. False when it has none.
  bool TakeFocus(FrameList list);
  // The selection's row takes the focus; false when its list does not show it.
  bool FocusSelection();

 private:
  QListWidget& receive_;
  QListWidget& send_;
  EditorDocument& document_;
};

// The frame information (caption, summary, segments, byte counts), the labels
// of the link type, of the ASCII conversion and of the CPU, and the status
// bar's measure of the module image.
class FrameInfoView {
 public:
  FrameInfoView(Ui::MainWindowForm& ui, MainFormGrowth& growth, QLabel& imageSize,
                EditorDocument& document)
      : ui_(ui), growth_(growth), imageSize_(imageSize), document_(document) {}
  void Refresh();
  void RefreshImageSize();
  void RefreshLinkLabel();
  void RefreshAsciiLabel();
  void RefreshCpuLabel();
  // The segment text, read and copied with the mouse and the keys.
  bool SegmentsHaveFocus() const;
  void CopySegments();

 private:
  Ui::MainWindowForm& ui_;
  MainFormGrowth& growth_;
  QLabel& imageSize_;
  EditorDocument& document_;
};

class TitleView {
 public:
  TitleView(QWidget& window, EditorDocument& document) : window_(window), document_(document) {}
  void Refresh();
  // The modified mark alone: a command may mark the project without changing it.
  void RefreshModified();

 private:
  QWidget& window_;
  EditorDocument& document_;
};

// The form's views together, for what refreshes more than one.
struct ProjectView {
  GroupListView groups;
  FrameListsView frames;
  FrameInfoView info;
  TitleView title;

  // Everything that shows the project: after Open, Read and start-up.
  void Refresh();
  // Refresh and the link type: after a project took the open one's place.
  void RefreshAll();
  // After the selected group or frame changed.
  void RefreshSelection();
};

}  // namespace kora
