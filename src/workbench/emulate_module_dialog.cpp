/*
 * Runs a ModuleEmulator behind an EmulatorServer and shows what passes. Start builds a new
 * emulator, then the server that refers to it; the server's events come back through AddEvent,
 * which stores on each list row what ShowEvent and Activate need later. A non-null server_ means
 * running, and it also tells where the module's memory lives: in the emulator while running, in
 * memory_ otherwise. Stop copies it out and the next Start writes it back, so each restart passes
 * through Stop.
 */
#include "workbench/emulate_module_dialog.h"

#include <QApplication>
#include <QFontDatabase>
#include <QHeaderView>

#include "model/segment_codec.h"
#include "widgets/screen_fit_view.h"
#include "workbench/message_text.h"
#include "workbench/segment_html.h"

namespace kora {

namespace {

constexpr int kGroupRole = Qt::UserRole;
constexpr int kSlotRole = Qt::UserRole + 1;
constexpr int kHtmlRole = Qt::UserRole + 2;
// Shares its number with kGroupRole without a clash: this role is set on cells of the memory
// table, the others on rows of the event list.
constexpr int kStartRole = Qt::UserRole;
// Memory rows show this many bytes of an area whose frames have no fixed ARRAY.
constexpr size_t kVariableAreaShown = 16;
constexpr int kMemoryRefreshMs = 100;

const char* EventColour(EmulatorEventKind kind) {
  switch (kind) {
    case EmulatorEventKind::Received:
      return "#d8f5c8";
    case EmulatorEventKind::Answered:
    case EmulatorEventKind::Sent:
      return "#cfe8ff";
    case EmulatorEventKind::Dropped:
      return "#ffe5b4";
    case EmulatorEventKind::Unmatched:
    case EmulatorEventKind::PassedOver:
    case EmulatorEventKind::Unfinished:
    case EmulatorEventKind::Failed:
      return "#ffd6e0";
    default:
      // Null leaves the row's background as it is.
      return nullptr;
  }
}

}  // namespace

EmulateModuleDialog::EmulateModuleDialog(QWidget* owner, const Project& project, Prompter& prompter,
                                         std::function<void(int, int)> openFrame)
    : QDialog(owner), project_(project), prompter_(prompter), openFrame_(std::move(openFrame)) {
  ui.setupUi(this);
  ui.eventList->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  ui.memoryTable->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  ui.memoryTable->horizontalHeader()->setStretchLastSection(true);
  ui.memoryTable->verticalHeader()->hide();
  ui.statusLabel->setText(tr("Stopped."));
  FitOpeningSize(*this);
  // Single shot, so a burst of received messages leads to one refresh of the table.
  memoryRefresh_.setSingleShot(true);
  connect(&memoryRefresh_, &QTimer::timeout, this, &EmulateModuleDialog::RefreshMemory);
  connect(ui.startButton, &QPushButton::clicked, this,
          [this] { (void)Start(static_cast<uint16_t>(ui.portBox->value())); });
  connect(ui.stopButton, &QPushButton::clicked, this, &EmulateModuleDialog::Stop);
  connect(ui.buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(ui.eventList, &QListWidget::currentRowChanged, this, &EmulateModuleDialog::ShowEvent);
  connect(ui.eventList, &QListWidget::itemActivated, this, &EmulateModuleDialog::Activate);
  connect(ui.memoryTable, &QTableWidget::itemChanged, this, &EmulateModuleDialog::EditMemory);
  // Built before anything listens, because RefreshMemory asks the emulator for the used areas even
  // when stopped.
  emulator_ = std::make_unique<ModuleEmulator>(project_);
  RefreshMemory();
}

EmulateModuleDialog::~EmulateModuleDialog() {
  // Stop writes to the widgets, so it has to run here, while they still exist. After done() it
  // finds no server and returns at once.
  Stop();
}

void EmulateModuleDialog::done(int result) {
  Stop();
  QDialog::done(result);
}

bool EmulateModuleDialog::Start(uint16_t port) {
  Stop();
  // The group ports Test Frames keeps beside the project route the traffic
  // here as well; a side file that cannot be read routes nothing.
  std::vector<GroupPort> ports;
  std::string portsError;
  // A project without a file path has no side file to look for. If the file fails to read or
  // UnknownGroup reports something, the whole list is dropped, not just one entry.
  if (!project_.filePath.empty() &&
      (!ReadGroupPorts(GroupPortsPath(project_.filePath), ports, portsError) ||
       UnknownGroup(project_, ports))) {
    ports.clear();
  }
  // Replacing the emulator is possible because Stop has already freed the server that held a
  // reference to the old one.
  emulator_ = std::make_unique<ModuleEmulator>(project_, std::nullopt, std::move(ports));
  // Carries over what the last run left, along with edits made while stopped.
  for (const EmulatorMemory::Run& run : memory_.Runs())
    emulator_->memory().Write(run.start, run.bytes);
  EmulatorTimes times;
  // The timeout is raised to at least 1 before it is scaled: 0 gives 1000 and 5 gives 5000.
  times.unfinishedMs = std::max<int>(project_.parameters.rxWaitTimeout, 1) * 1000;
  server_ = std::make_unique<EmulatorServer>(
      *emulator_, [this](const EmulatorEvent& event) { AddEvent(event); }, times);
  EmulatorEndpoint endpoint;
  endpoint.tcp = ui.transportBox->currentIndex() == 1;
  endpoint.address = ui.addressEdit->text().trimmed().toStdString();
  endpoint.port = port;
  std::string error;
  // On success the Listening event has already passed through AddEvent when this returns, so port_
  // and the status text are set there. Port 0 lets the system choose, and the event carries the
  // port chosen.
  if (!server_->Start({endpoint}, std::nullopt, error)) {
    // The controls need no change here: the Stop at the top left them in the stopped state.
    server_.reset();
    ui.statusLabel->setText(tr("Not started: %1").arg(QString::fromStdString(error)));
    return false;
  }
  ui.startButton->setEnabled(false);
  ui.stopButton->setEnabled(true);
  ui.transportBox->setEnabled(false);
  ui.addressEdit->setEnabled(false);
  ui.portBox->setEnabled(false);
  RefreshMemory();
  return true;
}

void EmulateModuleDialog::Stop() {
  if (!server_) return;
  server_->Stop();
  server_.reset();
  // Must come before server_ is used as the sign for where memory lives again, in RefreshMemory
  // below; otherwise the table would fall back to the values from before the run.
  memory_ = emulator_->memory();
  port_ = 0;
  ui.statusLabel->setText(tr("Stopped."));
  ui.startButton->setEnabled(true);
  ui.stopButton->setEnabled(false);
  ui.transportBox->setEnabled(true);
  ui.addressEdit->setEnabled(true);
  ui.portBox->setEnabled(true);
  RefreshMemory();
}

void EmulateModuleDialog::AddEvent(const EmulatorEvent& event) {
  if (event.kind == EmulatorEventKind::Listening) {
    port_ = event.port;
    ui.statusLabel->setText(tr("Listening on %1 %2:%3")
                                .arg(QString::fromStdString(event.transport).toUpper(),
                                     QString::fromStdString(event.peer))
                                .arg(event.port));
    return;
  }
  auto* item = new QListWidgetItem(QString::fromStdString(EventText(event)));
  if (const char* colour = EventColour(event.kind)) item->setBackground(QColor(colour));
  SegmentSpans spans;
  size_t failing = kNoFailingByte;
  if (event.frame) {
    item->setData(kGroupRole, event.frame->group);
    item->setData(kSlotRole, event.frame->slot);
    FrameMatch match;
    // The frame is matched once more just to get the segment bounds for colouring.
    if (MatchFrame(*event.frame, event.bytes, match, nullptr)) spans = match.segments;
  } else if (event.closest) {
    item->setData(kGroupRole, event.closest->frame->group);
    item->setData(kSlotRole, event.closest->frame->slot);
    spans = event.closest->segments;
    // A single byte is marked only when a CONST differs; for other reasons the offset names no
    // wrong byte.
    if (event.closest->reason == MissReason::ConstDiffers) failing = event.closest->offset;
  }
  item->setData(kHtmlRole, SegmentBytesHtml(event.bytes, spans, failing));
  // Asked before the row is added: the list follows new events while its last row is selected, and
  // stays put when the user has picked an older one. In an empty list -1 equals 0 - 1, so the
  // first event is selected.
  const bool following = ui.eventList->currentRow() == ui.eventList->count() - 1;
  ui.eventList->addItem(item);
  while (ui.eventList->count() > kEventsKept) delete ui.eventList->takeItem(0);
  if (following || ui.eventList->currentRow() < 0) ui.eventList->setCurrentItem(item);
  // A running timer is not started again, since steady traffic would then keep putting the refresh
  // off.
  if (event.kind == EmulatorEventKind::Received && !memoryRefresh_.isActive()) {
    memoryRefresh_.start(kMemoryRefreshMs);
  }
}

void EmulateModuleDialog::ShowEvent(int row) {
  QListWidgetItem* item = ui.eventList->item(row);
  ui.bytesView->setHtml(item ? item->data(kHtmlRole).toString() : QString());
}

void EmulateModuleDialog::Activate(QListWidgetItem* item) {
  // Rows that have neither a frame nor a closest frame carry no role data and open nothing.
  if (!item->data(kGroupRole).isValid()) return;
  // The port in use, which differs from the port box when that asked for 0, so that the restart
  // listens on the same one.
  const uint16_t port = port_;
  openFrame_(item->data(kGroupRole).toInt(), item->data(kSlotRole).toInt());
  // The frame may have changed: the emulator goes on with the project as it is.
  if (server_) (void)Start(port);
}

void EmulateModuleDialog::RefreshMemory() {
  const EmulatorMemory& memory = server_ ? emulator_->memory() : memory_;
  const std::vector<ModuleEmulator::UsedArea> areas = emulator_->UsedAreas();
  // Setting a cell's text or data signals itemChanged; the flag keeps EditMemory from writing
  // those values back.
  filling_ = true;
  ui.memoryTable->setRowCount(static_cast<int>(areas.size()));
  for (int row = 0; row < static_cast<int>(areas.size()); ++row) {
    const ModuleEmulator::UsedArea& area = areas[static_cast<size_t>(row)];
    // An area size of 0 stands for no fixed length and shows 16 bytes.
    const size_t count = area.bytes ? area.bytes : kVariableAreaShown;
    const std::vector<uint8_t> bytes = memory.Read(area.start, count);
    const QString texts[] = {
        QString::fromStdString(AreaText(area.start)),
        QString::fromStdString(BytesToHexText(bytes.data(), static_cast<int>(bytes.size()))),
        QString::fromStdString(area.frames)};
    for (int column = 0; column < 3; ++column) {
      QTableWidgetItem* cell = ui.memoryTable->item(row, column);
      // The cell being edited keeps what the user is typing.
      if (cell && ui.memoryTable->currentItem() == cell &&
          ui.memoryTable->viewport()->isAncestorOf(QApplication::focusWidget())) {
        continue;
      }
      if (!cell) {
        cell = new QTableWidgetItem;
        // Only the bytes in column 1 can be edited.
        if (column != 1) cell->setFlags(cell->flags() & ~Qt::ItemIsEditable);
        ui.memoryTable->setItem(row, column, cell);
      }
      cell->setText(texts[column]);
      cell->setData(kStartRole, QVariant::fromValue<qulonglong>(area.start));
    }
  }
  ui.memoryTable->resizeColumnToContents(0);
  filling_ = false;
}

void EmulateModuleDialog::EditMemory(QTableWidgetItem* item) {
  if (filling_ || item->column() != 1) return;
  std::string error;
  const std::optional<std::vector<uint8_t>> bytes =
      ParseMessageText(item->text().toStdString(), MessageNotation::Hex, error);
  if (!bytes) {
    ui.statusLabel->setText(tr("The bytes were not stored: %1").arg(QString::fromStdString(error)));
  } else {
    EmulatorMemory& memory = server_ ? emulator_->memory() : memory_;
    // Writes as many bytes as were typed, which may be fewer or more than the row shows.
    memory.Write(item->data(kStartRole).toULongLong(), *bytes);
  }
  // Put off until the table has finished its change signal. It also restores the stored bytes
  // after text that could not be read.
  QTimer::singleShot(0, this, &EmulateModuleDialog::RefreshMemory);
}

}  // namespace kora
