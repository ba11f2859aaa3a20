#include <QApplication>
#include <QTimer>

#include "app/dialog_view.h"
#include "app/main_window.h"
#include "app/prompter_view.h"
#include "app/settings.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("kora-editor"));
  QApplication::setWindowIcon(kora::EditorIcon());

  kora::QtPrompter prompter;
  kora::MainWindow window(prompter, kora::DefaultSettingsPath());
  prompter.SetMainWindow(&window);
  window.show();
  // The TYPE dialog of start-up runs over the shown main window.
  QTimer::singleShot(0, &window, &kora::MainWindow::StartUp);
  return app.exec();
}
