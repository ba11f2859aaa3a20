// The Read/Write dialog: the slot of the module and what to transfer. The
// action button runs the transfer and the dialog stays open.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>

#include "link/cpu_connection.h"

namespace Ui {
class CommReadDialog;
}

namespace kora {

class CommReadDialog : public QDialog {
  Q_OBJECT
 public:
  CommReadDialog(QWidget* owner, bool write, const TransferTarget& remembered);
  ~CommReadDialog() override;
  TransferTarget Target() const;
  // Called at each press of the action button with what the dialog shows.
  std::function<void(const TransferTarget&)> onAction;

 private:
  std::unique_ptr<Ui::CommReadDialog> ui_;
};

}  // namespace kora
