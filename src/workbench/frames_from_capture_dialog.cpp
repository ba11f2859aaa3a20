#include "workbench/frames_from_capture_dialog.h"

#include <QFontDatabase>
#include <QPushButton>
#include <set>

#include "model/number_text.h"
#include "workbench/frame_matcher.h"
#include "workbench/segment_html.h"

namespace kora {

namespace {

constexpr int kGroupRole = Qt::UserRole;
constexpr int kFrameRole = Qt::UserRole + 1;

}  // namespace

FramesFromCaptureDialog::FramesFromCaptureDialog(QWidget* owner, const Project& project,
                                                 Prompter& prompter)
    : QDialog(owner), project_(project), prompter_(prompter) {
  ui.setupUi(this);
  ui.buttonBox->button(QDialogButtonBox::Ok)->setText(tr("&Add to Project"));
  ui.frameTree->setAccessibleName(tr("Proposed frames"));
  ui.sampleLabel->setAccessibleName(tr("Sample message"));
  ui.moduleBox->setToolTip(tr("The module's IP address, and :PORT to take one port only"));
  connect(ui.openButton, &QPushButton::clicked, this, &FramesFromCaptureDialog::ChooseCapture);
  connect(ui.proposeButton, &QPushButton::clicked, this, &FramesFromCaptureDialog::Propose);
  connect(ui.frameTree, &QTreeWidget::currentItemChanged, this,
          &FramesFromCaptureDialog::ShowSample);
  connect(ui.frameTree, &QTreeWidget::itemChanged, this, &FramesFromCaptureDialog::Refresh);
  connect(ui.buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(ui.buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
  Refresh();
}

void FramesFromCaptureDialog::ChooseCapture() {
  FileChoice choice;
  choice.capture = true;
  if (const std::optional<std::string> path = prompter_.ChooseFile(choice)) OpenCapture(*path);
}

void FramesFromCaptureDialog::OpenCapture(const std::string& path) {
  std::vector<std::string> ends;
  std::string error;
  if (!CaptureEndpoints(path, ends, error)) {
    prompter_.Show({MessageIcon::Error, tr("Frames from Capture").toStdString(), error});
    return;
  }
  capture_ = path;
  result_ = {};
  ui.frameTree->clear();
  ui.captureField->setText(QString::fromStdString(path));
  ui.moduleBox->clear();
  // The project's own address first, where the capture shows it.
  const std::string own = DottedQuadText(project_.parameters.ipAddress);
  std::vector<std::string> shown;
  for (const std::string& end : ends) {
    if (end.rfind(own + ":", 0) == 0)
      shown.insert(shown.begin(), end);
    else
      shown.push_back(end);
  }
  for (const std::string& end : shown) ui.moduleBox->addItem(QString::fromStdString(end));
  if (ends.empty()) {
    ui.summaryLabel->setText(tr("The capture holds no UDP or TCP message."));
  } else if (shown.front().rfind(own + ":", 0) == 0) {
    Propose();
  } else {
    ui.summaryLabel->setText(tr("Which end is the module? Choose it and press Propose Frames."));
  }
  Refresh();
}

void FramesFromCaptureDialog::Propose() {
  if (capture_.empty()) return;
  const std::string text = ui.moduleBox->currentText().trimmed().toStdString();
  const std::optional<ModuleEnd> module = ParseModuleEnd(text);
  const std::string title = tr("Frames from Capture").toStdString();
  if (!module) {
    prompter_.Show(
        {MessageIcon::Error, title,
         tr("The module's end must be an IPv4 address, with :PORT or without.").toStdString()});
    return;
  }
  CaptureTraffic traffic;
  std::string error;
  if (!ReadCaptureTraffic(capture_, *module, traffic, error)) {
    prompter_.Show({MessageIcon::Error, title, error});
    return;
  }
  if (!traffic.moduleSeen) {
    prompter_.Show({MessageIcon::Error, title,
                    tr("No message of the capture goes to or from %1.")
                        .arg(QString::fromStdString(text))
                        .toStdString()});
    return;
  }
  result_ = LearnFrames(traffic.input, {}, project_);
  const QSignalBlocker blocker(ui.frameTree);
  ui.frameTree->clear();
  QTreeWidgetItem* group = nullptr;
  for (const LearnedFrame& frame : result_.frames) {
    const QString groupName = QString::fromStdString(frame.groupName);
    if (!group || group->data(0, kGroupRole).toString() != groupName) {
      group = new QTreeWidgetItem(ui.frameTree, {groupName});
      group->setData(0, kGroupRole, groupName);
      group->setExpanded(true);
    }
    QStringList notes;
    notes << tr("%1 ARRAY bytes").arg(frame.arrayBytes) + (frame.variable ? tr(", and more") : "");
    if (!frame.response.empty()) {
      notes << tr("answered by %1").arg(QString::fromStdString(frame.response));
    }
    for (const std::string& note : frame.notes) notes << QString::fromStdString(note);
    auto* item = new QTreeWidgetItem(
        group, {QString("%1 (%2)").arg(
                    QString::fromStdString(frame.name),
                    frame.direction == FrameDirection::Send ? tr("Send") : tr("Receive")),
                QString::number(frame.messages), notes.join("; ")});
    item->setData(0, kGroupRole, groupName);
    item->setData(0, kFrameRole, QString::fromStdString(frame.name));
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Checked);
  }
  ui.frameTree->resizeColumnToContents(0);
  if (ui.frameTree->topLevelItemCount() > 0) {
    ui.frameTree->setCurrentItem(ui.frameTree->topLevelItem(0)->child(0));
  }
  ui.summaryLabel->setText(tr("%1 frames in %2 groups from %3 messages; %4 messages not placed.")
                               .arg(result_.frames.size())
                               .arg(result_.learnedGroups.size())
                               .arg(result_.messages)
                               .arg(result_.unplaced.size()));
  ShowSample();
  Refresh();
}

void FramesFromCaptureDialog::ShowSample() {
  const QTreeWidgetItem* item = ui.frameTree->currentItem();
  ui.sampleLabel->clear();
  if (!item || item->data(0, kFrameRole).isNull()) return;
  const std::string group = item->data(0, kGroupRole).toString().toStdString();
  const std::string name = item->data(0, kFrameRole).toString().toStdString();
  for (const LearnedFrame& frame : result_.frames) {
    if (frame.groupName != group || frame.name != name) continue;
    for (const FramePattern& pattern : CompilePatterns(result_.project)) {
      if (pattern.groupName != group || pattern.frameName != name) continue;
      std::optional<FrameMatch> match = MatchFrame(pattern, frame.sample);
      ui.sampleLabel->setText(
          SegmentBytesHtml(frame.sample, match ? match->segments : SegmentSpans{}));
    }
  }
}

void FramesFromCaptureDialog::Refresh() {
  ui.proposeButton->setEnabled(!capture_.empty());
  ui.buttonBox->button(QDialogButtonBox::Ok)->setEnabled(!Chosen().empty());
}

std::vector<Group> FramesFromCaptureDialog::Chosen() const {
  std::set<std::pair<std::string, std::string>> ticked;
  for (int g = 0; g < ui.frameTree->topLevelItemCount(); ++g) {
    const QTreeWidgetItem* group = ui.frameTree->topLevelItem(g);
    for (int f = 0; f < group->childCount(); ++f) {
      const QTreeWidgetItem* item = group->child(f);
      if (item->checkState(0) == Qt::Checked) {
        ticked.insert({item->data(0, kGroupRole).toString().toStdString(),
                       item->data(0, kFrameRole).toString().toStdString()});
      }
    }
  }
  return KeptGroups(result_, [&](const std::string& group, const std::string& frame) {
    return ticked.count({group, frame}) > 0;
  });
}

}  // namespace kora
