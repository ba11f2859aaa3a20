/*
 * Runs a modal dialog for editing one frame, while the rules about what is valid, shown or stored
 * come from the frame_editor.h functions. The constructor builds the controls, fills them from
 * LoadFrameForm, applies the layout rules and connects the signals last. From then on a changed
 * type, length or check box goes back through the Apply methods, which ask those functions again.
 * On OK, ReadForm gathers the controls into a FrameForm for AcceptFrameForm to check and store. A
 * refusal comes back as a control number, which ControlName turns into the object name of the
 * widget to focus.
 */
#include "editor/frame_editor_dialog.h"

#include <QCompleter>
#include <QCoreApplication>
#include <QScrollArea>
#include <QValidator>
#include <algorithm>
#include <utility>

#include "ui_frame_editor.h"
#include "widgets/screen_fit_view.h"

namespace kora {

namespace {

// The area field turns what is typed into upper case, as the module's
// device names are written.
class UpperCaseValidator : public QValidator {
 public:
  using QValidator::QValidator;
  // Rewrites the text in place and accepts whatever it is given, so typing is not blocked:
  // "%mw100" becomes "%MW100". Just a to z change; other letters and signs stay as typed.
  State validate(QString& input, int&) const override {
    for (QChar& c : input) {
      if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - u'a' + u'A');
    }
    return Acceptable;
  }
};

// Holds the wanted limit on the edit itself, apart from its maxLength, which ApplyLimit may set
// higher.
constexpr char kLimitProperty[] = "koraTextLimit";

// Like the old edit limit: typing stops at the limit, but text already longer
// (from a wider limit before) stays until the user shortens it.
void ApplyLimit(QLineEdit* edit) {
  // An edit without the property gives 0 here, which would freeze it at its present length, so
  // SetLimit has to come first.
  const int limit = edit->property(kLimitProperty).toInt();
  // setMaxLength cuts text that is too long, hence the larger of the two. With limit 64 and 100
  // characters the maximum is 100; after deleting down to 80 it is 80, and from 64 downwards it
  // stays 64.
  edit->setMaxLength(std::max<int>(limit, static_cast<int>(edit->text().size())));
}

void SetLimit(QLineEdit* edit, int limit) {
  edit->setProperty(kLimitProperty, limit);
  ApplyLimit(edit);
}

QString FromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string ToUtf8(const QString& text) {
  return text.toUtf8().toStdString();
}

// Hidden controls keep their place, so the dialog does not jump.
void KeepPlaceWhenHidden(QWidget* widget) {
  QSizePolicy policy = widget->sizePolicy();
  policy.setRetainSizeWhenHidden(true);
  widget->setSizePolicy(policy);
}

// The object name of the control with that number (the numbers a refusal
// names; see frame_editor.h), or an empty name.
QString ControlName(int id) {
  static const std::pair<int, const char*> kNamed[] = {
      {1, "okButton"},
      {2, "cancelButton"},
      {kNameField, "nameEdit"},
      {kDirectionBox, "directionCombo"},
      {kAreaField, "areaEdit"},
      {kAreaLabel, "areaLabel"},
      {kImmediateResponseField, "immediateResponseEdit"},
      {kImmediateResponseLabel, "immediateResponseLabel"},
      {kImmediateResponseSendingBox, "immediateResponseSendingCheck"},
  };
  for (const auto& [number, name] : kNamed) {
    if (number == id) return name;
  }
  // Segment n's controls carry n in their names.
  for (int n = 1; n <= kSegmentsPerFrame; ++n) {
    // For example, 322 is DataFieldId(3), 319 + 3, and gives "dataEdit3". The number ranges lie
    // ten apart, so with eight segments they do not overlap.
    const QString suffix = QString::number(n);
    if (id == kFirstSegmentBox + n - 1) return "segmentBox" + suffix;
    if (id == TypeBoxId(n)) return "typeCombo" + suffix;
    if (id == DataFieldId(n)) return "dataEdit" + suffix;
    if (id == LengthFieldId(n)) return "lengthEdit" + suffix;
    if (id == SizeLabelId(n)) return "sizeLabel" + suffix;
    if (id == AsciiBoxId(n)) return "asciiCheck" + suffix;
  }
  // Numbers without a control, such as the 0 of a default FrameEditResult, end here.
  return {};
}

}  // namespace

bool RunFrameEditor(QWidget* owner, Project& project, Selection& selection, Prompter& prompter) {
  // The caller gets false both here and after a cancel, so the result does not tell the two apart.
  if (!CanOpenFrameEditor(project, selection)) return false;
  FrameEditorDialog dialog(project, selection, prompter, owner);
  return dialog.exec() == QDialog::Accepted;
}

FrameEditorDialog::FrameEditorDialog(Project& project, Selection& selection, Prompter& prompter,
                                     QWidget* owner)
    : QDialog(owner),
      ui_(std::make_unique<Ui::FrameEditorDialog>()),
      project_(project),
      selection_(selection),
      prompter_(prompter) {
  ui_->setupUi(this);
  // The segments scroll where the screen is too small for all eight.
  QScrollArea* segmentsArea = ScrollLayout(*ui_->mainLayout, *ui_->segmentsLayout);
  // The layout follows the operation's direction, not the direction box.
  direction_ = DirectionOf(selection.operation);

  // The order matters: Load and ReadForm take index 0 as Send and index 1 as Receive.
  ui_->directionCombo->addItem(QCoreApplication::translate("FrameInfo", "Send"));
  ui_->directionCombo->addItem(QCoreApplication::translate("FrameInfo", "Receive"));
  ui_->nameEdit->setMaxLength(kTextFieldLimit);
  ui_->areaEdit->setMaxLength(kTextFieldLimit);
  ui_->immediateResponseEdit->setMaxLength(kTextFieldLimit);
  ui_->areaEdit->setValidator(new UpperCaseValidator(ui_->areaEdit));
  // The immediate response offers the Send frames of the group that answer;
  // any name may still be typed, and OK checks it as before.
  responseBox_ = new QComboBox(this);
  responseBox_->setObjectName(QStringLiteral("immediateResponseBox"));
  responseBox_->setEditable(true);
  // Without this, pressing Enter would add the typed name to the list.
  responseBox_->setInsertPolicy(QComboBox::NoInsert);
  // replaceWidget hands back the old layout item, which the caller must delete. The line edit
  // itself lives on and becomes the box's field below, so ui_->immediateResponseEdit stays usable
  // in Load and ReadForm.
  delete ui_->headerLayout->replaceWidget(ui_->immediateResponseEdit, responseBox_);
  responseBox_->setLineEdit(ui_->immediateResponseEdit);
  // Names differ by case: what is typed is not completed to a name in another case.
  responseBox_->completer()->setCaseSensitivity(Qt::CaseSensitive);
  // With no such group the list stays empty, and empty frame slots are skipped.
  if (const Group* group = project.group(selection.selectedGroup)) {
    for (const auto& frame : group->frames) {
      if (frame && frame->direction == FrameDirection::Send && frame->immediateResponseSending) {
        responseBox_->addItem(QString::fromLatin1(TextOf(frame->name)));
      }
    }
  }
  // A combo box selects the first item added to it, which would put that name into the field; -1
  // leaves it empty until Load.
  responseBox_->setCurrentIndex(-1);
  ui_->immediateResponseLabel->setBuddy(responseBox_);
  responseBox_->setAccessibleName(ui_->immediateResponseLabel->text().remove('&'));
  // The box's own field is what takes the focus and what a reader announces.
  ui_->immediateResponseEdit->setAccessibleName(responseBox_->accessibleName());
  // The box stands where the field stood, in the Tab order too.
  setTabOrder(ui_->areaEdit, responseBox_);
  setTabOrder(responseBox_, ui_->immediateResponseSendingCheck);
  for (QWidget* widget :
       {static_cast<QWidget*>(ui_->areaEdit), static_cast<QWidget*>(ui_->areaLabel),
        static_cast<QWidget*>(responseBox_), static_cast<QWidget*>(ui_->immediateResponseLabel),
        static_cast<QWidget*>(ui_->immediateResponseSendingCheck)}) {
    KeepPlaceWhenHidden(widget);
  }

  for (int n = 1; n <= kSegmentsPerFrame; ++n) {
    const size_t i = static_cast<size_t>(n - 1);
    // The designer form must hold a control of the right class under each of these names: a
    // missing one gives null, and the lines below use the pointers unchecked.
    types_[i] = findChild<QComboBox*>(ControlName(TypeBoxId(n)));
    data_[i] = findChild<QLineEdit*>(ControlName(DataFieldId(n)));
    lengths_[i] = findChild<QLineEdit*>(ControlName(LengthFieldId(n)));
    sizeLabels_[i] = findChild<QLabel*>(ControlName(SizeLabelId(n)));
    ascii_[i] = findChild<QCheckBox*>(ControlName(AsciiBoxId(n)));
    // The position in this list is what SegmentForm::type holds, so the order of kSegmentTypeNames
    // must match it.
    for (const CodeName& type : kSegmentTypeNames) types_[i]->addItem(type.name);
    types_[i]->setCurrentIndex(0);
    SetLimit(lengths_[i], kLengthFieldLimit);
    SetLimit(data_[i], kHexDataLimit);
    for (QWidget* widget :
         {static_cast<QWidget*>(data_[i]), static_cast<QWidget*>(lengths_[i]),
          static_cast<QWidget*>(sizeLabels_[i]), static_cast<QWidget*>(ascii_[i])}) {
      KeepPlaceWhenHidden(widget);
      widget->hide();
    }
  }

  // Each field says what it takes.
  ui_->nameEdit->setPlaceholderText(tr("up to 16 characters"));
  ui_->nameEdit->setToolTip(
      tr("The frame's name: up to 16 characters, not used by another frame "
         "of the group"));
  ui_->areaEdit->setPlaceholderText(QStringLiteral("%MB0"));
  ui_->areaEdit->setToolTip(tr("The device area of the PLC, e.g. %MB0 or %MW100"));
  ui_->immediateResponseEdit->setPlaceholderText(tr("Send frame"));
  ui_->immediateResponseEdit->setToolTip(
      tr("The Send frame of this group, marked for immediate response sending, that the module "
         "sends at once in answer; empty for none"));
  for (size_t i = 0; i < kSegmentsPerFrame; ++i) {
    lengths_[i]->setPlaceholderText(QString::fromUtf8("1\u20132048 or FFFF"));
    lengths_[i]->setToolTip(
        tr("The length in bytes: 1 to 2048, or FFFF for a length that is not fixed. A segment "
           "of length FFFF must be the last used one: the segments after it stay NONE."));
    lengths_[i]->setWhatsThis(lengths_[i]->toolTip());
  }

  // Filling comes before the connects, so no handler runs on a half-filled form. In return, the
  // layout rules have to be called by hand once below.
  Load(LoadFrameForm(project, selection));
  ApplyAreaRule();
  ApplyDirectionLayout();
  for (int n = 1; n <= kSegmentsPerFrame; ++n) {
    ApplySegmentLayout(n);
    ApplyDataHint(n);
  }
  ApplyTypeLocks();

  connect(ui_->immediateResponseSendingCheck, &QCheckBox::toggled, this,
          [this] { ApplyAreaRule(); });
  for (int n = 1; n <= kSegmentsPerFrame; ++n) {
    const size_t i = static_cast<size_t>(n - 1);
    // The type decides both which fields the segment shows and whether it can close the boxes
    // after it.
    connect(types_[i], &QComboBox::currentIndexChanged, this, [this, n] {
      ApplySegmentLayout(n);
      ApplyTypeLocks();
    });
    connect(lengths_[i], &QLineEdit::textChanged, this, [this] { ApplyTypeLocks(); });
    connect(ascii_[i], &QCheckBox::toggled, this, [this, n](bool ascii) {
      // The limit changes before the text. On ticking ASCII, 64 HEX digits are 32 bytes, and 32
      // names like [STX] need 160 characters, which the HEX limit would cut.
      ApplyDataLimit(n);
      ConvertData(n, ascii);
    });
    // Lowers a raised maximum again as the user shortens an overlong text.
    connect(data_[i], &QLineEdit::textChanged, this, [edit = data_[i]] { ApplyLimit(edit); });
  }
  connect(ui_->okButton, &QPushButton::clicked, this, &FrameEditorDialog::accept);
  connect(ui_->cancelButton, &QPushButton::clicked, this, &FrameEditorDialog::reject);
  ui_->nameEdit->setFocus();
  FitLeastSize(*this, *segmentsArea);
  FitOpeningSize(*this);
}

// Defined here because unique_ptr needs the complete Ui type, from ui_frame_editor.h, to delete
// it.
FrameEditorDialog::~FrameEditorDialog() = default;

void FrameEditorDialog::Load(const FrameForm& form) {
  ui_->directionCombo->setCurrentIndex(form.direction == FrameDirection::Send ? 0 : 1);
  ui_->nameEdit->setText(FromUtf8(form.name));
  ui_->areaEdit->setText(FromUtf8(form.area));
  ui_->immediateResponseEdit->setText(FromUtf8(form.immediateResponse));
  ui_->immediateResponseSendingCheck->setChecked(form.immediateResponseSending);
  for (size_t i = 0; i < kSegmentsPerFrame; ++i) {
    const SegmentForm& segment = form.segments[i];
    types_[i]->setCurrentIndex(segment.type);
    ascii_[i]->setChecked(segment.ascii);
    // The limit first: a longer ASCII text would be cut to the HEX limit.
    SetLimit(data_[i], DataLimit(segment.ascii));
    data_[i]->setText(FromUtf8(segment.data));
    lengths_[i]->setText(FromUtf8(segment.length));
  }
}

FrameForm FrameEditorDialog::ReadForm() const {
  FrameForm form;
  // The cut counts QString characters, not bytes, so the UTF-8 text may be longer than 16 bytes.
  form.name = ToUtf8(ui_->nameEdit->text().left(kTextFieldLimit));
  form.direction =
      ui_->directionCombo->currentIndex() == 0 ? FrameDirection::Send : FrameDirection::Receive;
  form.area = ToUtf8(ui_->areaEdit->text().left(kTextFieldLimit));
  form.immediateResponse = ToUtf8(ui_->immediateResponseEdit->text().left(kTextFieldLimit));
  form.immediateResponseSending = ui_->immediateResponseSendingCheck->isChecked();
  // isHidden tells whether the field itself was hidden by ApplyAreaRule; isVisible would also be
  // false while the dialog is not on screen.
  form.areaVisible = !ui_->areaEdit->isHidden();
  for (size_t i = 0; i < kSegmentsPerFrame; ++i) {
    SegmentForm& segment = form.segments[i];
    segment.type = types_[i]->currentIndex();
    // Data and length are passed on uncut, even from hidden fields, so text over the limit reaches
    // the checks whole.
    segment.data = ToUtf8(data_[i]->text());
    segment.length = ToUtf8(lengths_[i]->text());
    segment.ascii = ascii_[i]->isChecked();
  }
  return form;
}

QWidget* FrameEditorDialog::Control(int id) const {
  const QString name = ControlName(id);
  // The empty name must be caught first, since findChild with a null name matches any child
  // widget.
  return name.isEmpty() ? nullptr : findChild<QWidget*>(name);
}

void FrameEditorDialog::accept() {
  const FrameEditResult result = AcceptFrameForm(ReadForm(), project_, selection_, prompter_);
  if (result.accepted) {
    // The base call closes the dialog; without the qualifier this method would call itself.
    QDialog::accept();
    return;
  }
  QWidget* control = Control(result.focus);
  // A refusal that names no control just leaves the dialog open with its contents.
  if (control == nullptr) return;
  control->setFocus(Qt::OtherFocusReason);
  // Combo boxes and check boxes fail the cast and just take the focus.
  if (auto* edit = qobject_cast<QLineEdit*>(control); edit != nullptr && result.selectText) {
    edit->selectAll();
  }
}

void FrameEditorDialog::ApplyDirectionLayout() {
  ui_->areaLabel->setText(QCoreApplication::translate("FrameEditor", AreaLabelText(direction_)));
  const bool receive = direction_ == FrameDirection::Receive;
  responseBox_->setVisible(receive);
  ui_->immediateResponseLabel->setVisible(receive);
  ui_->immediateResponseSendingCheck->setVisible(!receive);
}

// Besides the look, this decides FrameForm::areaVisible, which ReadForm takes from the field's
// hidden state.
void FrameEditorDialog::ApplyAreaRule() {
  const bool shown = AreaShown(direction_, ui_->immediateResponseSendingCheck->isChecked());
  ui_->areaEdit->setVisible(shown);
  ui_->areaLabel->setVisible(shown);
}

void FrameEditorDialog::ApplySegmentLayout(int n) {
  const size_t i = static_cast<size_t>(n - 1);
  // A partial form: data and length stay empty, because the layout is asked for by type and
  // notation.
  SegmentForm segment;
  segment.type = types_[i]->currentIndex();
  segment.ascii = ascii_[i]->isChecked();
  const SegmentLayout layout = LayoutOfSegment(segment);
  data_[i]->setVisible(layout.dataShown);
  ascii_[i]->setVisible(layout.asciiShown);
  lengths_[i]->setVisible(layout.lengthShown);
  sizeLabels_[i]->setVisible(layout.lengthShown);
  // Hiding a field leaves its text and limit alone, so switching the type back brings the text
  // back.
  if (layout.dataShown) SetLimit(data_[i], layout.dataLimit);
  if (layout.lengthShown) SetLimit(lengths_[i], kLengthFieldLimit);
}

// Runs on type and length changes. If segment 2 is an ARRAY of length FFFF, the boxes of unused
// segments after it lock; changing the length to 10 opens them again.
void FrameEditorDialog::ApplyTypeLocks() {
  std::array<SegmentForm, kSegmentsPerFrame> segments;
  for (size_t i = 0; i < segments.size(); ++i) {
    segments[i].type = types_[i]->currentIndex();
    segments[i].length = lengths_[i]->text().toStdString();
  }
  const std::array<bool, kSegmentsPerFrame> open = TypeBoxesOpen(segments);
  for (size_t i = 0; i < open.size(); ++i) {
    types_[i]->setEnabled(open[i]);
    // An empty string takes the explanation away once the box is open again.
    types_[i]->setToolTip(open[i] ? QString()
                                  : tr("No segment may follow a segment of length FFFF."));
  }
}

void FrameEditorDialog::ApplyDataLimit(int n) {
  const size_t i = static_cast<size_t>(n - 1);
  SetLimit(data_[i], DataLimit(ascii_[i]->isChecked()));
  ApplyDataHint(n);
}

void FrameEditorDialog::ConvertData(int n, bool toAscii) {
  QLineEdit* edit = data_[static_cast<size_t>(n - 1)];
  // No result means empty or invalid data, and the field then keeps what was typed although the
  // notation has changed.
  if (const auto converted = ConvertSegmentData(ToUtf8(edit->text()), toAscii)) {
    edit->setText(FromUtf8(*converted));
  }
}

// Shows an example in the notation now chosen. The HEX sample 024131 is the bytes 02, 41 and 31:
// STX, A and 1.
void FrameEditorDialog::ApplyDataHint(int n) {
  const size_t i = static_cast<size_t>(n - 1);
  if (ascii_[i]->isChecked()) {
    data_[i]->setPlaceholderText(QStringLiteral("[STX]A1[CR]"));
    data_[i]->setToolTip(
        tr("Text, with [CR] [LF] [STX] and the other control names in brackets, "
           "e.g. [STX]A1[CR]"));
  } else {
    data_[i]->setPlaceholderText(QStringLiteral("024131"));
    data_[i]->setToolTip(tr("HEX pairs without blanks, e.g. 024131"));
  }
}

}  // namespace kora
