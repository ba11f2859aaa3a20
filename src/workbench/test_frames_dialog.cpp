#include "workbench/test_frames_dialog.h"

#include <QFontDatabase>

#include "link/screen_fit_view.h"
#include "workbench/capture_reader.h"
#include "workbench/message_text.h"
#include "workbench/segment_html.h"

namespace kora {

namespace {

constexpr int kGroupRole = Qt::UserRole;
constexpr int kSlotRole = Qt::UserRole + 1;
constexpr int kMatchRole = Qt::UserRole + 2;  // the match's index, -1 for the closest frame
}  // namespace

TestFramesDialog::TestFramesDialog(QWidget* owner, const Project& project, Prompter& prompter,
                                   std::function<void(int, int)> openFrame)
    : QDialog(owner), project_(project), prompter_(prompter), openFrame_(std::move(openFrame)) {
  ui.setupUi(this);
  ui.messageList->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  ui.resultList->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  matcher_ = std::make_unique<FrameMatcher>(project_);
  connect(ui.testButton, &QPushButton::clicked, this, &TestFramesDialog::TestTyped);
  connect(ui.messageEdit, &QLineEdit::returnPressed, this, &TestFramesDialog::TestTyped);
  connect(ui.captureButton, &QPushButton::clicked, this, &TestFramesDialog::OpenCapture);
  connect(ui.buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(ui.messageList, &QListWidget::currentRowChanged, this, &TestFramesDialog::ShowMessage);
  connect(ui.resultList, &QListWidget::currentRowChanged, this, &TestFramesDialog::ShowResult);
  connect(ui.resultList, &QListWidget::itemActivated, this, &TestFramesDialog::Activate);
  ui.messageEdit->setFocus();
  FitOpeningSize(*this);
}

void TestFramesDialog::TestTyped() {
  const MessageNotation notation =
      ui.notationBox->currentIndex() == 1 ? MessageNotation::Ascii : MessageNotation::Hex;
  std::string error;
  const std::optional<std::vector<uint8_t>> bytes =
      ParseMessageText(ui.messageEdit->text().toStdString(), notation, error);
  if (!bytes) {
    ui.summaryLabel->setText(tr("The message is %1.").arg(QString::fromStdString(error)));
    ui.messageEdit->selectAll();
    ui.messageEdit->setFocus();
    return;
  }
  messages_.clear();
  messages_.push_back({tr("typed").toStdString(), *bytes, matcher_->Match(*bytes)});
  Rematch();
}

void TestFramesDialog::OpenCapture() {
  FileChoice choice;
  choice.capture = true;
  const std::optional<std::string> path = prompter_.ChooseFile(choice);
  if (!path) return;
  std::string error;
  std::unique_ptr<CaptureReader> reader = CaptureReader::Open(*path, error);
  std::vector<TestedMessage> messages;
  if (reader) {
    CapturedMessage message;
    CaptureReader::Status status = CaptureReader::Status::End;
    while (static_cast<int>(messages.size()) < kCaptureLimit &&
           (status = reader->Read(message)) == CaptureReader::Status::Message) {
      std::string origin =
          tr("packet %1, %2 %3 -> %4")
              .arg(message.packet)
              .arg(message.tcp ? "TCP" : "UDP")
              .arg(QString::fromStdString(
                  EndpointText(message.ipVersion, message.source, message.sourcePort)))
              .arg(QString::fromStdString(
                  EndpointText(message.ipVersion, message.destination, message.destinationPort)))
              .toStdString();
      std::vector<uint8_t> bytes(message.payload.begin(), message.payload.end());
      messages.push_back({std::move(origin), std::move(bytes), {}});
    }
    if (status == CaptureReader::Status::Error) error = reader->error();
  }
  if (!error.empty()) {
    prompter_.Show({MessageIcon::Error, tr("Test Frames").toStdString(), error});
    if (messages.empty()) return;
  }
  messages_ = std::move(messages);
  Rematch();
  if (static_cast<int>(messages_.size()) == kCaptureLimit) {
    ui.summaryLabel->setText(
        tr("The first %1 messages of the capture; kora match --pcap takes them all.")
            .arg(kCaptureLimit));
  } else if (messages_.empty()) {
    ui.summaryLabel->setText(tr("The capture holds no UDP or TCP message."));
  }
}

// After an edit of a frame the patterns are new: every message is tried again.
void TestFramesDialog::Rematch() {
  matcher_ = std::make_unique<FrameMatcher>(project_);
  int matchedOnce = 0;
  ui.messageList->clear();
  for (size_t i = 0; i < messages_.size(); ++i) {
    TestedMessage& message = messages_[i];
    matcher_->Match(message.bytes, message.result);
    const size_t matches = message.result.matches.size();
    matchedOnce += matches == 1;
    QString hex;
    for (size_t b = 0; b < message.bytes.size() && b < 24; ++b) hex += HexByte(message.bytes[b]);
    if (message.bytes.size() > 24) hex += "...";
    const QString outcome =
        matches == 0   ? tr("no frame")
        : matches == 1 ? QString::fromStdString(FrameTitle(*message.result.matches.front().frame))
                       : tr("%1 frames").arg(matches);
    ui.messageList->addItem(tr("%1  %2 (%3 bytes)  %4: %5")
                                .arg(i + 1)
                                .arg(QString::fromStdString(message.origin))
                                .arg(message.bytes.size())
                                .arg(hex, outcome));
  }
  ui.summaryLabel->setText(
      tr("%1 of %2 messages fit exactly one frame.").arg(matchedOnce).arg(messages_.size()));
  if (!messages_.empty()) ui.messageList->setCurrentRow(0);
}

void TestFramesDialog::ShowMessage(int row) {
  ui.resultList->clear();
  ui.bytesView->clear();
  if (row < 0 || row >= static_cast<int>(messages_.size())) return;
  const MatchResult& result = messages_[static_cast<size_t>(row)].result;
  // A title row for each match, its segments under it; the lines kora match prints.
  int match = -1;
  for (const std::string& line : ResultLines(result)) {
    const bool title = !line.starts_with(" ");
    if (title) ++match;
    auto* item = new QListWidgetItem(QString::fromStdString(line), ui.resultList);
    const FramePattern* frame = nullptr;
    if (!result.matches.empty()) {
      frame = result.matches[static_cast<size_t>(std::max(match, 0))].frame;
      item->setData(kMatchRole, std::max(match, 0));
    } else if (result.closest) {
      frame = result.closest->frame;
      item->setData(kMatchRole, -1);
    }
    if (frame) {
      item->setData(kGroupRole, frame->group);
      item->setData(kSlotRole, frame->slot);
    }
  }
  if (ui.resultList->count() > 0) ui.resultList->setCurrentRow(0);
}

void TestFramesDialog::ShowResult(int row) {
  const int message = ui.messageList->currentRow();
  if (row < 0 || message < 0 || message >= static_cast<int>(messages_.size())) return;
  const TestedMessage& tested = messages_[static_cast<size_t>(message)];
  const int match = ui.resultList->item(row)->data(kMatchRole).toInt();
  if (match >= 0 && match < static_cast<int>(tested.result.matches.size())) {
    ui.bytesView->setHtml(
        SegmentBytesHtml(tested.bytes, tested.result.matches[static_cast<size_t>(match)].segments));
  } else if (tested.result.closest) {
    const FrameMiss& miss = *tested.result.closest;
    const size_t failing = miss.reason == MissReason::ConstDiffers ? miss.offset : kNoFailingByte;
    ui.bytesView->setHtml(SegmentBytesHtml(tested.bytes, miss.segments, failing));
  }
}

void TestFramesDialog::Activate(QListWidgetItem* item) {
  if (!item || !openFrame_ || !item->data(kGroupRole).isValid()) return;
  const int message = ui.messageList->currentRow();
  openFrame_(item->data(kGroupRole).toInt(), item->data(kSlotRole).toInt());
  Rematch();
  if (message >= 0 && message < ui.messageList->count()) ui.messageList->setCurrentRow(message);
}

}  // namespace kora
