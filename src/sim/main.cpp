// kora-sim: a PLC CPU with communication modules on a pseudo-terminal.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <cstdio>
#include <map>

#include "model/project_texts.h"
#include "model/usage_text.h"
#include "sim/cpu_simulator.h"
#include "sim/pty_line.h"
#include "sim/remote_responder.h"

namespace {

// "SLOT:KIND:FILE": the module in SLOT starts holding the block in FILE as if
// it had been written, KIND para, frames or alternate. The bytes are taken as
// they are, so a damaged block can be held too.
bool HoldBlock(const std::string& text, kora::sim::CpuSimulator& cpu, std::string& error) {
  static const std::map<std::string, std::string> kKinds{
      {"para", "11"}, {"frames", "44"}, {"alternate", "22"}};
  const size_t first = text.find(':');
  const size_t second = first == std::string::npos ? first : text.find(':', first + 1);
  if (second == std::string::npos || first != 1 || text[0] < '0' || text[0] > '7') {
    error = "--hold takes SLOT:KIND:FILE, SLOT 0 to 7: " + text;
    return false;
  }
  const auto kind = kKinds.find(text.substr(first + 1, second - first - 1));
  if (kind == kKinds.end()) {
    error = "--hold: KIND is para, frames or alternate: " + text;
    return false;
  }
  const std::string path = text.substr(second + 1);
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) {
    error = "--hold: cannot read " + path + ": " + file.errorString().toStdString();
    return false;
  }
  const QByteArray bytes = file.readAll();
  cpu.Store(text[0] - '0', kind->second, std::vector<uint8_t>(bytes.begin(), bytes.end()));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName("kora-sim");
  QCoreApplication::setApplicationVersion(QString::fromStdString(kora::VersionText()));
  QCommandLineParser parser;
  parser.setApplicationDescription(
      "Answers as a PLC CPU with communication modules in slots 0 to 7, on a pseudo-terminal.\n"
      "Prints the device to open on the first line of its output.");
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addOption({"link", "Makes a symbolic link PATH to the device.", "PATH"});
  parser.addOption({"baud", "Paces the line at N baud, 10 bits per character.", "N"});
  parser.addOption({"log", "Writes every request received to FILE.", "FILE"});
  parser.addOption({"speed-log",
                    "Writes the speed the device is set to, in baud, to FILE whenever a request "
                    "finds it changed.",
                    "FILE"});
  parser.addOption({"fault",
                    "Misbehaves: KIND:FAULT[@N], KIND select|connect|disconnect|stop|write|read|"
                    "abort, FAULT silent|nak=HH|bcc|lower|extra, on the N-th request of the "
                    "kind (default: every one). May be repeated.",
                    "FAULT"});
  parser.addOption({"hold",
                    "Starts with the module in SLOT holding the block in FILE, as if written: "
                    "SLOT:KIND:FILE, KIND para|frames|alternate. May be repeated.",
                    "BLOCK"});
  kora::sim::RemoteResponder::AddOptions(parser);
  // Usage errors exit with 2, and the usage names the program, not its path.
  if (!parser.parse(app.arguments())) {
    std::fprintf(stderr, "kora-sim: %s\n", kora::UsageErrorText(parser).c_str());
    return 2;
  }
  if (parser.isSet("version")) {
    std::printf("kora-sim %s\n", kora::VersionText().c_str());
    return 0;
  }
  if (parser.isSet("help")) {
    QString help = parser.helpText();
    help.replace(0, help.indexOf('\n'), "Usage: kora-sim [options]");
    std::fputs(help.toLocal8Bit().constData(), stdout);
    return 0;
  }
  if (!parser.positionalArguments().isEmpty()) {
    std::fprintf(stderr, "kora-sim: unexpected argument '%s'\n",
                 parser.positionalArguments().first().toLocal8Bit().constData());
    return 2;
  }

  kora::sim::CpuSimulator cpu;
  for (const QString& faultText : parser.values("fault")) {
    kora::sim::Fault fault;
    std::string error;
    if (!kora::sim::ParseFault(faultText.toStdString(), fault, error)) {
      std::fprintf(stderr, "kora-sim: %s\n", error.c_str());
      return 2;
    }
    cpu.AddFault(fault);
  }
  for (const QString& held : parser.values("hold")) {
    std::string error;
    if (!HoldBlock(held.toStdString(), cpu, error)) {
      std::fprintf(stderr, "kora-sim: %s\n", error.c_str());
      return 2;
    }
  }
  kora::sim::PtyOptions options;
  options.linkPath = parser.value("link").toStdString();
  options.logPath = parser.value("log").toStdString();
  options.speedLogPath = parser.value("speed-log").toStdString();
  if (parser.isSet("baud")) {
    bool ok = false;
    options.baudRate = parser.value("baud").toInt(&ok);
    if (!ok || options.baudRate < 50 || options.baudRate > 4'000'000) {
      std::fprintf(stderr, "kora-sim: --baud takes a rate from 50 to 4000000\n");
      return 2;
    }
  }
  kora::sim::RemoteResponder remote;
  std::string error;
  if (!remote.Configure(parser, error)) {
    std::fprintf(stderr, "kora-sim: %s\n", error.c_str());
    return 2;
  }

  kora::sim::PtyLine line;
  if (!line.Open(options, error)) {
    std::fprintf(stderr, "kora-sim: %s\n", error.c_str());
    return 1;
  }
  std::printf("%s\n", line.SlavePath().c_str());
  std::fflush(stdout);
  kora::sim::LineReader reader(cpu, remote);
  return line.Run(reader);
}
