// kora watch: the plant's traffic matched as it comes, from a live capture,
// with a running summary and the final one.
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>

#include "cli/cli_support.h"
#include "cli/command_line.h"
#include "cli/match_output.h"
#include "cli/project_io.h"
#include "image/project_json.h"
#include "workbench/capture_messages.h"
#include "workbench/capture_reader.h"
#include "workbench/group_ports.h"
#include "workbench/pcapng_writer.h"
#include "workbench/traffic_summary.h"

namespace kora::cli {

namespace {

struct WatchOptions {
  std::string project;
  std::string interface;
  std::string filter;
  bool json = false;
  // The three numbers stay text until RunWatch hands them to WholeNumber, so that an empty string
  // means "not given" and a bad value gets a message naming its option.
  std::string every;
  std::string count;
  std::string duration;
  std::string write;
  TrafficOptions traffic;
};

// Reads a number from 1 to most, and throws UsageError for anything else. from_chars takes neither
// a leading blank nor a sign for an unsigned type, and the test of at against end refuses trailing
// text: "10s" stops at the s. Zero is refused too, which leaves 0 free for RunWatch to mean that
// the option was not given.
uint64_t WholeNumber(const std::string& text, const char* option, uint64_t most) {
  uint64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [at, failed] = std::from_chars(text.data(), end, value);
  if (failed != std::errc() || at != end || value < 1 || value > most) {
    throw UsageError(std::string(option) + " must be a whole number 1.." + std::to_string(most) +
                     ", not '" + text + "'");
  }
  return value;
}

// The end of the capture asked by a signal, told through a pipe that poll
// watches beside the capture.
int g_stopWrite = -1;
// Runs as a signal handler, so it does no more than write one byte; write is among the few calls
// POSIX allows there. The work of stopping is left to the loop in RunWatch.
void Stop(int) {
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = ::write(g_stopWrite, &byte, 1);
}

// Turns SIGINT and SIGTERM into a readable descriptor for as long as the object lives, then puts
// the former handlers back. Keep to one object at a time: the handler finds its pipe through the
// single global g_stopWrite.
class StopSignals {
 public:
  StopSignals() {
    if (::pipe(fds_) != 0) throw WriteError("a pipe", std::strerror(errno));
    // Set before the handlers are installed, so that a signal arriving right after sigaction
    // already finds the pipe.
    g_stopWrite = fds_[1];
    struct sigaction action {};
    action.sa_handler = Stop;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, &oldInt_);
    ::sigaction(SIGTERM, &action, &oldTerm_);
  }
  ~StopSignals() {
    ::sigaction(SIGINT, &oldInt_, nullptr);
    ::sigaction(SIGTERM, &oldTerm_, nullptr);
    // The former handlers are back by now, so Stop is no longer called for a new signal while the
    // pipe is being closed.
    g_stopWrite = -1;
    ::close(fds_[0]);
    ::close(fds_[1]);
  }
  int fd() const { return fds_[0]; }

 private:
  int fds_[2] = {-1, -1};
  struct sigaction oldInt_ {};
  struct sigaction oldTerm_ {};
};

// "2027-01-02T14:25:01.123456Z".
std::string TimeText(uint64_t micros) {
  // The whole seconds go through gmtime_r and the rest is printed as six digits: 1500000 gives
  // second 1 and remainder 500000, so "1970-01-01T00:00:01.500000Z".
  const auto seconds = static_cast<time_t>(micros / 1000000);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[40];
  const size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
  std::snprintf(text + length, sizeof text - length, ".%06lluZ",
                static_cast<unsigned long long>(micros % 1000000));
  return text;
}

// The keys or lines that say when a message came and what it answers.
std::string Extra(bool json, const CapturedMessage& packet, const PairNote& note) {
  // The JSON part starts with a comma because it continues an object that already has keys. The
  // text part is made of whole lines, each indented by two blanks and ended by a newline.
  std::string out;
  if (json) {
    out += ", \"time\": \"" + TimeText(MicrosOf(packet)) + "\"";
    if (note.kind == PairNote::Kind::Request) out += ", \"request\": true";
    if (note.kind == PairNote::Kind::Answer || note.kind == PairNote::Kind::WrongAnswer) {
      out += ", \"answerTo\": {\"message\": ";
      JsonNumber(out, note.requestNumber);
      out += ", \"packet\": ";
      JsonNumber(out, note.requestPacket);
      out += ", \"answerMicros\": ";
      JsonNumber(out, note.answerMicros);
      out +=
          note.kind == PairNote::Kind::Answer ? ", \"expected\": true}" : ", \"expected\": false}";
    }
    return out;
  }
  out += "  at " + TimeText(MicrosOf(packet)) + "\n";
  if (note.kind == PairNote::Kind::Answer) {
    out += "  the answer to message " + std::to_string(note.requestNumber) + ", after " +
           DurationText(note.answerMicros) + "\n";
  } else if (note.kind == PairNote::Kind::WrongAnswer) {
    out += "  a wrong answer to message " + std::to_string(note.requestNumber) + ", after " +
           DurationText(note.answerMicros) + ": not the frame it names\n";
  }
  return out;
}

// Continues an open object, hence the leading comma; the caller writes the closing brace.
void KernelJson(std::string& out, const CaptureStats& stats) {
  out += ", \"kernel\": {\"received\": ";
  JsonNumber(out, stats.received);
  out += ", \"dropped\": ";
  JsonNumber(out, stats.dropped);
  out += ", \"droppedByInterface\": ";
  JsonNumber(out, stats.droppedByInterface);
  out += "}";
}

std::string KernelText(const CaptureStats& stats) {
  return "kernel: " + std::to_string(stats.received) + " packets received, " +
         std::to_string(stats.dropped) + " dropped, " + std::to_string(stats.droppedByInterface) +
         " dropped by the interface\n";
}

// Runs in four stages: the options and the project are read, the capture is opened, the loop feeds
// packets to messages until something ends it, and the tail drains, finishes and reports. A
// failure inside the loop does not return at once but leaves its text in error, so the final
// summary is still written.
int RunWatch(const WatchOptions& o) {
  using Clock = std::chrono::steady_clock;
  const uint64_t every = o.every.empty() ? 0 : WholeNumber(o.every, "--every", 86400);
  const uint64_t count = o.count.empty() ? 0 : WholeNumber(o.count, "--count", UINT64_MAX >> 1);
  const uint64_t duration =
      o.duration.empty() ? 0 : WholeNumber(o.duration, "--duration", 366 * 86400);
  StderrPrompter prompter;
  const Project project = LoadProjectPath(o.project, std::nullopt, prompter);
  const RoutedMatcher matcher(project, {}, GroupPortsFor(o.traffic, o.project, project));
  TrafficSummary summary(project, AnswerWindowFor(o.traffic, project));

  std::string error;
  CaptureReader::LiveError kind = CaptureReader::LiveError::None;
  std::unique_ptr<CaptureReader> reader =
      CaptureReader::OpenLive(o.interface, o.filter, error, kind);
  // Missing rights get their own message with a remedy; the other ways of failing to open are
  // reported as a fault of the -i option.
  if (!reader && kind == CaptureReader::LiveError::Permission) {
    std::fprintf(stderr,
                 "kora watch: capturing on %s needs root or the capability CAP_NET_RAW, for "
                 "example: setcap cap_net_raw,cap_net_admin=eip %s\n",
                 o.interface.c_str(), "$(command -v kora)");
    return kExitUsage;
  }
  if (!reader) throw UsageError("-i " + error);
  reader->KeepTcpControl(true);
  PcapngWriter writer;
  if (!o.write.empty()) {
    // The reader has to be open first, because the file is opened with its link type.
    if (!writer.Open(o.write, reader->linkType(), o.interface, error)) {
      throw WriteError(o.write, error);
    }
    // The callback holds writer by reference and runs while packets are read, so writer must stay
    // open until the last Read, the drain after the loop included.
    reader->OnRecord([&writer](const CapturedRecord& record) { writer.Write(record); });
  }
  StopSignals stopping;

  Output output;
  if (o.json) {
    // Flushed right away, so that a program reading the stream learns that the capture is open
    // before the first message comes.
    output.buffer += "{\"version\": 1, \"event\": \"capturing\", \"interface\": ";
    AppendJsonString(output.buffer, o.interface);
    output.buffer += "}\n";
    output.Flush();
    std::fflush(stdout);
  }
  std::fprintf(stderr, "kora watch: capturing on %s\n", o.interface.c_str());

  MatchPrinter printer(o.json, output, project.groupCount(), true);
  MatchResult result;
  StreamNotes notes("kora watch");
  bool allOne = true;
  CaptureMessages messages(
      matcher,
      [&](std::span<const uint8_t> bytes, const CapturedMessage& packet) {
        // The loops test the count between packets, but messages can also arrive here from Pause
        // or Finish. Whatever comes after the limit is dropped before it is matched, counted or
        // printed.
        if (count && summary.messages() >= count) return;
        matcher.Match(bytes, &packet, result);
        // The order matters: Add needs the result of the match, and the note it returns is what
        // Extra prints with the message.
        const PairNote note = summary.Add(bytes, result, &packet);
        allOne &= printer.Message(bytes, result, {"live", &packet}, Extra(o.json, packet, note));
      },
      notes.sink());

  // The deadlines use the steady clock, so setting the system's time neither shortens nor
  // stretches --every and --duration.
  const Clock::time_point start = Clock::now();
  Clock::time_point nextSummary = start + std::chrono::seconds(every);
  const Clock::time_point end = start + std::chrono::seconds(duration);
  bool stop = false;
  while (!stop) {
    CapturedMessage message;
    CaptureReader::Status status;
    // Takes all that is ready before anything is flushed or waited for. A break on the count
    // leaves status at Message, so neither the Error nor the End test applies and the repeated
    // count test below ends the outer loop.
    while ((status = reader->Read(message)) == CaptureReader::Status::Message) {
      messages.Feed(message);
      if (count && summary.messages() >= count) break;
    }
    // Flushed once for each batch, before the wait, so that messages show up while the line is
    // quiet and a busy capture does not pay for a flush per message.
    output.Flush();
    std::fflush(stdout);
    if (status == CaptureReader::Status::Error) {
      error = reader->error();
      break;
    }
    if (status == CaptureReader::Status::End) break;
    if (count && summary.messages() >= count) break;
    const Clock::time_point now = Clock::now();
    if (duration && now >= end) break;
    if (every && now >= nextSummary) {
      // Counted from the time that was due, not from now, so late wake-ups do not add up: with 10
      // seconds, a summary printed at 12 is followed by one due at 20.
      nextSummary += std::chrono::seconds(every);
      if (o.json) {
        output.buffer += "{\"event\": \"summary\", \"summary\": ";
        AppendSummaryJson(output.buffer, summary);
        output.buffer += "}\n";
        output.Flush();
        std::fflush(stdout);
      } else {
        // The text form of a running summary goes to stderr and leaves the messages on stdout
        // undisturbed; the final summary goes to stdout.
        std::fprintf(stderr, "%s", SummaryText(summary).c_str());
      }
    }
    // Wait for a packet, a signal or the next time something is due.
    int timeout = -1;
    // Lowers timeout to the nearest of the deadlines, where -1 means none so far: an end 5 s away
    // and a summary 2 s away give 5001, then 2001. The added millisecond makes up for the cast,
    // which cuts fractions off; without it a deadline 0.4 ms away would give 0, and the loop would
    // spin until it passed. A deadline already past is clamped to 0.
    const auto until = [&](Clock::time_point due) {
      // poll takes an int of milliseconds: a longer wait (--duration runs to
      // a year) wakes at the most and comes back here.
      const int left = static_cast<int>(std::clamp<int64_t>(
          std::chrono::duration_cast<std::chrono::milliseconds>(due - now).count() + 1, 0,
          std::numeric_limits<int>::max()));
      timeout = timeout < 0 ? left : std::min(timeout, left);
    };
    if (duration) until(end);
    if (every) until(nextSummary);
    // A TCP message of variable length ends when its stream pauses.
    if (messages.Holding()) until(now + std::chrono::microseconds(CaptureMessages::kPauseMicros));
    pollfd fds[2] = {{reader->selectableFd(), POLLIN, 0}, {stopping.fd(), POLLIN, 0}};
    // A signal may interrupt poll itself, which is no failure. Its byte stays in the pipe, as
    // nothing here reads it, so a later poll reports it.
    if (::poll(fds, 2, timeout) < 0 && errno != EINTR) {
      error = std::string("poll: ") + std::strerror(errno);
      break;
    }
    if (fds[1].revents) stop = true;
    // Pause gets the system clock, not the steady one of the deadlines: packet times are
    // microseconds since 1970, as TimeText reads them, and the two clocks cannot be compared.
    messages.Pause(static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                             std::chrono::system_clock::now().time_since_epoch())
                                             .count()));
  }
  // What came before the signal is still read.
  if (stop) {
    CapturedMessage message;
    // Ends at the first status other than Message, so it does not wait for new traffic.
    while (reader->Read(message) == CaptureReader::Status::Message &&
           !(count && summary.messages() >= count)) {
      messages.Feed(message);
    }
  }
  // Messages are finished before the summary, since a message still held may reach the callback
  // now and has to be added before the totals are closed.
  messages.Finish();
  summary.Finish();
  CaptureStats stats;
  const bool counted = reader->Stats(stats);
  if (o.json) {
    output.buffer += "{\"event\": \"end\", \"summary\": ";
    AppendSummaryJson(output.buffer, summary);
    // When the counters cannot be had, the part about the kernel is left out, so zeros are not
    // mistaken for a measurement.
    if (counted) KernelJson(output.buffer, stats);
    output.buffer += "}\n";
  } else {
    output.buffer += "\n" + SummaryText(summary);
    if (counted) output.buffer += KernelText(stats);
  }
  output.Finish();
  notes.Finish();
  ReportLeftOut("kora watch", reader->cutPackets(), reader->fragments());
  // Closed after the last Read and after the summary is out; a file that could not be completed
  // still ends the command with an error.
  if (!o.write.empty() && !writer.Close()) throw WriteError(o.write, writer.error());
  if (counted && stats.dropped) {
    std::fprintf(stderr, "kora watch: the kernel dropped %llu packets\n",
                 static_cast<unsigned long long>(stats.dropped));
  }
  if (!error.empty()) {
    std::fprintf(stderr, "kora watch: %s\n", error.c_str());
    return kExitFailed;
  }
  // A capture that ended without any message leaves allOne true and so counts as success.
  return allOne ? kExitOk : kExitFailed;
}

const CommandRegistration kWatch{
    {"watch",
     "Matches the messages of a live capture as they come, each printed as kora match prints "
     "it, with a running summary and the final one.",
     ExitStyle::Plain,
     [](CLI::App& app) {
       // The parser fills these fields after this function has returned. The lambda it returns
       // shares ownership and keeps them alive until the command runs.
       auto o = std::make_shared<WatchOptions>();
       AddInput(app, o->project, "FILE", "The project (.kor or .json).");
       AddValue(app, "-i,--interface", o->interface, "IFACE", "The interface to capture on.")
           ->required();
       AddValue(app, "-f,--filter", o->filter, "FILTER",
                "A capture filter as tcpdump takes it, such as 'udp port 5000'.");
       AddFlag(app, "--json", o->json,
               "One JSON object a line: the capturing event, each message, the summaries and "
               "the end.");
       AddValue(app, "--every", o->every, "SECONDS",
                "A running summary this often, on stderr (in the JSON stream with --json).");
       AddValue(app, "--count", o->count, "N", "Ends after N messages.");
       AddValue(app, "--duration", o->duration, "SECONDS", "Ends after this long.");
       AddValue(app, "--write", o->write, "F", "Also saves every packet seen as a pcapng file.");
       DeclareTrafficOptions(app, o->traffic);
       return [o] { return RunWatch(*o); };
     },
     false,
     "For watch: 0 every message matched exactly one frame, 1 a message matched none or "
     "several, or the capture failed; 2 also when capturing is not allowed."}};

}  // namespace

}  // namespace kora::cli
