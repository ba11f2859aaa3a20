/*
 * Collects the target of a write, read or compare and passes it to onAction, which runs the
 * transfer before it returns. Meanwhile the dialog still receives events: as an observer of the
 * session it disables its buttons, and it refuses or defers attempts to close. A close during a
 * transfer only requests the cancel; Act closes the dialog once onAction is back. OfferFrameArea
 * and OfferScope add their optional parts before the dialog is run.
 */
#include "online/transfer_dialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>

#include "model/i18n.h"
#include "model/prompter.h"
#include "ui_transfer.h"

namespace kora {

bool AskCancelAndClose(Prompter& prompter) {
  return prompter.Ask(
             {MessageIcon::Question, kProgramTitle, Translate("Link", kCloseDuringTransferText)},
             MessageButtons::YesNo) == Answer::Yes;
}

TransferDialog::TransferDialog(QWidget* owner, TransferAction action,
                               const TransferTarget& remembered, TransferSession& session,
                               Prompter& prompter)
    : QDialog(owner),
      ui_(std::make_unique<Ui::TransferDialog>()),
      session_(session),
      prompter_(prompter) {
  ui_->setupUi(this);
  const QString text = action == TransferAction::Write  ? tr("Write")
                       : action == TransferAction::Read ? tr("Read")
                                                        : tr("Compare");
  setWindowTitle(text);
  ui_->actionButton->setText(text);
  ui_->verifyBox->setVisible(action == TransferAction::Write);
  // A remembered verify counts for Write alone; the other actions hide the box and leave it
  // unchecked.
  ui_->verifyBox->setChecked(action == TransferAction::Write && remembered.verify);
  for (int slot = 0; slot < kSlotCount; ++slot) ui_->slotList->addItem(tr("SLOT %1").arg(slot));
  // A remembered slot outside 0..kSlotCount - 1 falls back to slot 0.
  ui_->slotList->setCurrentIndex(
      remembered.slot >= 0 && remembered.slot < kSlotCount ? remembered.slot : 0);
  // The module's port is always RS-232C; the choice is shown but not offered.
  ui_->typeGroup->setEnabled(false);
  switch (remembered.option) {
    case TransferOption::Basic:
      ui_->optionBasic->setChecked(true);
      break;
    case TransferOption::Frames:
      ui_->optionFrames->setChecked(true);
      break;
    default:
      ui_->optionAll->setChecked(true);
      break;
  }
  ui_->areaGroup->hide();
  // Two lines under the choices, wrapped so that no language is cut.
  const auto addLine = [this](const char* name, int row) {
    auto* label = new QLabel(this);
    label->setObjectName(QLatin1String(name));
    label->setWordWrap(true);
    label->hide();
    ui_->layout->addWidget(label, row, 0, 1, 3);
    return label;
  };
  // Both lines start hidden: OfferScope shows the first, ShowLeftBehind the second when it has
  // text.
  scopeLabel_ = addLine("scopeLabel", 5);
  resultLabel_ = addLine("resultLabel", 6);
  ui_->slotList->setFocus();
  connect(ui_->actionButton, &QPushButton::clicked, this, &TransferDialog::Act);
  connect(ui_->cancelButton, &QPushButton::clicked, this, &TransferDialog::reject);
  session_.AddObserver(this);
  // Called by hand once, so that the buttons match a session that is already at work when the
  // dialog opens.
  StateChanged(session_.State(), session_.Work());
}

TransferDialog::~TransferDialog() {
  // The session outlives the dialog and must not notify a destroyed observer.
  session_.RemoveObserver(this);
}

void TransferDialog::Act() {
  if (session_.Busy()) {
    QApplication::beep();
    return;
  }
  // Clears what the previous press left, so that an old result does not stand beside a new
  // transfer.
  ShowLeftBehind({});
  if (onAction) onAction(Target());
  // Said again because a write may have changed whether the frames count as changed.
  if (sayScope_) sayScope_();
  // The deferred close happens here, after onAction has returned, and goes to QDialog directly,
  // past the busy check of the override.
  if (closeWhenDone_ || session_.CloseRequested()) QDialog::reject();
}

void TransferDialog::StateChanged(LineState state, LineWork) {
  const bool idle = state == LineState::Idle;
  ui_->actionButton->setEnabled(idle);
  ui_->cancelButton->setEnabled(idle);
}

void TransferDialog::reject() {
  // Escape and Cancel while the transfer runs: only the progress dialog's
  // Cancel stops it.
  if (session_.Busy()) {
    QApplication::beep();
    return;
  }
  QDialog::reject();
}

void TransferDialog::closeEvent(QCloseEvent* event) {
  if (!session_.Busy()) {
    QDialog::closeEvent(event);
    return;
  }
  // Keeps the window open in every busy case; whether a close follows is decided below.
  event->ignore();
  if (!session_.Cancellable()) {
    QApplication::beep();
    return;
  }
  // Only a running transfer is worth a question; in the other busy states that can be cancelled,
  // the request goes out at once.
  if (session_.State() == LineState::Running && !AskCancelAndClose(prompter_)) return;
  closeWhenDone_ = true;
  session_.RequestCancel();
}

void TransferDialog::OfferFrameArea(FrameArea initial) {
  ui_->areaGroup->show();
  (initial == FrameArea::Alternate ? ui_->areaAlternate : ui_->areaPrimary)->setChecked(true);
  // The basic parameters have no area of their own.
  const auto follow = [this] { ui_->areaGroup->setEnabled(!ui_->optionBasic->isChecked()); };
  connect(ui_->optionBasic, &QRadioButton::toggled, this, follow);
  // The signal reports later changes only, so the state set by the constructor is applied here.
  follow();
}

void TransferDialog::OfferScope(std::function<bool()> framesChanged) {
  // Kept as a member because the option buttons and Act both call it. framesChanged is evaluated
  // only when Basic is selected, and whatever it captures must outlive the dialog.
  sayScope_ = [this, framesChanged = std::move(framesChanged)] {
    scopeLabel_->setText(
        ui_->optionFrames->isChecked() ? tr("Writes the frames only.")
        : ui_->optionAll->isChecked()  ? tr("Writes the basic parameters and the frames.")
        : framesChanged()              ? tr("Writes the basic parameters only: the frames, changed "
                                                         "since they were last written, are not written.")
                                       : tr("Writes the basic parameters only."));
  };
  for (QRadioButton* option : {ui_->optionBasic, ui_->optionFrames, ui_->optionAll})
    connect(option, &QRadioButton::toggled, this, [this] { sayScope_(); });
  sayScope_();
  scopeLabel_->show();
}

void TransferDialog::ShowLeftBehind(const std::string& text) {
  resultLabel_->setText(QString::fromStdString(text));
  // An empty text hides the line, which is how Act clears it.
  resultLabel_->setVisible(!text.empty());
}

FrameArea TransferDialog::Area() const {
  return ui_->areaAlternate->isChecked() ? FrameArea::Alternate : FrameArea::Primary;
}

TransferTarget TransferDialog::Target() const {
  TransferTarget target;
  // The list was filled in order from 0, so the index is the slot number.
  target.slot = ui_->slotList->currentIndex();
  target.portType = kRs232PortType;
  target.option = ui_->optionBasic->isChecked()    ? TransferOption::Basic
                  : ui_->optionFrames->isChecked() ? TransferOption::Frames
                                                   : TransferOption::All;
  // isHidden tells whether the box itself was hidden, whereas isVisible would also be false while
  // the dialog is not on screen.
  target.verify = !ui_->verifyBox->isHidden() && ui_->verifyBox->isChecked();
  target.area = Area();
  return target;
}

}  // namespace kora
