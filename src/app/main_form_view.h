// The main window's form at any size: its legacy arrangement is the smallest
// size, and what a larger window gains goes to the group and frame lists and
// to the frame information.
#pragma once

#include <QObject>
#include <QRect>
#include <map>

class QLabel;
class QWidget;

namespace Ui {
class MainWindowForm;
}

namespace kora {

class MainFormGrowth : public QObject {
 public:
  // The form has been placed in dialog units; that placement is the minimum.
  MainFormGrowth(QWidget* form, Ui::MainWindowForm& ui);
  // Places every control for the form's present size.
  void Arrange();
  // The line under the segment field that gives the shown frame's byte counts.
  QLabel* SizeLabel() const { return sizeLabel_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Place(QWidget* widget, int dx, int dy, int dw, int dh);

  QWidget* form_;
  Ui::MainWindowForm& ui_;
  QSize minimum_;
  QLabel* sizeLabel_ = nullptr;
  std::map<QWidget*, QRect> base_;
};

}  // namespace kora
