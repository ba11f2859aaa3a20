// The editor's wait for a line that another user holds: a modal box that
// says who holds it, with a busy bar and Cancel, over the window that waits.
#pragma once

#include <QProgressDialog>
#include <memory>

#include "port/port_lock.h"

namespace kora {

class LockWaitDialog : public LockWaitPrompt {
 public:
  void Show(const std::string& text, std::function<void()> cancel) override;
  void Hide() override;
  // The box while a wait shows it, else none.
  QProgressDialog* Dialog() const { return dialog_.get(); }

 private:
  std::unique_ptr<QProgressDialog> dialog_;
};

}  // namespace kora
