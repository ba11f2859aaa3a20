// kora partner: plays the partner device against a module or an emulator.
// For each Receive frame that names an immediate response it sends messages
// built from the frame and checks that each answer is that Send frame.
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "cli/cli_support.h"
#include "cli/command_line.h"
#include "cli/project_io.h"
#include "image/project_json.h"
#include "model/segment_codec.h"
#include "workbench/emulator_server.h"
#include "workbench/partner_check.h"

namespace kora::cli {

namespace {

// A variable-length answer on a stream ends after this much silence.
constexpr int kStreamPauseMs = 50;
constexpr size_t kAnswerLimit = 65536;

struct PartnerOptions {
  std::string project;
  std::string udp, tcp;
  std::string group, frame;
  std::string count = "3";
  std::string seed = "1";
  std::string timeout;
  bool json = false;
};

using Clock = std::chrono::steady_clock;

class Socket {
 public:
  Socket(const std::string& host, uint16_t port, bool tcp) : tcp_(tcp) {
    addrinfo hints{};
    hints.ai_socktype = tcp ? SOCK_STREAM : SOCK_DGRAM;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (const int failed = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found);
        failed != 0) {
      throw FailedError(host + ": " + ::gai_strerror(failed));
    }
    std::string why = "no address";
    for (addrinfo* at = found; at; at = at->ai_next) {
      fd_ = ::socket(at->ai_family, at->ai_socktype | SOCK_CLOEXEC, at->ai_protocol);
      if (fd_ < 0) continue;
      if (::connect(fd_, at->ai_addr, at->ai_addrlen) == 0) break;
      why = std::strerror(errno);
      ::close(fd_);
      fd_ = -1;
    }
    ::freeaddrinfo(found);
    if (fd_ < 0) {
      throw FailedError("cannot connect to " + host + ":" + service + ": " + why);
    }
  }
  ~Socket() {
    if (fd_ >= 0) ::close(fd_);
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;

  void Send(const std::vector<uint8_t>& bytes) {
    if (!tcp_) {
      // A late answer to the message before is no answer to this one.
      uint8_t stale[2048];
      while (::recv(fd_, stale, sizeof stale, MSG_DONTWAIT) >= 0) {
      }
    }
    size_t sent = 0;
    while (sent < bytes.size()) {
      const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) throw FailedError(std::string("send failed: ") + std::strerror(errno));
      sent += static_cast<size_t>(n);
    }
  }

  // The answer: a datagram, or on a stream the bytes that make the Send
  // frame (a variable length ends at a pause); what came by the deadline.
  std::vector<uint8_t> Answer(const FramePattern& send, Clock::time_point deadline,
                              bool& timedOut) {
    std::vector<uint8_t> answer;
    timedOut = false;
    uint8_t chunk[kAnswerLimit];
    while (true) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      bool pausing = false;
      int wait = static_cast<int>(std::max<int64_t>(left, 0));
      if (tcp_ && send.variable && answer.size() > send.fixedLength) {
        pausing = true;
        wait = std::min(wait, kStreamPauseMs);
      }
      pollfd fd{fd_, POLLIN, 0};
      const int ready = ::poll(&fd, 1, wait);
      if (ready < 0 && errno == EINTR) continue;
      if (ready == 0) {
        timedOut = !pausing;
        return answer;
      }
      const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return answer;  // refused (UDP) or closed: what came is the answer
      answer.insert(answer.end(), chunk, chunk + n);
      if (!tcp_) return answer;
      if (!send.variable && answer.size() >= send.fixedLength) return answer;
      if (answer.size() >= kAnswerLimit) return answer;
    }
  }

 private:
  int fd_ = -1;
  bool tcp_;
};

std::string Hex(const std::vector<uint8_t>& bytes) {
  return BytesToHexText(bytes.data(), static_cast<int>(bytes.size()));
}

struct FrameOutcome {
  const PartnerCase* item = nullptr;
  enum class Result { Ok, NoAnswer, Wrong, NoResponse } result = Result::Ok;
  int messages = 0;  // sent
  std::vector<int64_t> micros;
  std::vector<uint8_t> message, answer;  // of the failure
  std::string text;
  size_t offset = 0;
};

const char* ResultWord(FrameOutcome::Result result) {
  switch (result) {
    case FrameOutcome::Result::Ok:
      return "ok";
    case FrameOutcome::Result::NoAnswer:
      return "no-answer";
    case FrameOutcome::Result::Wrong:
      return "wrong";
    case FrameOutcome::Result::NoResponse:
      return "no-response";
  }
  return "";
}

std::string TimesText(const AnswerTimes& times) {
  return "min " + std::to_string(times.min) + " us, median " + std::to_string(times.median) +
         " us, p99 " + std::to_string(times.p99) + " us, max " + std::to_string(times.max) + " us";
}

std::string OutcomeText(const FrameOutcome& outcome) {
  const PartnerCase& item = *outcome.item;
  std::string line =
      item.receive.groupName + " / " + item.receive.frameName + " -> " + item.response + ": ";
  switch (outcome.result) {
    case FrameOutcome::Result::Ok:
      line += "ok, " + std::to_string(outcome.messages) + " answered";
      break;
    case FrameOutcome::Result::NoAnswer:
      line += "no answer to message " + Hex(outcome.message) + " " + outcome.text;
      break;
    case FrameOutcome::Result::Wrong:
      line += "wrong answer " + Hex(outcome.answer) + " to message " + Hex(outcome.message) + ": " +
              outcome.text;
      break;
    case FrameOutcome::Result::NoResponse:
      line += outcome.text;
      break;
  }
  if (!outcome.micros.empty())
    line += "; answer times " + TimesText(SummariseTimes(outcome.micros));
  return line;
}

std::string OutcomeJson(const FrameOutcome& outcome) {
  const PartnerCase& item = *outcome.item;
  std::string out = "{\"group\": ";
  AppendJsonString(out, item.receive.groupName);
  out += ", \"frame\": ";
  AppendJsonString(out, item.receive.frameName);
  out += ", \"response\": ";
  AppendJsonString(out, item.response);
  out += ", \"result\": \"";
  out += ResultWord(outcome.result);
  out += "\", \"messages\": " + std::to_string(outcome.messages) +
         ", \"answered\": " + std::to_string(outcome.micros.size());
  if (!outcome.micros.empty()) {
    const AnswerTimes times = SummariseTimes(outcome.micros);
    out += ", \"micros\": {\"min\": " + std::to_string(times.min) +
           ", \"median\": " + std::to_string(times.median) +
           ", \"p99\": " + std::to_string(times.p99) + ", \"max\": " + std::to_string(times.max) +
           "}";
  }
  if (outcome.result != FrameOutcome::Result::Ok) {
    if (!outcome.message.empty()) out += ", \"message\": \"" + Hex(outcome.message) + "\"";
    if (outcome.result == FrameOutcome::Result::Wrong) {
      out += ", \"answer\": \"" + Hex(outcome.answer) +
             "\", \"offset\": " + std::to_string(outcome.offset);
    }
    out += ", \"text\": ";
    AppendJsonString(out, outcome.text);
  }
  return out + "}";
}

int RunPartner(const PartnerOptions& o) {
  if (o.udp.empty() == o.tcp.empty())
    throw UsageError("give one of --udp HOST:PORT and --tcp HOST:PORT");
  const bool tcp = !o.tcp.empty();
  EmulatorEndpoint target;
  std::string error;
  if (!ParseConnectEndpoint("tcp:" + (tcp ? o.tcp : o.udp), target, error)) {
    throw UsageError(std::string(tcp ? "--tcp '" : "--udp '") + (tcp ? o.tcp : o.udp) +
                     "' is not HOST:PORT with PORT 1..65535");
  }
  const int count = static_cast<int>(NumberOption(o.count, "--count", 0, 1000000));
  const int seed = static_cast<int>(NumberOption(o.seed, "--seed", 0, 2147483647));
  StderrPrompter prompter;
  const Project project = LoadProjectPath(o.project, std::nullopt, prompter);
  const int timeoutMs = o.timeout.empty()
                            ? std::max<int>(project.parameters.rxWaitTimeout, 1) * 1000
                            : static_cast<int>(NumberOption(o.timeout, "--timeout", 1, 3600000));
  std::optional<std::string> group, frame;
  if (!o.group.empty()) group = o.group;
  if (!o.frame.empty()) frame = o.frame;
  const std::vector<PartnerCase> cases = PartnerCases(project, group, frame);
  if (cases.empty()) {
    throw UsageError(group || frame ? "no Receive frame chosen names an immediate response"
                                    : "the project has no Receive frame that names an "
                                      "immediate response");
  }
  Socket socket(target.address, target.port, tcp);
  std::mt19937_64 random(static_cast<uint64_t>(seed));
  bool allOk = true;
  std::string json = "{\"version\": 1, \"frames\": [";
  for (size_t c = 0; c < cases.size(); ++c) {
    const PartnerCase& item = cases[c];
    FrameOutcome outcome;
    outcome.item = &item;
    if (!item.send) {
      outcome.result = FrameOutcome::Result::NoResponse;
      outcome.text = "the group has no Send frame " + item.response;
    } else {
      for (const PartnerMessage& message : PartnerMessages(item.receive, count, random)) {
        const Clock::time_point sent = Clock::now();
        socket.Send(message.bytes);
        ++outcome.messages;
        bool timedOut = false;
        const std::vector<uint8_t> answer =
            socket.Answer(*item.send, sent + std::chrono::milliseconds(timeoutMs), timedOut);
        const int64_t micros =
            std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - sent).count();
        outcome.message = message.bytes;
        if (answer.empty()) {
          outcome.result = FrameOutcome::Result::NoAnswer;
          outcome.text = "(" + message.kind + ") after " + std::to_string(micros / 1000) + " ms";
          break;
        }
        const AnswerCheck check = CheckAnswer(item.receive, *item.send, message.bytes, answer);
        if (!check.ok) {
          outcome.result = FrameOutcome::Result::Wrong;
          outcome.answer = answer;
          outcome.offset = check.offset;
          outcome.text = check.text;
          break;
        }
        outcome.micros.push_back(micros);
      }
    }
    allOk = allOk && outcome.result == FrameOutcome::Result::Ok;
    if (o.json) {
      json += (c ? ",\n  " : "\n  ") + OutcomeJson(outcome);
    } else {
      std::string line = OutcomeText(outcome) + "\n";
      std::fwrite(line.data(), 1, line.size(), stdout);
      std::fflush(stdout);
    }
  }
  if (o.json) {
    json += std::string("\n], \"ok\": ") + (allOk ? "true" : "false") + "}\n";
    WriteOutput("", json);
  }
  return allOk ? kExitOk : kExitFailed;
}

const CommandRegistration kPartner{
    {"partner",
     "Plays the partner device against a module or an emulator: sends messages of each Receive "
     "frame that names an immediate response and checks the answers.",
     ExitStyle::Plain,
     [](CLI::App& app) {
       auto o = std::make_shared<PartnerOptions>();
       AddInput(app, o->project, "PROJECT", "The project (.kor or .json).");
       AddValue(app, "--udp", o->udp, "HOST:PORT", "Sends UDP datagrams to the module there.");
       AddValue(app, "--tcp", o->tcp, "HOST:PORT", "Connects to the module there over TCP.");
       AddValue(app, "--group", o->group, "NAME", "Only the Receive frames of this group.");
       AddValue(app, "--frame", o->frame, "NAME", "Only the Receive frames of this name.");
       AddValue(
           app, "--count", o->count, "N",
           "Messages of random data for each frame (default 3), beside all 0x00 and all 0xFF.");
       AddValue(app, "--seed", o->seed, "S", "The seed of the random data (default 1).");
       AddValue(app, "--timeout", o->timeout, "MS",
                "How long to wait for each answer (default the project's Rx waiting time-out, in "
                "seconds).");
       AddFlag(app, "--json", o->json, "Prints {\"frames\": [...]} instead of one line per frame.");
       return [o] { return RunPartner(*o); };
     },
     false, "For partner: 0 every message was answered as the project says, 1 one was not."}};

}  // namespace

}  // namespace kora::cli
