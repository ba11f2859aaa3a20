// kora remote: the Remote Setting dialog's Read and Write on the command line.
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <cstdio>
#include <string>
#include <utility>

#include "cli/cli_support.h"
#include "cli/command_line.h"
#include "cli/commands.h"
#include "model/model.h"
#include "port/locking_port.h"
#include "remote/remote_exchange.h"

namespace kora::cli {

namespace {

// The command line speaks English; the editor keeps the Remote Setting's
// Korean messages. kora words each from what happened, never from those.
Message English(const std::string& title, std::string text, const std::string& detail = {}) {
  if (!detail.empty()) text += "\n" + detail;
  return {MessageIcon::Information, title, std::move(text)};
}

Message EnglishFault(const LinkFault& fault) {
  const std::string comm = "Communication Error";
  switch (fault.kind) {
    case FaultKind::PortUnavailable:
      return English(comm, "Can't open port", fault.detail);
    case FaultKind::PortSettingsRefused:
      return English(comm, "SET COMM STATE failed", fault.network ? fault.detail : "");
    case FaultKind::PortSystemError:
      return English(comm, "Can't empty the port's buffers");
    case FaultKind::NoResponse:
      return English("No Response", "No response in time.", fault.detail);
    case FaultKind::UnknownAnswer:
      return English(comm, "The data is damaged!");
    case FaultKind::DamagedAnswer:
      return English(comm, "BCC is incorrect. ");
    case FaultKind::Nak: {
      char code[8];
      std::snprintf(code, sizeof code, "%02X", static_cast<unsigned>(fault.code & 0xFF));
      return English("Response NAK", std::string("Error Code 0x") + code + " was received.");
    }
    default:
      return LinkFaultMessage(fault).value_or(English(comm, "failed"));
  }
}

Message EnglishRefusal(RemoteField field) {
  const char* text =
      field == RemoteField::SelfStation     ? "Editing Error : the self station takes 0 to 63."
      : field == RemoteField::MotherStation ? "Editing Error : the mother station takes 0 to 63."
                                            : "Editing Error : the Tx interval is not valid.";
  return {MessageIcon::Warning, "Editing Error", text};
}

// The exchange told in English on stderr; under --quiet and --json only its
// failure.
class EnglishLine : public LinkEvents {
 public:
  explicit EnglishLine(bool notices) : notices_(notices) {}
  void Faulted(const LinkFault& fault) override { prompter.Show(EnglishFault(fault)); }
  void Noticed(LinkNotice notice) override {
    if (!notices_) return;
    prompter.Show(notice == LinkNotice::RemoteWritten
                      ? English("Write Completed", "The remote settings were written.")
                      : English("Read Completed", "The remote settings were read."));
  }
  bool Confirm(const TransferQuestion&) override { return true; }
  bool SwitchLayout(LinkType, LinkType) override { return true; }
  StderrPrompter prompter;

 private:
  bool notices_;
};

// A module may answer with a position beyond the list. It is then shown as its number: position 7
// in a list of 3 gives "7" and no read past the end.
std::string ListName(const std::vector<std::string>& names, uint16_t position) {
  return position < names.size() ? names[position] : std::to_string(position);
}

std::string SettingsText(const RemoteSettings& settings) {
  return "Self Station: " + std::to_string(settings.selfStation) + "\n" +
         "Mother Station: " + std::to_string(settings.motherStation) + "\n" +
         "Tx Interval (msec): " + std::to_string(settings.txInterval) + "\n" +
         "Emergency Data: " + ListName(EmergencyNames(), settings.emergency) + "\n" +
         "Media: " + ListName(MediaNames(LinkType::Korax), settings.media) + "\n";
}

// The position is the code: 0 latch, 1 user, 2 clear. RunRemote turns the same words into the same
// codes, so the two must change together.
const char* const kEmergencyWords[] = {"latch", "user", "clear"};

std::string SettingsJson(const RemoteSettings& settings) {
  QJsonObject object{{"version", 1},
                     {"self", settings.selfStation},
                     {"mother", settings.motherStation},
                     {"interval", settings.txInterval},
                     {"media", settings.media}};
  // A code outside the list stays the number it is.
  if (settings.emergency < 3)
    object["emergency"] = kEmergencyWords[settings.emergency];
  else
    object["emergency"] = settings.emergency;
  return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString() + "\n";
}

// The station numbers and the interval stay text as typed; CheckRemoteFields judges them before
// they become settings.
struct RemoteOptions {
  LineOptions line;
  std::string self;
  std::string mother;
  std::string interval;
  std::string emergency;
  std::string media;
};

int RunRemote(const RemoteOptions& o, bool write) {
  const std::string device = ResolvePortDevice(o.line.port);
  RemoteSettings settings;
  EnglishLine events(!(o.line.quiet || o.line.json));
  StderrPrompter& prompter = events.prompter;
  if (write) {
    RemoteFields fields;
    fields.selfStation = o.self;
    fields.motherStation = o.mother;
    fields.txInterval = o.interval;
    fields.emergency = o.emergency == "latch" ? 0 : o.emergency == "user" ? 1 : 2;
    fields.media = o.media[0] - '0';
    const RemoteFieldCheck check = CheckRemoteFields(fields);
    if (check.refused != RemoteField::None) {
      prompter.Show(EnglishRefusal(check.refused));
      return kExitUsage;
    }
    settings = check.settings;
  }
  CommandTrace trace(o.line.trace);
  CatchInterrupts();
  std::unique_ptr<Port> port = MakeLockingPort(WaitMode::Blocking);
  if (!port) {
    events.Faulted(RemoteOpenFailure());
    return kExitFailed;
  }
  SteadyClock clock;
  CpuConnection noCpuLink;
  noCpuLink.trace = trace.Get();
  RemoteLink link{*port, clock, device, noCpuLink, events};
  // A read shows the values, then the note that it went through.
  const LinkFault fault =
      write ? RemoteWrite(link, settings)
            : RemoteRead(link, [&o](const RemoteSettings& read) {
                WriteOutput("", o.line.json ? SettingsJson(read) : SettingsText(read));
              }).fault;
  const bool done = !fault.Failed();
  trace.Check();
  // The exchange is one request and its answer: a signal ends the command
  // once it is over, the port closed.
  if (Interrupted()) {
    std::fprintf(stderr, "cancelled\n");
    return InterruptedExit();
  }
  if (!done && o.line.json) {
    const Message told = EnglishFault(fault);
    const std::string error = told.title + ": " + told.text;
    WriteOutput("", QJsonDocument(QJsonObject{{"version", 1},
                                              {"error", QString::fromStdString(error)},
                                              {"step", write ? "write" : "read"}})
                            .toJson(QJsonDocument::Compact)
                            .toStdString() +
                        "\n");
  }
  return done ? kExitOk : kExitFailed;
}

const CommandRegistration kRemote{
    {"remote",
     "Reads or writes a module's remote settings (self and mother station, Tx interval, "
     "emergency data, media) at 56000 baud.",
     ExitStyle::Plain, [](CLI::App& app) {
       // The parser writes into both objects after this lambda has returned, and the action reads
       // them later still, so they are shared and not local.
       auto options = std::make_shared<RemoteOptions>();
       auto action = std::make_shared<bool>(false);  // true: write
       // Exactly one subcommand has to be given, so the action always knows its direction.
       app.require_subcommand(1, 1);
       CLI::App* read = app.add_subcommand("read", "Reads the remote settings and prints them.");
       CLI::App* write = app.add_subcommand("write", "Writes the remote settings.");
       for (CLI::App* sub : {read, write}) {
         sub->set_help_flag("-h,--help", "Prints this help and exits.");
         sub->allow_extras(true);
         AddPortOption(*sub, options->line);
         AddTraceQuiet(*sub, options->line);
       }
       AddFlag(*read, "--json", options->line.json,
               "Prints the settings as one JSON object (see kora(1)).");
       // Just a short name for the declarations below; the shared pointer in the returned action
       // keeps the object alive.
       RemoteOptions& o = *options;
       AddValue(*write, "--self", o.self, "N", "The self station, 0 to 63.")->required();
       AddValue(*write, "--mother", o.mother, "N", "The mother station, 0 to 63.")->required();
       AddValue(*write, "--interval", o.interval, "N", "The Tx interval in milliseconds.")
           ->required();
       AddChoice(*write, "--emergency", o.emergency, {"latch", "user", "clear"},
                 "What the emergency data does.")
           ->required();
       // RunRemote reads only the first character, so an entry with two digits in this list would
       // need a different conversion there.
       AddChoice(*write, "--media", o.media, {"0", "1", "2", "3", "4", "5", "6"},
                 "The media, its position in the editor's list, 0 to 6.")
           ->type_name("N")
           ->required();
       // Runs only when write was the subcommand given; for read the flag keeps its initial false.
       write->callback([action] { *action = true; });
       return [options, action] { return RunRemote(*options, *action); };
     }}};

}  // namespace

}  // namespace kora::cli
