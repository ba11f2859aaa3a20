// The Basic Parameters dialog: three addresses, seven numbers and the media.
#pragma once

#include <QDialog>
#include <QLineEdit>

#include "app/basic_parameters.h"
#include "model/model.h"
#include "model/prompter.h"
#include "ui_basic_parameters.h"

namespace kora {

class BasicParametersDialog : public QDialog {
  Q_OBJECT
 public:
  BasicParametersDialog(QWidget* owner, Project& project, Prompter& prompter);
  void accept() override;
  QLineEdit* Field(ParameterField field) const;

 private:
  void RefreshWarning();
  // What a numeric field does, with %1 and %2 for its range.
  static QString FieldHelp(ParameterField field);

  Ui::BasicParametersDialog ui;
  Project& project_;
  Prompter& prompter_;
};

// True when the parameters were stored.
bool ShowBasicParameters(QWidget* owner, Project& project, Prompter& prompter);

}  // namespace kora
