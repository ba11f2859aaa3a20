/*
 * Runs messages through the project's frames and shows which frame takes each one, or the closest
 * frame and why it fails. Messages come from typed text, a capture file or a live interface, and
 * all end up in messages_. Rematch is the centre: it builds a new matcher, matches every message
 * again and refills the message list and the summary tree. Choosing a message then fills the
 * result list through ShowMessage, and choosing a result line draws the bytes through ShowResult.
 * Rematch also writes the summary label, so code with a text of its own sets it afterwards.
 */
#include "workbench/test_frames_dialog.h"

#include <QDateTime>
#include <QFontDatabase>
#include <QNetworkInterface>
#include <QSocketNotifier>
#include <QTimer>

#include "widgets/screen_fit_view.h"
#include "workbench/capture_reader.h"
#include "workbench/message_text.h"
#include "workbench/segment_html.h"

namespace kora {

namespace {

// The place of the frame a row stands for, as openFrame_ takes it; rows of the result list and of
// the summary tree both carry it.
constexpr int kGroupRole = Qt::UserRole;
constexpr int kSlotRole = Qt::UserRole + 1;
constexpr int kMatchRole = Qt::UserRole + 2;  // the match's index, -1 for the closest frame
constexpr int kSummaryColumns = 2;

}  // namespace

TestFramesDialog::TestFramesDialog(QWidget* owner, const Project& project, Prompter& prompter,
                                   std::function<void(int, int)> openFrame)
    : QDialog(owner), project_(project), prompter_(prompter), openFrame_(std::move(openFrame)) {
  ui.setupUi(this);
  ui.messageList->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  ui.resultList->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  // Comes before the matcher, which is built with ports_.
  LoadPorts();
  matcher_ = std::make_unique<RoutedMatcher>(project_, MatchFilter{}, ports_);
  for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
    ui.interfaceBox->addItem(interface.name());
  }
  // Takes index 0, so a group's index in the project is its index in the box less one.
  ui.groupBox->addItem(tr("All groups"));
  for (const Group& group : project_.groups)
    ui.groupBox->addItem(QString::fromStdString(TextOf(group.name)));
  ui.summaryTree->setColumnCount(kSummaryColumns);
  // Gathers live traffic: ReadLive starts it, and one Rematch then covers everything that came in
  // within the 250 ms.
  refresh_ = new QTimer(this);
  refresh_->setSingleShot(true);
  refresh_->setInterval(250);
  connect(refresh_, &QTimer::timeout, this, &TestFramesDialog::Rematch);
  connect(ui.listenButton, &QPushButton::toggled, this, &TestFramesDialog::Listen);
  connect(ui.portsEdit, &QLineEdit::editingFinished, this, &TestFramesDialog::SavePorts);
  connect(ui.showBox, &QComboBox::currentIndexChanged, this, &TestFramesDialog::FilterMessages);
  connect(ui.groupBox, &QComboBox::currentIndexChanged, this, &TestFramesDialog::FilterMessages);
  connect(ui.summaryTree, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
    // Section titles and plain counts carry no group, so activating them opens nothing.
    if (!item || !openFrame_ || !item->data(0, kGroupRole).isValid()) return;
    openFrame_(item->data(0, kGroupRole).toInt(), item->data(0, kSlotRole).toInt());
    // The frame may have been edited. Rematch clears the tree and deletes item with it, so item
    // must not be used after this.
    Rematch();
  });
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
  // Text that does not parse leaves the earlier messages and their results in place, and is
  // selected for typing over.
  if (!bytes) {
    ui.summaryLabel->setText(tr("The message is %1.").arg(QString::fromStdString(error)));
    ui.messageEdit->selectAll();
    ui.messageEdit->setFocus();
    return;
  }
  messages_.clear();
  // A typed message has no packet, so Rematch hands the matcher a null packet for it. Its result
  // starts empty and is filled there.
  messages_.push_back({tr("typed").toStdString(), *bytes, {}, std::nullopt});
  Rematch();
}

TestFramesDialog::~TestFramesDialog() = default;

void TestFramesDialog::LoadPorts() {
  ports_.clear();
  if (project_.filePath.empty()) {
    // Group ports are stored beside the project file; without a path there is nowhere to read them
    // from or to save them to.
    ui.portsEdit->setEnabled(false);
    ui.portsEdit->setToolTip(tr("The project has no file yet to keep its group ports beside."));
    return;
  }
  std::string error;
  if (!ReadGroupPorts(GroupPortsPath(project_.filePath), ports_, error)) {
    ui.summaryLabel->setText(QString::fromStdString(error));
  }
  QStringList texts;
  for (const GroupPort& port : ports_) texts << QString::fromStdString(GroupPortText(port));
  ui.portsEdit->setText(texts.join(", "));
}

// "SCALE=udp:5000, BAR=tcp:502,10.0.0.7": a comma before a name starts the next.
void TestFramesDialog::SavePorts() {
  // Built aside: ports_ changes only after every part has parsed, every group is known and the
  // file has been written. Each failure before that returns with ports_ as it was.
  std::vector<GroupPort> ports;
  const QStringList parts = ui.portsEdit->text().split(',', Qt::SkipEmptyParts);
  for (const QString& part : parts) {
    const std::string text = part.trimmed().toStdString();
    if (text.empty()) continue;
    std::string error;
    // An address after the port is the partner of the port before it.
    if (!ports.empty() && text.find('=') == std::string::npos) {
      // The split at commas also cuts a partner's address from its port. A part without '=' is
      // therefore joined to the text of the port before it and parsed again as a whole. If that
      // fails, the part is parsed alone below, and the error shown is the one from there.
      if (std::optional<GroupPort> port =
              ParseGroupPort(GroupPortText(ports.back()) + "," + text, error)) {
        ports.back() = *port;
        continue;
      }
    }
    std::optional<GroupPort> port = ParseGroupPort(text, error);
    if (!port) {
      ui.summaryLabel->setText(
          tr("Group ports: '%1' %2")
              .arg(QString::fromStdString(text), QString::fromStdString(error)));
      return;
    }
    ports.push_back(std::move(*port));
  }
  if (const GroupPort* unknown = UnknownGroup(project_, ports)) {
    ui.summaryLabel->setText(tr("Group ports: the project has no group '%1'.")
                                 .arg(QString::fromStdString(unknown->group)));
    return;
  }
  // Editing also finishes when the field loses focus, so an unchanged list writes no file and
  // starts no matching.
  if (ports == ports_) return;
  std::string error;
  if (!WriteGroupPorts(GroupPortsPath(project_.filePath), ports, error)) {
    prompter_.Show({MessageIcon::Error, tr("Test Frames").toStdString(), error});
    return;
  }
  ports_ = std::move(ports);
  Rematch();
}

void TestFramesDialog::AddCaptured(std::span<const uint8_t> bytes, const CapturedMessage& packet) {
  // Checked for each message and not only by the reading loops, since one packet can complete
  // several messages; those past the limit are dropped.
  if (static_cast<int>(messages_.size()) >= kCaptureLimit) return;
  std::string origin = tr("packet %1, %2 %3 -> %4")
                           .arg(packet.packet)
                           .arg(packet.tcp ? "TCP" : "UDP")
                           .arg(QString::fromStdString(
                               EndpointText(packet.ipVersion, packet.source, packet.sourcePort)))
                           .arg(QString::fromStdString(EndpointText(
                               packet.ipVersion, packet.destination, packet.destinationPort)))
                           .toStdString();
  // The bytes are copied into the message, so the packet is kept for its endpoints and time alone;
  // its payload is only a view of memory held elsewhere.
  CapturedMessage kept = packet;
  kept.payload = {};
  messages_.push_back({std::move(origin), {bytes.begin(), bytes.end()}, {}, kept});
}

// Follows the button's toggled signal: on opens the interface and sets up the chain from reader to
// AddCaptured, off takes it down through StopListening.
void TestFramesDialog::Listen(bool on) {
  if (!on) {
    StopListening({});
    return;
  }
  std::string error;
  CaptureReader::LiveError kind = CaptureReader::LiveError::None;
  live_ = CaptureReader::OpenLive(ui.interfaceBox->currentText().toStdString(),
                                  ui.filterEdit->text().toStdString(), error, kind);
  if (!live_) {
    const QString why =
        kind == CaptureReader::LiveError::Permission
            ? tr("Capturing on %1 needs root or the capability CAP_NET_RAW, for example: sudo "
                 "setcap cap_net_raw,cap_net_admin=eip $(command -v kora-editor)")
                  .arg(ui.interfaceBox->currentText())
            : QString::fromStdString(error);
    // Nothing was opened, but this also puts the button back to its unpressed state and leaves the
    // reason in the label.
    StopListening(why);
    prompter_.Show({MessageIcon::Error, tr("Test Frames").toStdString(), why.toStdString()});
    return;
  }
  live_->KeepTcpControl(true);
  // The capture gets a matcher of its own, because Rematch replaces matcher_ again and again while
  // the capture runs and liveMessages_ is built on this one.
  liveMatcher_ = std::make_unique<RoutedMatcher>(project_, MatchFilter{}, ports_);
  liveMessages_ = std::make_unique<CaptureMessages>(
      *liveMatcher_,
      [this](std::span<const uint8_t> bytes, const CapturedMessage& packet) {
        AddCaptured(bytes, packet);
      },
      nullptr);
  // A new capture starts from an empty list; Rematch clears the old rows and summary from view at
  // once.
  messages_.clear();
  Rematch();
  // Calls ReadLive from the event loop whenever the capture has something to read, so the dialog
  // stays usable without a thread.
  liveNotifier_ = new QSocketNotifier(live_->selectableFd(), QSocketNotifier::Read, this);
  connect(liveNotifier_, &QSocketNotifier::activated, this, &TestFramesDialog::ReadLive);
  ui.listenButton->setText(tr("&Stop"));
  ui.summaryLabel->setText(tr("Capturing on %1.").arg(ui.interfaceBox->currentText()));
}

void TestFramesDialog::ReadLive() {
  if (!live_) return;
  CapturedMessage message;
  CaptureReader::Status status;
  // Takes everything that is ready now; any other status, an error included, ends the loop and is
  // looked at below.
  while ((status = live_->Read(message)) == CaptureReader::Status::Message) {
    liveMessages_->Feed(message);
  }
  // Running out of input counts as a pause in the traffic. The clock's milliseconds times 1000
  // give the time in microseconds.
  liveMessages_->Pause(static_cast<uint64_t>(QDateTime::currentMSecsSinceEpoch()) * 1000);
  if (status == CaptureReader::Status::Error) {
    StopListening(QString::fromStdString(live_->error()));
    return;
  }
  if (static_cast<int>(messages_.size()) >= kCaptureLimit) {
    StopListening(tr("The first %1 messages; kora watch takes them all.").arg(kCaptureLimit));
    return;
  }
  // A running timer is left alone: starting it again with each burst would put the timeout off,
  // and under steady traffic the list would never refresh.
  if (!refresh_->isActive()) refresh_->start();
}

void TestFramesDialog::StopListening(const QString& why) {
  // First of all, while the matcher still exists: messages given out here still reach messages_
  // through AddCaptured and are shown by the Rematch below. The pointer is null when opening the
  // interface failed.
  if (liveMessages_) liveMessages_->Finish();
  // The notifier goes before live_, whose descriptor it watches, and liveMessages_ before the
  // matcher it was built on.
  delete liveNotifier_;
  liveNotifier_ = nullptr;
  live_.reset();
  liveMessages_.reset();
  liveMatcher_.reset();
  // Without the blocker, unchecking the button would emit toggled and lead through Listen(false)
  // into this method a second time.
  const QSignalBlocker blocker(ui.listenButton);
  ui.listenButton->setChecked(false);
  ui.listenButton->setText(tr("&Listen"));
  Rematch();
  // After Rematch, which puts its own count into the same label.
  if (!why.isEmpty()) ui.summaryLabel->setText(why);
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
    // AddCaptured appends to messages_, so the messages on show are set aside while the file is
    // read. The swap after the loop puts them back and leaves the new ones in the local list, to
    // take over only if the file proves usable.
    std::swap(messages, messages_);
    reader->KeepTcpControl(true);
    CaptureMessages cut(
        *matcher_,
        [this](std::span<const uint8_t> bytes, const CapturedMessage& packet) {
          AddCaptured(bytes, packet);
        },
        nullptr);
    CapturedMessage message;
    CaptureReader::Status status = CaptureReader::Status::End;
    // The limit is tested before each read, so a long capture is not read to its end once the list
    // is full.
    while (static_cast<int>(messages_.size()) < kCaptureLimit &&
           (status = reader->Read(message)) == CaptureReader::Status::Message) {
      cut.Feed(message);
    }
    // Gives out what was still waiting for more bytes when reading stopped; at the limit
    // AddCaptured drops it.
    cut.Finish();
    if (status == CaptureReader::Status::Error) error = reader->error();
    std::swap(messages, messages_);
  }
  if (!error.empty()) {
    prompter_.Show({MessageIcon::Error, tr("Test Frames").toStdString(), error});
    // A file that fails part way still shows the messages read before the error; one that gave
    // none leaves the earlier list as it is.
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
  // Read before the list is cleared, which loses the current row.
  const int current = ui.messageList->currentRow();
  matcher_ = std::make_unique<RoutedMatcher>(project_, MatchFilter{}, ports_);
  TrafficSummary summary(project_, TrafficSummary::AnswerWindow(project_));
  int matchedOnce = 0;
  ui.messageList->clear();
  for (size_t i = 0; i < messages_.size(); ++i) {
    TestedMessage& message = messages_[i];
    const CapturedMessage* packet = message.packet ? &*message.packet : nullptr;
    // Results point to frame patterns, so every message gets a result from the new matcher in this
    // loop, before the filter or the views read any.
    matcher_->Match(message.bytes, packet, message.result);
    summary.Add(message.bytes, message.result, packet);
    const size_t matches = message.result.matches.size();
    // Counts exactly one match: a message that two frames take is no success here.
    matchedOnce += matches == 1;
    QString shown;
    // The list shows at most 24 bytes, as text where they are readable and otherwise as up to 48
    // HEX digits; longer messages get dots.
    const size_t head = std::min<size_t>(message.bytes.size(), 24);
    if (std::optional<std::string> text = ReadableText({message.bytes.data(), head})) {
      shown = QString::fromStdString(*text);
    } else {
      for (size_t b = 0; b < head; ++b) shown += HexByte(message.bytes[b]);
    }
    if (message.bytes.size() > head) shown += "...";
    const QString outcome =
        matches == 0   ? tr("no frame")
        : matches == 1 ? QString::fromStdString(FrameTitle(*message.result.matches.front().frame))
                       : tr("%1 frames").arg(matches);
    // The verdict first: a long message's bytes would push it out of sight.
    ui.messageList->addItem(tr("%1  %2  |  %3, %4 bytes: %5")
                                .arg(i + 1)
                                .arg(outcome, QString::fromStdString(message.origin))
                                .arg(message.bytes.size())
                                .arg(shown));
  }
  // Closes the counts before they are shown.
  summary.Finish();
  ShowSummary(summary);
  FilterMessages();
  ui.summaryLabel->setText(
      tr("%1 of %2 messages fit exactly one frame.").arg(matchedOnce).arg(messages_.size()));
  if (!messages_.empty()) {
    // Keeps the user's row where it still exists and otherwise takes the first. Setting it fills
    // the result list through ShowMessage.
    ui.messageList->setCurrentRow(
        current >= 0 && current < static_cast<int>(messages_.size()) ? current : 0);
  }
}

void TestFramesDialog::ShowSummary(const TrafficSummary& summary) {
  ui.summaryTree->clear();
  const auto row = [&](const QString& text, const QString& count) {
    auto* item = new QTreeWidgetItem(ui.summaryTree, {text, count});
    item->setTextAlignment(1, Qt::AlignRight);
    return item;
  };
  const auto section = [&](const QString& title) {
    QTreeWidgetItem* item = row(title, {});
    QFont bold = item->font(0);
    bold.setBold(true);
    item->setFont(0, bold);
  };
  section(tr("Messages per frame"));
  for (size_t i = 0; i < summary.frames().size(); ++i) {
    const auto& frame = summary.frames()[i];
    QTreeWidgetItem* item = row(QString::fromStdString(frame.group + " / " + frame.frame + " (" +
                                                       DirectionName(frame.direction) + ")"),
                                QString::number(frame.count));
    // The frames are listed in the project's order: group by group, by slot.
    for (const FramePattern& pattern : matcher_->all().patterns()) {
      // Finds the project frame behind the summary row. The place stored on the row is what lets
      // activating it open the frame.
      if (summary.FrameIndex(pattern) == static_cast<int>(i)) {
        item->setData(0, kGroupRole, pattern.group);
        item->setData(0, kSlotRole, pattern.slot);
      }
    }
  }
  if (!summary.pairs().empty()) section(tr("Requests and their immediate responses"));
  for (const PairCounts& pair : summary.pairs()) {
    const auto& request = summary.frames()[static_cast<size_t>(pair.frame)];
    QString times;
    // Without a single answer there is no time to take a minimum or median from, and the row ends
    // after the counts.
    if (pair.answerTimes.count()) {
      times = tr("; answer time min %1, median %2, p99 %3, max %4")
                  .arg(QString::fromStdString(DurationText(pair.answerTimes.min())),
                       QString::fromStdString(DurationText(pair.answerTimes.Quantile(0.5))),
                       QString::fromStdString(DurationText(pair.answerTimes.Quantile(0.99))),
                       QString::fromStdString(DurationText(pair.answerTimes.max())));
    }
    row(tr("%1 / %2 -> %3 answered; %4 unanswered, %5 wrong answers%6")
            .arg(QString::fromStdString(request.group), QString::fromStdString(request.frame),
                 QString::fromStdString(pair.responseName))
            .arg(pair.unanswered)
            .arg(pair.wrongAnswers)
            .arg(times),
        QString::number(pair.answered));
  }
  section(tr("Misses"));
  row(tr("Taken by no frame"), QString::number(summary.unmatched()));
  for (const MessageExample& example : summary.unmatchedExamples()) {
    row(tr("  message %1: %2: %3")
            .arg(example.number)
            .arg(QString::fromStdString(example.closest), QString::fromStdString(example.reason)),
        {});
  }
  row(tr("Taken by several frames"), QString::number(summary.ambiguous()));
  // Zero stands for no silence measured and gets no row.
  if (summary.longestSilence().micros) {
    row(tr("Longest silence, after message %1").arg(summary.longestSilence().afterNumber),
        QString::fromStdString(DurationText(summary.longestSilence().micros)));
  }
  ui.summaryTree->resizeColumnToContents(0);
}

// Misses only, and one group: the other messages are hidden, not dropped.
void TestFramesDialog::FilterMessages() {
  const bool missesOnly = ui.showBox->currentIndex() == 1;
  const int group = ui.groupBox->currentIndex() - 1;  // -1: all
  // During a capture messages_ runs ahead of the list until the next Rematch, so both lengths
  // bound the loop.
  for (int i = 0; i < ui.messageList->count() && i < static_cast<int>(messages_.size()); ++i) {
    const MatchResult& result = messages_[static_cast<size_t>(i)].result;
    // A miss is anything but one match, so a message that several frames take stays visible with
    // those that none takes.
    bool shown = !missesOnly || result.matches.size() != 1;
    if (shown && group >= 0) {
      bool inGroup = false;
      for (const FrameMatch& match : result.matches) inGroup |= match.frame->group == group;
      // A message no frame takes belongs to the group of its closest frame; without one it is
      // hidden under every single group.
      if (result.matches.empty() && result.closest) inGroup = result.closest->frame->group == group;
      shown = inGroup;
    }
    ui.messageList->item(i)->setHidden(!shown);
  }
}

void TestFramesDialog::ShowMessage(int row) {
  ui.resultList->clear();
  ui.bytesView->clear();
  // Clearing the message list reports row -1; the views then just stay empty.
  if (row < 0 || row >= static_cast<int>(messages_.size())) return;
  const MatchResult& result = messages_[static_cast<size_t>(row)].result;
  // A title row for each match, its segments under it; the lines kora match prints.
  int match = -1;
  for (const std::string& line : ResultLines(result, messages_[static_cast<size_t>(row)].bytes)) {
    // Lines that begin with a space belong to the title above them. A title, two segment lines and
    // another title give match 0, 0, 0 and 1.
    const bool title = !line.starts_with(" ");
    if (title) ++match;
    auto* item = new QListWidgetItem(QString::fromStdString(line), ui.resultList);
    const FramePattern* frame = nullptr;
    if (!result.matches.empty()) {
      // The lower bound of 0 keeps an indented line ahead of any title from indexing with -1.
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
  // Selecting the first line draws the bytes through ShowResult.
  if (ui.resultList->count() > 0) ui.resultList->setCurrentRow(0);
}

void TestFramesDialog::ShowResult(int row) {
  const int message = ui.messageList->currentRow();
  if (row < 0 || message < 0 || message >= static_cast<int>(messages_.size())) return;
  const TestedMessage& tested = messages_[static_cast<size_t>(message)];
  const int match = ui.resultList->item(row)->data(kMatchRole).toInt();
  // A line for the closest frame carries -1 and goes to the other branch; with neither a match nor
  // a closest frame nothing is drawn.
  if (match >= 0 && match < static_cast<int>(tested.result.matches.size())) {
    ui.bytesView->setHtml(
        SegmentBytesHtml(tested.bytes, tested.result.matches[static_cast<size_t>(match)].segments));
  } else if (tested.result.closest) {
    const FrameMiss& miss = *tested.result.closest;
    // Only a differing CONST byte has a place to mark in red; for other reasons just the segments
    // are coloured.
    const size_t failing = miss.reason == MissReason::ConstDiffers ? miss.offset : kNoFailingByte;
    ui.bytesView->setHtml(SegmentBytesHtml(tested.bytes, miss.segments, failing));
  }
}

void TestFramesDialog::Activate(QListWidgetItem* item) {
  if (!item || !openFrame_ || !item->data(kGroupRole).isValid()) return;
  const int message = ui.messageList->currentRow();
  // Both numbers are read from item before the call. Rematch refills the result list and deletes
  // item, so nothing after it may touch item.
  openFrame_(item->data(kGroupRole).toInt(), item->data(kSlotRole).toInt());
  Rematch();
  // Returns to the message that was current before the frame was opened, if the list still has
  // that row.
  if (message >= 0 && message < ui.messageList->count()) ui.messageList->setCurrentRow(message);
}

}  // namespace kora
