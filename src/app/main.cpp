#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "app/main_window.h"
#include "app/settings.h"
#include "image/file_io.h"
#include "link/settings_file.h"
#include "model/i18n.h"
#include "model/project_texts.h"
#include "model/usage_text.h"
#include "online/lock_wait_dialog.h"
#include "widgets/dialog_view.h"
#include "widgets/prompter_view.h"

namespace {

void Describe(QCommandLineParser& parser) {
  parser.setApplicationDescription(
      QStringLiteral("Configures KORA and KORAX communication modules of a PLC.\n"
                     "Without FILE, the last project is reopened."));
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addPositionalArgument(QStringLiteral("FILE"),
                               QStringLiteral("The project file (.kor) to open."),
                               QStringLiteral("[FILE]"));
}

// --help and --version need no display: they are answered before the GUI
// starts, which would abort without one. The usage names the program, not
// its path.
void AnswerWithoutDisplay(int argc, char** argv) {
  QCoreApplication probe(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("kora-editor"));
  QCoreApplication::setApplicationVersion(QString::fromStdString(kora::VersionText()));
  QCommandLineParser parser;
  Describe(parser);
  // The GUI's own options (-platform, -style) are not known here: errors are
  // for the real parse below.
  (void)parser.parse(probe.arguments());
  if (parser.isSet(QStringLiteral("version"))) {
    std::printf("kora-editor %s\n", kora::VersionText().c_str());
    std::exit(0);
  }
  if (parser.isSet(QStringLiteral("help"))) {
    QString help = parser.helpText();
    const qsizetype end = help.indexOf(QLatin1Char('\n'));
    help.replace(0, end, QStringLiteral("Usage: kora-editor [options] [FILE]"));
    std::fputs(help.toLocal8Bit().constData(), stdout);
    std::exit(0);
  }
}

}  // namespace

int main(int argc, char** argv) {
  kora::IgnoreFileSizeSignal();
  AnswerWithoutDisplay(argc, argv);
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("kora-editor"));
  QApplication::setApplicationVersion(QString::fromStdString(kora::VersionText()));
  QApplication::setWindowIcon(kora::EditorIcon());

  QCommandLineParser parser;
  Describe(parser);
  if (!parser.parse(app.arguments())) {
    std::fprintf(stderr, "kora-editor: %s\n", kora::UsageErrorText(parser).c_str());
    return 2;
  }
  const QStringList files = parser.positionalArguments();
  if (files.size() > 1) {
    std::fprintf(stderr, "kora-editor: one project file at most\n");
    return 2;
  }
  const std::string file =
      files.isEmpty() ? std::string() : QFileInfo(files.first()).absoluteFilePath().toStdString();

  // The language kept under Option / Language, or the session's; the options
  // above, like every command line of the program, stay English.
  const std::string settingsPath = kora::DefaultSettingsPath();
  kora::InstallTranslators(kora::ReadLanguage(settingsPath));

  kora::QtPrompter prompter;
  // A line that another user holds is waited for with its holder named and a Cancel.
  kora::LockWaitDialog lockWait;
  kora::SetLockWaitPrompt(&lockWait);
  kora::MainWindow window(prompter, settingsPath);
  prompter.SetMainWindow(&window);
  window.show();
  // The TYPE dialog of start-up runs over the shown main window.
  QTimer::singleShot(0, &window, [&window, file] { window.StartUp(file); });
  return app.exec();
}
