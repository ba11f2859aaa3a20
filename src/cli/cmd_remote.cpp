// kora remote: the Remote Setting dialog's Read and Write on the command line.
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <cstdio>
#include <utility>

#include "cli/cli_support.h"
#include "cli/command_line.h"
#include "cli/commands.h"
#include "model/model.h"
#include "online/line_messages.h"
#include "port/locking_port.h"
#include "remote/remote_exchange.h"

namespace kora::cli {

namespace {

// The command line speaks English; the editor keeps the Remote Setting's
// Korean messages. Each message's start, and what it becomes.
const std::pair<const char*, const char*> kEnglish[] = {
    {"리모트 설정 쓰기를 완료하였습니다.", "The remote settings were written."},
    {"리모트 설정 읽기를 완료하였습니다.", "The remote settings were read."},
    {"통신 에러", "Communication Error"},
    {"편집오류 : 자국번은 0에서 63까지 설정할 수 있습니다.",
     "Editing Error : the self station takes 0 to 63."},
    {"편집오류 : 모국번은 0에서 63까지 설정할 수 있습니다.",
     "Editing Error : the mother station takes 0 to 63."},
    {"편집오류 : 송신주기 설정이 유효하지 않습니다.",
     "Editing Error : the Tx interval is not valid."},
    {"편집오류", "Editing Error"},
    {"통신 포트 열기 실패", "Can't open port"},
    {"SET COMM STATE 실패", "SET COMM STATE failed"},
    {"통신 버퍼 비우기 실패", "Can't empty the port's buffers"},
    {"시간내 응답이 없습니다.", "No response in time."},
    {"손상된 데이타입니다!", "The data is damaged!"},
    {"쓰기 완료", "Write Completed"},
    {"읽기 완료", "Read Completed"},
};

std::string English(std::string text) {
  for (const auto& [korean, english] : kEnglish) {
    if (text.starts_with(korean)) return english + text.substr(std::string(korean).size());
  }
  // "Error Code 0x%02X가 수신 되었습니다."
  const std::string received = "가 수신 되었습니다.";
  if (const size_t at = text.find(received); at != std::string::npos)
    return text.substr(0, at) + " was received." + text.substr(at + received.size());
  return text;
}

class EnglishPrompter : public StatusPrompter {
 public:
  using StatusPrompter::StatusPrompter;
  void Show(const Message& message) override {
    Message english = message;
    english.title = English(message.title);
    english.text = English(message.text);
    StatusPrompter::Show(english);
  }
};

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
  EnglishPrompter prompter;
  // Under --quiet and --json the exchange tells only its failure.
  PromptedLine events(prompter, !(o.line.quiet || o.line.json));
  if (write) {
    RemoteFields fields;
    fields.selfStation = o.self;
    fields.motherStation = o.mother;
    fields.txInterval = o.interval;
    fields.emergency = o.emergency == "latch" ? 0 : o.emergency == "user" ? 1 : 2;
    fields.media = o.media[0] - '0';
    const RemoteFieldCheck check = CheckRemoteFields(fields);
    if (check.refused != RemoteField::None) {
      prompter.Show(check.message);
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
    const std::string error =
        prompter.failure ? prompter.failure->title + ": " + prompter.failure->text : "failed";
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
       auto options = std::make_shared<RemoteOptions>();
       auto action = std::make_shared<bool>(false);  // true: write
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
       RemoteOptions& o = *options;
       AddValue(*write, "--self", o.self, "N", "The self station, 0 to 63.")->required();
       AddValue(*write, "--mother", o.mother, "N", "The mother station, 0 to 63.")->required();
       AddValue(*write, "--interval", o.interval, "N", "The Tx interval in milliseconds.")
           ->required();
       AddChoice(*write, "--emergency", o.emergency, {"latch", "user", "clear"},
                 "What the emergency data does.")
           ->required();
       AddChoice(*write, "--media", o.media, {"0", "1", "2", "3", "4", "5", "6"},
                 "The media, its position in the editor's list, 0 to 6.")
           ->type_name("N")
           ->required();
       write->callback([action] { *action = true; });
       return [options, action] { return RunRemote(*options, *action); };
     }}};

}  // namespace

}  // namespace kora::cli
