// Emulate Module: the project's module on the network, in the window's event
// loop: where to listen, Start and Stop, the events as they come with their
// bytes coloured by segment, and the memory of the areas the project uses,
// shown and editable. Closing the window stops the emulator.
#pragma once

#include <QDialog>
#include <QTimer>
#include <functional>
#include <memory>

#include "model/model.h"
#include "model/prompter.h"
#include "ui_emulate_module.h"
#include "workbench/emulator_server.h"
#include "workbench/module_emulator.h"

namespace kora {

class EmulateModuleDialog : public QDialog {
  Q_OBJECT
 public:
  // openFrame opens the frame editor on a frame (group index, slot); a
  // running emulator then starts again on the project as it is.
  EmulateModuleDialog(QWidget* owner, const Project& project, Prompter& prompter,
                      std::function<void(int group, int slot)> openFrame);
  ~EmulateModuleDialog() override;

  // The events kept in the list; older ones leave it.
  static constexpr int kEventsKept = 2000;
  // The port listened on, 0 when stopped.
  uint16_t port() const { return port_; }

 protected:
  void done(int result) override;

 private:
  bool Start(uint16_t port);
  void Stop();
  void AddEvent(const EmulatorEvent& event);
  void ShowEvent(int row);
  void Activate(QListWidgetItem* item);
  void RefreshMemory();
  void EditMemory(QTableWidgetItem* item);

  Ui::EmulateModuleDialog ui;
  const Project& project_;
  Prompter& prompter_;
  std::function<void(int, int)> openFrame_;
  std::unique_ptr<ModuleEmulator> emulator_;
  std::unique_ptr<EmulatorServer> server_;
  EmulatorMemory memory_;  // kept from one start to the next
  uint16_t port_ = 0;
  QTimer memoryRefresh_;
  bool filling_ = false;  // the table is being filled, not edited
};

}  // namespace kora
