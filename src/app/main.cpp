#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QTimer>
#include <cstdio>

#include "app/dialog_view.h"
#include "app/main_window.h"
#include "app/prompter_view.h"
#include "app/settings.h"
#include "image/file_io.h"
#include "model/project_texts.h"

int main(int argc, char** argv) {
  kora::IgnoreFileSizeSignal();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("kora-editor"));
  QApplication::setApplicationVersion(QString::fromStdString(kora::VersionText()));
  QApplication::setWindowIcon(kora::EditorIcon());

  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("Configures KORA and KORAX communication modules of a PLC.\n"
                     "Without FILE, the last project is reopened."));
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addPositionalArgument(QStringLiteral("FILE"),
                               QStringLiteral("The project file (.kor) to open."),
                               QStringLiteral("[FILE]"));
  parser.process(app);
  const QStringList files = parser.positionalArguments();
  if (files.size() > 1) {
    std::fprintf(stderr, "kora-editor: one project file at most\n");
    return 2;
  }
  const std::string file =
      files.isEmpty() ? std::string() : QFileInfo(files.first()).absoluteFilePath().toStdString();

  kora::QtPrompter prompter;
  kora::MainWindow window(prompter, kora::DefaultSettingsPath());
  prompter.SetMainWindow(&window);
  window.show();
  // The TYPE dialog of start-up runs over the shown main window.
  QTimer::singleShot(0, &window, [&window, file] { window.StartUp(file); });
  return app.exec();
}
