// kora remote: the Remote Setting dialog's Read and Write on the command line.
#include <QCommandLineParser>

#include "cli/cli_support.h"
#include "cli/commands.h"
#include "link/serial_port.h"
#include "model/model.h"
#include "remote/remote_exchange.h"

namespace kora::cli {

namespace {

std::string ListName(const std::vector<std::string>& names, uint16_t position) {
  return position < names.size() ? names[position] : std::to_string(position);
}

void PrintSettings(const RemoteSettings& settings) {
  WriteOutput("", "Self Station: " + std::to_string(settings.selfStation) + "\n" +
                      "Mother Station: " + std::to_string(settings.motherStation) + "\n" +
                      "Tx Interval (msec): " + std::to_string(settings.txInterval) + "\n" +
                      "Emergency Data: " + ListName(EmergencyNames(), settings.emergency) + "\n" +
                      "Media: " + ListName(MediaNames(LinkType::Korax), settings.media) + "\n");
}

QString Required(const QCommandLineParser& parser, const char* name) {
  if (!parser.isSet(name)) throw UsageError(std::string("--") + name + " is required");
  return parser.value(name);
}

int EmergencyOf(const QString& text) {
  const char* const names[] = {"latch", "user", "clear"};
  for (int i = 0; i < 3; ++i) {
    if (text.compare(names[i], Qt::CaseInsensitive) == 0) return i;
  }
  throw UsageError("--emergency must be latch, user or clear");
}

int MediaOf(const QString& text) {
  bool ok = false;
  const int media = text.toInt(&ok);
  if (!ok || media < 0 || media > 6) throw UsageError("--media must be 0..6");
  return media;
}

}  // namespace

int RunRemote(const QStringList& arguments) {
  QCommandLineParser parser;
  parser.addPositionalArgument("action", "read or write");
  parser.addOption({"port", "The device, or COM1..COM4.", "DEV"});
  parser.addOption({"self", "Self station, 0..63.", "N"});
  parser.addOption({"mother", "Mother station, 0..63.", "N"});
  parser.addOption({"interval", "Tx interval in milliseconds.", "N"});
  parser.addOption({"emergency", "Emergency data: latch, user or clear.", "MODE"});
  parser.addOption({"media", "Media, the list position 0..6.", "N"});
  parser.addOption({"trace", "Appends every exchange to FILE.", "FILE"});
  if (!parser.parse(QStringList{"remote"} + arguments)) {
    throw UsageError(parser.errorText().toStdString());
  }
  const QStringList actions = parser.positionalArguments();
  if (actions.size() != 1 || (actions[0] != "read" && actions[0] != "write")) {
    throw UsageError("say read or write");
  }
  const bool write = actions[0] == "write";
  const std::string device = ResolvePortDevice(ArgumentBytes(Required(parser, "port")));
  if (!write) {
    for (const char* name : {"self", "mother", "interval", "emergency", "media"}) {
      if (parser.isSet(name)) throw UsageError(std::string("--") + name + " is for write");
    }
  }

  if (parser.isSet("trace") && parser.value("trace").isEmpty())
    throw UsageError("--trace needs a file");
  const CommandTrace trace(ArgumentBytes(parser.value("trace")));

  NotePrompter prompter{{kWriteDoneText, kReadDoneText}};
  RemoteSettings settings;
  if (write) {
    RemoteFields fields;
    fields.selfStation = Required(parser, "self").toStdString();
    fields.motherStation = Required(parser, "mother").toStdString();
    fields.txInterval = Required(parser, "interval").toStdString();
    fields.emergency = EmergencyOf(Required(parser, "emergency"));
    fields.media = MediaOf(Required(parser, "media"));
    const RemoteFieldCheck check = CheckRemoteFields(fields);
    if (check.refused != RemoteField::None) {
      prompter.Show(check.message);
      return kExitUsage;
    }
    settings = check.settings;
  }

  std::unique_ptr<Port> port = MakeSerialPort(WaitMode::Blocking);
  if (!port) {
    ShowRemoteOpenFailure(prompter);
    return kExitFailed;
  }
  SteadyClock clock;
  CpuConnection noCpuLink;
  noCpuLink.trace = trace.Get();
  RemoteLink link{*port, clock, device, noCpuLink, prompter};
  // A read shows the values, then the note that it went through.
  const bool done =
      write ? RemoteWrite(link, settings) : RemoteRead(link, PrintSettings).has_value();
  trace.Check();
  prompter.CheckWritten();
  return done ? kExitOk : kExitFailed;
}

}  // namespace kora::cli
