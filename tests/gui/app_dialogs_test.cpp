/*
 * Drives the basic parameters, about, link type and message box dialogs much as a user would,
 * typing into fields and clicking buttons, then checks the project and the messages. Some dialogs
 * are built directly; others run inside a call that returns only once they are closed, so their
 * steps are queued in a DialogScript beforehand. A RecordingPrompter keeps the messages, and an
 * empty list means that nothing was refused. Widgets are found by object name, so renaming one in
 * the program breaks these tests.
 */
#include <gtest/gtest.h>

#include <QMainWindow>
#include <QMessageBox>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include "app/about_dialog.h"
#include "app/basic_parameters_dialog.h"
#include "app_gui_support.h"
#include "find_widget.h"
#include "project_builder.h"
#include "widgets/dialog_view.h"
#include "widgets/prompter_view.h"
#include "widgets/window_title_view.h"

namespace kora {
namespace {

using test::Find;
using test::TypeInto;

// Gathers the entries in the order shown, so that one comparison covers their text, number and
// order.
QStringList Entries(const QComboBox* list) {
  QStringList entries;
  for (int i = 0; i < list->count(); ++i) entries << list->itemText(i);
  return entries;
}

// Only the address and the media are set here. The other values expected are those of a new
// Project, so changing a default there means changing it here.
TEST(BasicParametersDialogTest, ShowsTheParameters) {
  Project project;
  project.parameters.ipAddress = {192, 168, 0, 10};
  project.parameters.media = kKoraMedia10BT;
  RecordingPrompter prompter;
  BasicParametersDialog dialog(nullptr, project, prompter);
  EXPECT_EQ(dialog.windowTitle(), "Basic Parameters");
  EXPECT_EQ(Find<QLineEdit>(dialog, "ipAddressEdit")->text(), "192.168.0.10");
  EXPECT_EQ(Find<QLineEdit>(dialog, "subnetMaskEdit")->text(), "255.255.255.0");
  EXPECT_EQ(Find<QLineEdit>(dialog, "gatewayEdit")->text(), "0.0.0.0");
  EXPECT_EQ(Find<QLineEdit>(dialog, "ttlEdit")->text(), "50");
  EXPECT_EQ(Find<QLineEdit>(dialog, "rxWaitTimeoutEdit")->text(), "5");
  EXPECT_EQ(Entries(Find<QComboBox>(dialog, "mediaList")), (QStringList{"10B-2/5", "10B-T"}));
  EXPECT_EQ(Find<QComboBox>(dialog, "mediaList")->currentText(), "10B-T");

  // The same code under KORAX has no entry.
  project.linkType = LinkType::Korax;
  BasicParametersDialog korax(nullptr, project, prompter);
  EXPECT_EQ(Entries(Find<QComboBox>(korax, "mediaList")),
            (QStringList{"AUTO", "10M/HALF(AUI)", "10M/FULL", "100M/HALF", "100M/FULL",
                         "FX/100M/HALF", "FX/100M/FULL"}));
  // Index -1 is a list without a current entry: a code that matches nothing is shown as no choice,
  // not as the first entry, AUTO.
  EXPECT_EQ(Find<QComboBox>(korax, "mediaList")->currentIndex(), -1);
}

// Each row types one bad value, leaves the other fields as they were and presses OK. The values
// lie just past a limit (256 in an address, 64 over 63, 0 under 1, -1 under 0) or lack a part, as
// 1.2.3 does.
TEST(BasicParametersDialogTest, RefusalSelectsAndFocusesTheField) {
  struct Case {
    const char* name;
    const char* field;
    const char* typed;
    const char* message;
  } cases[] = {
      {"ip address", "ipAddressEdit", "192.168.0.256", "Editig Error : IP Address is invalid!"},
      {"gateway", "gatewayEdit", "1.2.3", "Editig Error : Gateway is invalid!"},
      {"hs station", "hsStationNoEdit", "64",
       "Editig Error : High Speed Station Number must be an integer between 0 and 63."},
      {"disconnection time-out", "disconnectionWaitTimeoutEdit", "0",
       "Editing Error : Disconnection Waiting Time-Out must be an integer between 1 and 320."},
      {"connection number", "connectionNoEdit", "-1",
       "Editing Error : Connection number must be an integer between 0 and 16."},
  };
  for (const auto& c : cases) {
    Project project;
    const BasicParameters before = project.parameters;
    RecordingPrompter prompter;
    BasicParametersDialog dialog(nullptr, project, prompter);
    // Shown rather than run, so the test goes on at once and can see that the refused OK left the
    // dialog open.
    dialog.show();
    QLineEdit* field = Find<QLineEdit>(dialog, c.field);
    TypeInto(field, c.typed);
    QTest::mouseClick(Find<QPushButton>(dialog, "okButton"), Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible()) << c.name;
    ASSERT_EQ(prompter.shown.size(), 1u) << c.name;
    EXPECT_EQ(prompter.shown[0], (Message{MessageIcon::Error, "Kora Editor", c.message})) << c.name;
    // Asks the dialog for its own focus child, which holds even if the window is not the active
    // one.
    EXPECT_EQ(dialog.focusWidget(), field) << c.name;
    // With the whole text selected, the next key typed replaces the bad value.
    EXPECT_EQ(field->selectedText(), c.typed) << c.name;
    EXPECT_EQ(project.parameters, before) << c.name;
    EXPECT_FALSE(project.modified) << c.name;
  }
}

TEST(BasicParametersDialogTest, OkStoresWhatWasTyped) {
  Project project;
  project.linkType = LinkType::Korax;
  RecordingPrompter prompter;
  DialogScript script;
  script.Then([](QDialog& d) {
    auto& dialog = static_cast<BasicParametersDialog&>(d);
    TypeInto(Find<QLineEdit>(dialog, "ipAddressEdit"), "192.168.100.2001");
    TypeInto(Find<QLineEdit>(dialog, "gatewayEdit"), "10..0.1");
    TypeInto(Find<QLineEdit>(dialog, "ttlEdit"), "128");
    // Counted from 0 this is FX/100M/HALF in the KORAX list, expected below as media code 5.
    Find<QComboBox>(dialog, "mediaList")->setCurrentIndex(5);
    QTest::mouseClick(Find<QPushButton>(dialog, "okButton"), Qt::LeftButton);
  });
  EXPECT_TRUE(ShowBasicParameters(nullptr, project, prompter));
  EXPECT_EQ(project.parameters.ipAddress, (Address{192, 168, 100, 200}));
  EXPECT_EQ(project.parameters.gateway, (Address{10, 0, 0, 1}));
  EXPECT_EQ(project.parameters.ttl, 128);
  EXPECT_EQ(project.parameters.media, 5);
  EXPECT_TRUE(project.modified);
  EXPECT_TRUE(prompter.shown.empty());
}

// Each field says what it takes, and a gateway outside the subnet is pointed
// out as it is typed without stopping OK.
TEST(BasicParametersDialogTest, FieldsSayWhatTheyTakeAndTheWarningLineDoesNotBlock) {
  Project project;
  RecordingPrompter prompter;
  // The texts are copied out while the dialog is open, because its widgets may be gone once
  // ShowBasicParameters has returned.
  QString placeholder;
  QString tooltip;
  QString timeout;
  QString connection;
  QString warned;
  QString cleared;
  DialogScript script;
  script.Then([&](QDialog& d) {
    placeholder = Find<QLineEdit>(d, "ttlEdit")->placeholderText();
    tooltip = Find<QLineEdit>(d, "gatewayEdit")->toolTip();
    timeout = Find<QLineEdit>(d, "connectionWaitTimeoutEdit")->toolTip();
    connection = Find<QLineEdit>(d, "connectionNoEdit")->whatsThis();
    EXPECT_EQ(Find<QLineEdit>(d, "gatewayEdit")->width(),
              Find<QLineEdit>(d, "ipAddressEdit")->width());
    TypeInto(Find<QLineEdit>(d, "ipAddressEdit"), "192.168.0.10");
    TypeInto(Find<QLineEdit>(d, "gatewayEdit"), "10.0.0.1");
    warned = Find<QLabel>(d, "warningLabel")->text();
    TypeInto(Find<QLineEdit>(d, "gatewayEdit"), "192.168.0.1");
    cleared = Find<QLabel>(d, "warningLabel")->text();
    // The outside gateway is typed again so that OK is pressed while the warning applies.
    TypeInto(Find<QLineEdit>(d, "gatewayEdit"), "10.0.0.1");
    QTest::mouseClick(Find<QPushButton>(d, "okButton"), Qt::LeftButton);
  });
  EXPECT_TRUE(ShowBasicParameters(nullptr, project, prompter));
  EXPECT_EQ(placeholder, QString::fromUtf8("1\u2013255"));
  EXPECT_TRUE(tooltip.contains("0 to 255")) << tooltip.toStdString();
  EXPECT_TRUE(timeout.endsWith("seconds, 1 to 320")) << timeout.toStdString();
  EXPECT_TRUE(connection.contains("not a count")) << connection.toStdString();
  EXPECT_EQ(warned, "Warning: the gateway is outside the module's subnet.");
  EXPECT_EQ(cleared, "");
  EXPECT_EQ(project.parameters.gateway, (Address{10, 0, 0, 1}));
  EXPECT_TRUE(prompter.shown.empty());
}

TEST(BasicParametersDialogTest, CancelChangesNothing) {
  Project project;
  const BasicParameters before = project.parameters;
  RecordingPrompter prompter;
  DialogScript script;
  script.Then([](QDialog& d) {
    auto& dialog = static_cast<BasicParametersDialog&>(d);
    // 0 is below the field's range of 1 to 255. If Cancel checked the fields as OK does, a message
    // would be shown.
    TypeInto(Find<QLineEdit>(dialog, "ttlEdit"), "0");
    QTest::mouseClick(Find<QPushButton>(dialog, "cancelButton"), Qt::LeftButton);
  });
  EXPECT_FALSE(ShowBasicParameters(nullptr, project, prompter));
  EXPECT_EQ(project.parameters, before);
  EXPECT_FALSE(project.modified);
  EXPECT_TRUE(prompter.shown.empty());
}

TEST(SmallDialogsTest, AboutShowsVersionAndDate) {
  AboutDialog about(nullptr);
  EXPECT_EQ(about.windowTitle(), "Kora Editor");
  EXPECT_EQ(Find<QLabel>(about, "programCaption")->text(), "Kora Editor");
  EXPECT_EQ(Find<QLabel>(about, "versionLabel")->text(), "1.10");
  EXPECT_EQ(Find<QLabel>(about, "dateLabel")->text(), "2002.6.8");
  EXPECT_EQ(Find<QLabel>(about, "makerCaption")->text(), "Novaline");
  EXPECT_FALSE(Find<QLabel>(about, "iconLabel")->pixmap().isNull());
}

// Each row gives the type at the start, the entry picked and the button pressed. In the cancel row
// KORA is picked, yet the project has to stay KORAX.
TEST(SmallDialogsTest, TypeDialog) {
  struct Case {
    const char* name;
    LinkType current;
    bool ok;
    int choice;
    LinkType after;
  } cases[] = {
      {"ok with KORAX", LinkType::Kora, true, 1, LinkType::Korax},
      {"cancel keeps KORAX", LinkType::Korax, false, 0, LinkType::Korax},
      {"ok with KORA", LinkType::Korax, true, 0, LinkType::Kora},
  };
  for (const auto& c : cases) {
    Project project;
    project.linkType = c.current;
    DialogScript script;
    script.Then([&](QDialog& d) {
      auto& dialog = static_cast<LinkTypeDialog&>(d);
      EXPECT_EQ(dialog.windowTitle(), "Kora Editor") << c.name;
      EXPECT_EQ(Find<QLabel>(dialog, "typeCaption")->text(), "TYPE") << c.name;
      EXPECT_EQ(Entries(Find<QComboBox>(dialog, "typeList")), (QStringList{"KORA", "KORAX"}))
          << c.name;
      // Works because the values of LinkType follow the order of the list: KORA is 0, KORAX is 1.
      EXPECT_EQ(Find<QComboBox>(dialog, "typeList")->currentIndex(), static_cast<int>(c.current))
          << c.name;
      Find<QComboBox>(dialog, "typeList")->setCurrentIndex(c.choice);
      QTest::mouseClick(
          c.ok ? Find<QPushButton>(dialog, "okButton") : Find<QPushButton>(dialog, "cancelButton"),
          Qt::LeftButton);
    });
    EXPECT_EQ(ChooseLinkType(nullptr, project), c.ok) << c.name;
    EXPECT_EQ(project.linkType, c.after) << c.name;
  }
}

TEST(MessageBoxTest, IsAsWideAsItsTitleAndTakesItsAnswerUnderThePlainPointer) {
  // The line is busy, as when a transfer ends with its message.
  QMainWindow window;
  const QString waiting = QString::fromUtf8("Waiting for the PLC\u2026");
  window.statusBar()->showMessage(waiting);
  window.show();
  QApplication::setOverrideCursor(Qt::BusyCursor);
  QtPrompter prompter(&window);
  // These start values would all fail the checks below, so the test cannot pass if the timer's
  // function never fills them in.
  int width = 0;
  QString statusWhileShown = waiting;
  Qt::CursorShape cursorWhileShown = Qt::BusyCursor;
  // Show does not return until the box is answered, so the look at the box and the click are set
  // up first; the timer fires once the box's event loop runs.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    width = box->width();
    statusWhileShown = window.statusBar()->currentMessage();
    cursorWhileShown = QApplication::overrideCursor()->shape();
    box->button(QMessageBox::Ok)->click();
  });
  prompter.Show({MessageIcon::Information, "Transfer Basic Parameters", "Completed."});
  // The text "Completed." is much shorter than the title, so the width has to come from the title.
  EXPECT_GE(width, TitleFitWidth("Transfer Basic Parameters"));
  EXPECT_EQ(statusWhileShown.toStdString(), "") << "the program waits on the user, not on the line";
  EXPECT_EQ(cursorWhileShown, Qt::ArrowCursor);
  // Once the box is answered, the waiting text and the busy pointer must both be back.
  EXPECT_EQ(window.statusBar()->currentMessage(), waiting);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
  // Override cursors are stacked for the whole application; without this the busy pointer would
  // stay on for later tests.
  QApplication::restoreOverrideCursor();
}

}  // namespace
}  // namespace kora
