// kora match --summary over generated captures, and kora watch on loopback
// while this test sends the partner's and the module's messages.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <map>
#include <set>

#include "capture_builder.h"
#include "child_process.h"
#include "project_builder.h"
#include "project_files.h"
#include "run_program.h"

namespace kora {
namespace {

using test::ProjectBuilder;

// A terminal asks "Q.." and the module answers "A..".
ProjectBuilder PlantBuilder() {
  // Returned unbuilt so that a test can add to it; the test of the group ports appends a second
  // group before it calls build().
  ProjectBuilder builder;
  // The order REQ, ANS, NAK matters: the summary test reads the counts as frames[0], [1] and [2].
  // A request or answer is four bytes, [STX], a letter and two array bytes, and NAK is one.
  builder.group("SCALE")
      .receive("REQ")
      .immediateResponse("ANS")
      .constAscii("[STX]Q")
      .array(2)
      .send("ANS", true)
      .constAscii("[STX]A")
      .array(2)
      .send("NAK")
      .constAscii("[NAK]");
  return builder;
}
Project Plant() {
  return PlantBuilder().build();
}

// A string literal reaches the string_view through its terminating zero, so a message written this
// way cannot hold a zero byte.
std::vector<uint8_t> Bytes(std::string_view text) {
  return {text.begin(), text.end()};
}

// Text that does not parse gives an empty object, and reading a missing key then gives 0 or an
// empty string. Where 0 is the expected value, some tests therefore read with toInt(-1), so that a
// missing key cannot pass for it.
QJsonObject Json(const std::string& text) {
  return QJsonDocument::fromJson(QByteArray::fromStdString(text)).object();
}

// Each test gets its own directory with plant.kor in it. project_ holds the path that WriteProject
// returned, for the commands that are not started through Kora and so do not run in dir_.
class TrafficCli : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = test::TempDir();
    project_ = test::WriteProject(dir_, Plant(), "plant.kor");
  }
  test::RunResult Kora(std::vector<std::string> arguments) const {
    test::RunOptions options;
    options.workingDir = dir_;
    return test::RunKora(arguments, options);
  }
  std::string dir_;
  std::string project_;
};

// Microseconds, the unit of CapturePacket::micros. The ull suffix keeps the product in 64 bits; it
// is far too large for 32.
constexpr uint64_t kStart = 1767225600ull * 1000000;

test::CapturePacket Udp(std::string_view text, uint64_t micros, bool fromModule) {
  test::CapturePacket packet;
  packet.payload = Bytes(text);
  packet.micros = kStart + micros;
  if (fromModule) {
    // Address and port must be swapped together, or the packet would come from an end that takes
    // no part in the conversation.
    std::swap(packet.source, packet.destination);
    std::swap(packet.sourcePort, packet.destinationPort);
  }
  return packet;
}

// Builds a capture whose every figure can be worked out by hand, counts along while building, and
// compares the JSON summary and then the text summary with those counts.
TEST_F(TrafficCli, SummaryOfACaptureCountsWhatItHolds) {
  // 1000 requests; every tenth gets no answer, every fiftieth a NAK; the
  // answers take 1000 + i microseconds; a miss and a 30 s silence at the end.
  std::vector<test::CapturePacket> packets;
  uint64_t at = 0;
  uint64_t answered = 0, wrong = 0, unanswered = 0;
  for (int i = 0; i < 1000; ++i) {
    packets.push_back(Udp("\x02Q12", at, false));
    // Over 1000 requests this gives 100 unanswered, 20 answered by a NAK and 880 answered rightly.
    // The two conditions never meet: i % 50 == 25 means that i ends in 5.
    if (i % 10 == 0) {
      ++unanswered;
    } else if (i % 50 == 25) {
      packets.push_back(Udp("\x15", at + 500, true));
      ++wrong;
    } else {
      // The literal is split after \x02 because a hex escape takes every hex digit that follows,
      // and A is one. The requests need no split, as Q is not a hex digit.
      packets.push_back(
          Udp("\x02"
              "A34",
              at + 1000 + static_cast<uint64_t>(i), true));
      ++answered;
    }
    // Requests are 10000 microseconds apart and the slowest answer takes 1999, so each answer
    // comes before the next request and the pairs cannot cross.
    at += 10000;
  }
  packets.push_back(
      Udp("\x02"
          "A345",
          at + 30000000, true));  // one byte too long
  ASSERT_TRUE(test::WriteCapture(dir_ + "/night.pcap", packets));

  const test::RunResult json = Kora({"match", "plant.kor", "--pcap", "night.pcap", "--summary",
                                     "--json", "--answer-within", "100"});
  EXPECT_EQ(json.exitCode, 1) << json.err;  // the miss
  const QJsonObject summary = Json(json.out);
  EXPECT_EQ(summary["version"].toInt(), 1);
  // 1000 requests, 880 answers, 20 NAKs and the miss: 1901 messages.
  EXPECT_EQ(summary["messages"].toInt(), static_cast<int>(packets.size()));
  const QJsonArray frames = summary["frames"].toArray();
  ASSERT_EQ(frames.size(), 3);
  EXPECT_EQ(frames[0].toObject()["count"].toInt(), 1000);
  EXPECT_EQ(frames[1].toObject()["count"].toInt(), static_cast<int>(answered));
  EXPECT_EQ(frames[2].toObject()["count"].toInt(), static_cast<int>(wrong));
  const QJsonObject pair = summary["pairs"].toArray()[0].toObject();
  EXPECT_EQ(pair["request"].toString(), "REQ");
  EXPECT_EQ(pair["response"].toString(), "ANS");
  EXPECT_EQ(pair["answered"].toInt(), static_cast<int>(answered));
  EXPECT_EQ(pair["wrongAnswers"].toInt(), static_cast<int>(wrong));
  EXPECT_EQ(pair["unanswered"].toInt(), static_cast<int>(unanswered));
  const QJsonObject times = pair["answerMicros"].toObject();
  // i = 0 gets no answer, so the fastest answer belongs to i = 1 and takes 1001; the slowest
  // belongs to i = 999.
  EXPECT_EQ(times["min"].toInt(), 1001);
  EXPECT_EQ(times["max"].toInt(), 1999);
  // The answered values of i lie evenly around 500, which puts the median at 1500. The summary may
  // be off by 0.4 percent, here 6 microseconds.
  EXPECT_NEAR(times["p50"].toDouble(), 1500, 1500 * 0.004);
  const QJsonObject unmatched = summary["unmatched"].toObject();
  EXPECT_EQ(unmatched["count"].toInt(), 1);
  const QJsonObject example = unmatched["examples"].toArray()[0].toObject();
  EXPECT_EQ(example["text"].toString(), "[STX]A345");
  EXPECT_EQ(example["closest"].toString(), "SCALE / ANS (Send)");
  EXPECT_EQ(summary["ambiguous"].toObject()["count"].toInt(), 0);
  // The last answer comes at 9990000 + 1999 = 9991999 and the miss at 10000000 + 30000000, which
  // leaves 30008001 between them.
  EXPECT_EQ(summary["longestSilenceMicros"].toInteger(), 30008001);

  const test::RunResult text =
      Kora({"match", "plant.kor", "--pcap", "night.pcap", "--summary", "--answer-within", "100"});
  EXPECT_NE(text.out.find("SCALE / REQ -> ANS: " + std::to_string(answered) + " answered, " +
                          std::to_string(unanswered) + " unanswered, " + std::to_string(wrong) +
                          " wrong answers"),
            std::string::npos)
      << text.out;
  EXPECT_NE(text.out.find("longest silence: 30.008 s"), std::string::npos) << text.out;
}

// Messages given on the command line carry no capture times, so requests and answers are not
// paired. If they were, the lone [STX]Q12 would count as unanswered and the sum would not be 0.
TEST_F(TrafficCli, SummaryWithoutCaptureCountsOnly) {
  const test::RunResult run =
      Kora({"match", "plant.kor", "--summary", "--json", "--text", "[STX]Q12", "--text", "[NAK]"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  const QJsonObject summary = Json(run.out);
  EXPECT_EQ(summary["messages"].toInt(), 2);
  const QJsonObject pair = summary["pairs"].toArray()[0].toObject();
  EXPECT_EQ(pair["answered"].toInt() + pair["unanswered"].toInt() + pair["wrongAnswers"].toInt(),
            0);
}

// One NAK fits a frame in both groups and is therefore ambiguous until a port says which group it
// belongs to. Each line below changes one thing in that setting and looks at the count.
TEST_F(TrafficCli, GroupPortsComeFromTheOptionOrTheSideFile) {
  // A tag reader's group takes a NAK too.
  const std::string two = test::WriteProject(
      dir_, PlantBuilder().group("TAG").receive("NAK").constAscii("[NAK]").build(), "two.kor");
  ASSERT_TRUE(test::WriteCapture(dir_ + "/in.pcap", {Udp("\x15", 0, true)}));
  const auto ambiguous = [&](std::vector<std::string> more) {
    std::vector<std::string> arguments{"match", two, "--pcap", "in.pcap", "--summary", "--json"};
    arguments.insert(arguments.end(), more.begin(), more.end());
    const test::RunResult run = Kora(arguments);
    // The default of -1 keeps a run that failed without JSON from looking like a count of 0.
    return Json(run.out)["ambiguous"].toObject()["count"].toInt(-1);
  };
  EXPECT_EQ(ambiguous({}), 1);
  // The module sends from port 5000.
  EXPECT_EQ(ambiguous({"--group-port", "SCALE=udp:5000"}), 0);
  // A port, or in the next line a transport, that differs from the packet's own does not tie the
  // message to SCALE, so it stays ambiguous.
  EXPECT_EQ(ambiguous({"--group-port", "SCALE=udp:6000"}), 1);
  EXPECT_EQ(ambiguous({"--group-port", "SCALE=tcp:5000"}), 1);
  // Writes the side file, whose name is the project's path with .ports added. Mode w replaces the
  // earlier content, so each call sets the whole file for the runs after it.
  const auto side = [&](const char* text) {
    std::FILE* file = std::fopen((two + ".ports").c_str(), "w");
    std::fputs(text, file);
    std::fclose(file);
  };
  side("SCALE=udp:5000,192.168.0.20\n");
  EXPECT_EQ(ambiguous({}), 0) << "the partner the side file names";
  side("SCALE=udp:5000,192.168.0.99\n");
  EXPECT_EQ(ambiguous({}), 1) << "another partner";
  EXPECT_EQ(ambiguous({"--group-port", "TAG=udp:5000"}), 0) << "the option wins over the file";
  const test::RunResult bad =
      Kora({"match", "plant.kor", "--hex", "15", "--group-port", "X=udp:1"});
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_NE(bad.err.find("no group 'X'"), std::string::npos) << bad.err;
}

// Checks that messages are cut from the rebuilt byte stream and not taken segment by segment: no
// segment boundary in the third request falls where the message starts.
TEST_F(TrafficCli, TcpStreamsAreCutIntoMessagesInOrderWithoutRetransmissions) {
  test::CapturePacket syn;
  syn.tcp = true;
  // A SYN takes up one sequence number, so the first byte of data has number 1000.
  syn.sequence = 999;
  syn.tcpFlags = 0x02;
  // By sequence number the stream is 1000 to 1003 for the first request, 1004 to 1008 for the
  // second and the [STX] of the third, and 1009 to 1011 for Q56. The segments are stored in the
  // order 1004, 1000, 1000, 1009.
  std::vector<test::CapturePacket> packets{syn};
  // The stream is three requests: the second and the start of the third in
  // one segment, which comes early, then the first twice, then the rest.
  for (auto [sequence, text] : {std::pair<uint32_t, std::string>{1004, "\x02Q34\x02"},
                                {1000, "\x02Q12"},
                                {1000, "\x02Q12"},
                                {1009, "Q56"}}) {
    test::CapturePacket packet;
    packet.tcp = true;
    packet.sequence = sequence;
    packet.payload = Bytes(text);
    packets.push_back(packet);
  }
  ASSERT_TRUE(test::WriteCapture(dir_ + "/tcp.pcap", packets));
  const test::RunResult run = Kora({"match", "plant.kor", "--pcap", "tcp.pcap", "--json"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  const QJsonArray messages = Json(run.out)["messages"].toArray();
  QStringList texts;
  for (const QJsonValue& message : messages) texts << message.toObject()["text"].toString();
  // The list is compared in order: a repeated segment that was not dropped would add a fourth
  // entry, and one taken early would change the sequence.
  EXPECT_EQ(texts, QStringList({"[STX]Q12", "[STX]Q34", "[STX]Q56"})) << run.out;
}

// --- kora watch on loopback

int BoundSocket(int type, uint16_t& port) {
  const int fd = ::socket(AF_INET, type, 0);
  sockaddr_in address{};
  // The port stays zero from the initialisation, which lets the system pick a free one; tests
  // running side by side then do not fight over a fixed port.
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return -1;
  // getsockname reads this as the size of the buffer and overwrites it with the size of the
  // address. The call is the way to learn the port the system picked.
  socklen_t length = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  port = ntohs(address.sin_port);
  return fd;
}

sockaddr_in Loopback(uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  return address;
}

// Reads exactly n bytes, or fails after the deadline.
bool ReadAll(int fd, char* into, size_t n) {
  // TCP keeps no message boundaries, so one recv may return fewer bytes than were sent; the loop
  // collects them until n are there.
  size_t got = 0;
  while (got < n) {
    pollfd p{fd, POLLIN, 0};
    // The limit of 10 seconds holds for each wait and starts again after every piece received.
    if (::poll(&p, 1, 10000) <= 0) return false;
    const ssize_t r = ::recv(fd, into + got, n - got, 0);
    // 0 means that the other side closed the connection, so the remaining bytes will not come.
    if (r <= 0) return false;
    got += static_cast<size_t>(r);
  }
  return true;
}

bool Root() {
  return ::geteuid() == 0;
}

// Plays both the terminal and the module on loopback while kora watch captures in a child process,
// then checks the lines it printed, its final summary and the capture it wrote. Everything is sent
// from one thread, so the order of the steps below is also the order on the wire.
TEST_F(TrafficCli, WatchReportsEachMessageOnceWithItsAnswer) {
  if (!Root()) GTEST_SKIP() << "capturing on lo needs root";
  uint16_t terminalPort = 0, modulePort = 0, listenPort = 0;
  const int terminal = BoundSocket(SOCK_DGRAM, terminalPort);
  const int module = BoundSocket(SOCK_DGRAM, modulePort);
  const int listener = BoundSocket(SOCK_STREAM, listenPort);
  ASSERT_GE(terminal, 0);
  ASSERT_GE(module, 0);
  // Once the socket listens, the system completes a connection by itself. That is why connect can
  // return further down although accept is called after it in the same thread.
  ASSERT_EQ(::listen(listener, 1), 0);
  // Limits the capture to this test's two ports. Other loopback traffic would use up the --count
  // and spoil the expected list.
  const std::string filter =
      "udp port " + std::to_string(modulePort) + " or tcp port " + std::to_string(listenPort);
  // Six messages end the run: two requests and two answers over UDP, one of each over TCP. If one
  // were missed, the program would go on waiting and Wait below would not see it finish.
  test::ChildProcess watch({test::BinDir() + "/kora", "watch", project_, "-i", "lo", "-f", filter,
                            "--json", "--count", "6", "--write", dir_ + "/seen.pcapng"});
  // Nothing may be sent before the program reports that it is capturing, as earlier messages would
  // be missing from the count.
  ASSERT_TRUE(watch.WaitForLine(
      true, [](const std::string& line) { return line.find("\"capturing\"") != std::string::npos; },
      20000))
      << (watch.errLines().empty() ? "" : watch.errLines()[0]);

  // Over UDP: two requests, each answered before the next.
  for (const char* id : {"11", "22"}) {
    const std::string request = std::string("\x02Q") + id;
    const sockaddr_in to = Loopback(modulePort);
    ::sendto(terminal, request.data(), request.size(), 0, reinterpret_cast<const sockaddr*>(&to),
             sizeof to);
    // Larger than the four bytes expected, so that a longer datagram would show as a wrong n and
    // not be cut to fit.
    char got[8];
    sockaddr_in from{};
    socklen_t length = sizeof from;
    pollfd p{module, POLLIN, 0};
    // Waits for at most 10 seconds first, because recvfrom on this socket would otherwise block
    // the test for good if the request got lost.
    ASSERT_EQ(::poll(&p, 1, 10000), 1);
    // Also gives the terminal's address, to which the answer goes. The terminal never reads that
    // answer; it is enough that it crosses the interface.
    const ssize_t n =
        ::recvfrom(module, got, sizeof got, 0, reinterpret_cast<sockaddr*>(&from), &length);
    ASSERT_EQ(n, 4);
    const std::string answer = std::string(
                                   "\x02"
                                   "A") +
                               id;
    ::sendto(module, answer.data(), answer.size(), 0, reinterpret_cast<const sockaddr*>(&from),
             length);
  }
  // Over TCP: one request and its answer.
  const int client = ::socket(AF_INET, SOCK_STREAM, 0);
  const sockaddr_in server = Loopback(listenPort);
  ASSERT_EQ(::connect(client, reinterpret_cast<const sockaddr*>(&server), sizeof server), 0);
  const int accepted = ::accept(listener, nullptr, nullptr);
  ASSERT_EQ(::send(client, "\x02Q33", 4, 0), 4);
  char got[4];
  // The module side reads the whole request before it answers, which fixes the order of the two in
  // the capture.
  ASSERT_TRUE(ReadAll(accepted, got, 4));
  ASSERT_EQ(::send(accepted,
                   "\x02"
                   "A33",
                   4, 0),
            4);
  ASSERT_TRUE(ReadAll(client, got, 4));

  EXPECT_EQ(watch.Wait(20000), 0) << (watch.errLines().empty() ? "" : watch.errLines().back());
  for (int fd : {terminal, module, listener, client, accepted}) ::close(fd);

  // A multiset keeps duplicates, so a message reported twice would make the comparison fail where
  // a set would hide it.
  std::multiset<std::string> texts;
  // Maps a message's text to its number in the order of the output, counted from 1, to check the
  // answerTo reference of an answer.
  std::map<std::string, int> numbers;
  QJsonObject end;
  for (const std::string& line : watch.outLines()) {
    const QJsonObject object = Json(line);
    if (object["event"].toString() == "end") end = object;
    // Lines that report a message have this key; the end event is picked out by its name above.
    if (object.contains("matches")) {
      const std::string text = object["text"].toString().toStdString();
      texts.insert(text);
      EXPECT_FALSE(object["time"].toString().isEmpty());
      if (text.find("[STX]A") == 0) {
        const QJsonObject answer = object["answerTo"].toObject();
        EXPECT_TRUE(answer["expected"].toBool()) << line;
        // The prefix [STX]A is six characters, so substr(6) leaves the id: [STX]A11 looks up
        // [STX]Q11. The request must already have been read, or the lookup would insert a 0.
        EXPECT_EQ(answer["message"].toInt(), numbers["[STX]Q" + text.substr(6)]) << line;
      }
      // The right side of an assignment is evaluated first, so size() does not yet count this
      // text: the first message gets 0 + 1 = 1.
      numbers[text] = static_cast<int>(numbers.size()) + 1;
    }
  }
  EXPECT_EQ(texts, (std::multiset<std::string>{"[STX]Q11", "[STX]A11", "[STX]Q22", "[STX]A22",
                                               "[STX]Q33", "[STX]A33"}));
  const QJsonObject pair = end["summary"].toObject()["pairs"].toArray()[0].toObject();
  EXPECT_EQ(pair["answered"].toInt(), 3) << watch.outLines().back();
  // Read with -1 as the default, so a missing counter is not taken for no loss.
  EXPECT_EQ(end["kernel"].toObject()["dropped"].toInt(-1), 0);

  // What it saw is a capture that kora match reads again.
  const test::RunResult again =
      Kora({"match", "plant.kor", "--pcap", dir_ + "/seen.pcapng", "--summary", "--json"});
  EXPECT_EQ(Json(again.out)["pairs"].toArray()[0].toObject()["answered"].toInt(), 3) << again.err;
}

// Needs a process without the right to capture. As root the test starts kora through setpriv under
// another user; otherwise command stays empty here and kora runs directly as the current user.
TEST_F(TrafficCli, WatchWithoutTheRightToCaptureSaysWhatIsNeeded) {
  std::vector<std::string> command;
  if (Root()) {
    const std::string setpriv = test::FindProgram("setpriv");
    if (setpriv.empty()) GTEST_SKIP() << "setpriv is missing";
    // The unprivileged user must read the project.
    ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
    ASSERT_EQ(::chmod(project_.c_str(), 0644), 0);
    // Changes user and group, clears the supplementary groups and empties the inheritable
    // capabilities, so kora starts without root's rights.
    command = {setpriv, "--reuid=65534", "--regid=65534", "--clear-groups", "--inh-caps=-all"};
  }
  command.insert(command.end(), {test::BinDir() + "/kora", "watch", project_, "-i", "lo"});
  // Uses test::Run and not Kora, because the command may begin with setpriv.
  const test::RunResult run = test::Run(command);
  EXPECT_EQ(run.exitCode, 2) << run.err;
  EXPECT_NE(run.err.find("needs root or the capability CAP_NET_RAW"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("setcap cap_net_raw,cap_net_admin=eip"), std::string::npos) << run.err;
}

// Both mistakes must give exit 2 and a message that quotes the wrong value, so that the user sees
// which argument to correct.
TEST_F(TrafficCli, WatchRefusesAnUnknownInterfaceOrFilter) {
  if (!Root()) GTEST_SKIP() << "capturing needs root";
  const test::RunResult iface = Kora({"watch", "plant.kor", "-i", "no-such-if0"});
  EXPECT_EQ(iface.exitCode, 2);
  EXPECT_NE(iface.err.find("no-such-if0"), std::string::npos) << iface.err;
  // prt is no word of the filter language, so the expression cannot be compiled; the interface lo
  // itself is valid.
  const test::RunResult filter = Kora({"watch", "plant.kor", "-i", "lo", "-f", "udp prt 5"});
  EXPECT_EQ(filter.exitCode, 2);
  EXPECT_NE(filter.err.find("the filter 'udp prt 5'"), std::string::npos) << filter.err;
}

}  // namespace
}  // namespace kora
