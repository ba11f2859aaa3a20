/*
 * Stores the targets last chosen for Write, Read and Compare in an INI file beside the project and
 * reads them back. Both directions loop over the same three sections, and TargetOf pairs each
 * section with its member. Reading falls back to a default value by value, so a damaged entry
 * doesn't lose the others.
 */
#include "link/transfer_choices.h"

#include <QFileInfo>
#include <QSettings>

namespace kora {

namespace {

// The order has to match the indexes in TargetOf: 0 is the Write section, 1 Read, 2 Compare.
constexpr const char* kSections[] = {"Write", "Read", "Compare"};

TransferTarget* TargetOf(TransferChoices& choices, int section) {
  return section == 0 ? &choices.write : section == 1 ? &choices.read : &choices.compare;
}

TransferTarget ReadTarget(const QSettings& file, const QString& section) {
  TransferTarget target;
  const int slot = file.value(section + "/Slot", 0).toInt();
  // Text that is no number converts to 0, so it ends as slot 0 here and as Basic below.
  target.slot = slot >= 0 && slot < kSlotCount ? slot : 0;
  const int option = file.value(section + "/Option", 1).toInt();
  // 2 and 3 must stay in step with the enum values that WriteTransferChoices stores as integers.
  target.option = option == 2   ? TransferOption::Frames
                  : option == 3 ? TransferOption::All
                                : TransferOption::Basic;
  target.verify = file.value(section + "/Verify", false).toBool();
  target.area = file.value(section + "/Area").toString() == QLatin1String("alternate")
                    ? FrameArea::Alternate
                    : FrameArea::Primary;
  target.framesWritten = file.value(section + "/FramesWritten").toString().toStdString();
  return target;
}

}  // namespace

std::string TransferChoicesPath(const std::string& projectPath) {
  return projectPath + ".transfer";
}

std::optional<TransferChoices> ReadTransferChoices(const std::string& projectPath) {
  const QString path = QString::fromStdString(TransferChoicesPath(projectPath));
  // An empty project path would otherwise look for a file named just ".transfer".
  if (projectPath.empty() || !QFileInfo(path).isFile()) return std::nullopt;
  const QSettings file(path, QSettings::IniFormat);
  TransferChoices choices;
  for (int i = 0; i < 3; ++i) *TargetOf(choices, i) = ReadTarget(file, kSections[i]);
  return choices;
}

bool WriteTransferChoices(const std::string& projectPath, const TransferChoices& choices) {
  if (projectPath.empty()) return false;
  QSettings file(QString::fromStdString(TransferChoicesPath(projectPath)), QSettings::IniFormat);
  TransferChoices copy = choices;
  for (int i = 0; i < 3; ++i) {
    const TransferTarget& target = *TargetOf(copy, i);
    const QString section = kSections[i];
    file.setValue(section + "/Slot", target.slot);
    file.setValue(section + "/Option", static_cast<int>(target.option));
    if (i == 0) {
      file.setValue(section + "/Verify", target.verify);
      file.setValue(section + "/FramesWritten", QString::fromStdString(target.framesWritten));
    } else {
      file.setValue(section + "/Area",
                    target.area == FrameArea::Alternate ? "alternate" : "primary");
    }
  }
  // setValue may only change memory; sync writes the file out, so the status is read after it.
  file.sync();
  return file.status() == QSettings::NoError;
}

}  // namespace kora
