// kora emulate and kora partner as the real binaries over loopback sockets:
// answers over UDP and TCP, a stream in pieces and run together, messages
// answered by nothing, the memory loaded, changed and saved, the faults, and
// the partner against the emulator of the same project and of a changed one.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <fstream>
#include <sstream>

#include "emulator_process.h"
#include "project_builder.h"
#include "project_files.h"
#include "run_program.h"

namespace kora {
namespace {

using test::EmulatorProcess;
using test::Hex;
using test::LoopbackPeer;
using test::ProjectBuilder;
using test::ToHex;

// WEIGHT is answered by ACK with its own data; COUNT stores and is not
// answered; TEXT, of a variable length, is answered by ECHO with the first
// two bytes; PING is a Send frame for the send command.
Project Plant(const char* ackHead = "0641") {
  // WEIGHT and ACK share %MB100, and TEXT and ECHO share %MB300, which is how an answer comes to
  // carry the data just received: 0252 0A0B0C0D 03 leaves 0A0B0C0D at %MB100, and ACK sends 0641
  // 0A0B0C0D 03. ackHead is open to the caller so that a second project can differ in that answer
  // alone.
  return ProjectBuilder()
      .group("SCALE")
      .receive("WEIGHT")
      .area("%MB100")
      .immediateResponse("ACK")
      .constHex("0252")
      .array(4)
      .constHex("03")
      .receive("COUNT")
      .area("%MB200")
      .constHex("0253")
      .array(2)
      .receive("TEXT")
      .area("%MB300")
      .immediateResponse("ECHO")
      .constHex("0254")
      .array(kVariableSize)
      .send("ACK", true)
      .area("%MB100")
      .constHex(ackHead)
      .array(4)
      .constHex("03")
      .send("ECHO", true)
      .area("%MB300")
      .constHex("0642")
      .array(2)
      .send("PING")
      .constHex("0599")
      .build();
}

// A missing key or a value that is no string gives "", so a comparison with the expected text
// fails instead of the test breaking off.
std::string Text(const QJsonObject& event, const char* key) {
  return event[key].toString().toStdString();
}

// Gives a test its own folder with the Plant project in it. The emulator is not started here,
// because the tests need it with different arguments.
class EmulateCli : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = test::TempDir();
    project_ = test::WriteProject(dir_, Plant(), "plant.kor");
  }
  std::string File(const std::string& name, const std::string& text) const {
    const std::string path = dir_ + "/" + name;
    // The unnamed stream is closed at the end of this statement, so the text is in the file before
    // a program is given the path.
    std::ofstream(path) << text;
    return path;
  }
  // A file that cannot be opened reads as "".
  static std::string Read(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::string dir_;
  std::string project_;
};

TEST_F(EmulateCli, AnswersOverUdpWithTheStoredData) {
  // Port 0 lets the system pick a free one, so tests can run side by side; ports() tells which it
  // became.
  EmulatorProcess emulator(project_, {"--udp", "127.0.0.1:0"});
  ASSERT_EQ(emulator.ports().size(), 1u) << emulator.err();
  LoopbackPeer partner(emulator.ports()[0], false);
  partner.Send(Hex("0252 0A0B0C0D 03"));
  EXPECT_EQ(ToHex(partner.Receive(7)), "06410A0B0C0D03");

  const auto received = emulator.WaitFor("received");
  ASSERT_TRUE(received);
  EXPECT_EQ(Text(*received, "peer"), "127.0.0.1:" + std::to_string(partner.localPort()));
  EXPECT_EQ(Text(*received, "group"), "SCALE");
  EXPECT_EQ(Text(*received, "frame"), "WEIGHT");
  // The four bytes of the array are stored, without the constant 0252 before them and 03 after
  // them.
  const QJsonObject stored = (*received)["stored"].toArray()[0].toObject();
  EXPECT_EQ(Text(stored, "area"), "%MB100");
  EXPECT_EQ(Text(stored, "bytes"), "0A0B0C0D");
  // Takes the very next event instead of waiting for one by name, so anything reported between the
  // message and its answer fails the test.
  const auto answered = emulator.NextEvent();
  ASSERT_TRUE(answered);
  EXPECT_EQ(Text(*answered, "event"), "answered");
  EXPECT_EQ(Text(*answered, "frame"), "ACK");
  EXPECT_EQ(Text(*answered, "bytes"), "06410A0B0C0D03");
  // The default of -1 makes a missing time fail; with the usual default of 0 it would pass.
  EXPECT_GE((*answered)["micros"].toInt(-1), 0);
  EXPECT_EQ(emulator.Stop(SIGTERM), 0);
}

// The stream as a partner may write it; each message is answered once. The
// marker message after them shows that no answer more was sent.
struct StreamRow {
  const char* name;
  std::vector<std::string> writes;  // one write each; "bytes:HEX" one byte a write
  // The answers in hex, in order and without gaps; the test takes from its length how many bytes
  // to read.
  const char* answers;
};

class EmulateStream : public EmulateCli, public ::testing::WithParamInterface<StreamRow> {};

TEST_P(EmulateStream, AnswersEachMessageOnce) {
  const StreamRow& row = GetParam();
  EmulatorProcess emulator(project_, {"--tcp", "127.0.0.1:0"});
  ASSERT_EQ(emulator.ports().size(), 1u) << emulator.err();
  LoopbackPeer partner(emulator.ports()[0], true);
  ASSERT_TRUE(partner.ok());
  for (const std::string& write : row.writes) {
    if (write.starts_with("bytes:")) {
      // Skips the six characters of "bytes:" and sends what follows one byte at a time.
      for (uint8_t byte : Hex(write.substr(6))) partner.Send({byte});
    } else {
      partner.Send(Hex(write));
    }
  }
  const std::string answers = row.answers;
  // Two hex digits make a byte: the 28 digits of two ACK answers ask for 14 bytes.
  EXPECT_EQ(ToHex(partner.Receive(answers.size() / 2)), answers);
  // Sent after the expected answers were read. A surplus answer would stand in the stream before
  // this one's and be read in its place; the data FFFFFFFF occurs in no row.
  partner.Send(Hex("0252FFFFFFFF03"));
  EXPECT_EQ(ToHex(partner.Receive(7)), "0641FFFFFFFF03");
}

// Literals side by side join into one string, so ThreeInOneWrite is a single write of WEIGHT,
// COUNT and WEIGHT; COUNT has no answer, which leaves two. In the last row TEXT takes C1C2C3 and
// ECHO returns the first two bytes. The test sends nothing more until it has that answer, which
// gives the pause. The row's name becomes part of the test's name, so it must be unique and made
// of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    EmulateCli, EmulateStream,
    ::testing::Values(StreamRow{"OneByteAtATime", {"bytes:02520102030403"}, "06410102030403"},
                      StreamRow{"ThreeInOneWrite",
                                {"02520102030403"
                                 "0253AABB"
                                 "02520506070803"},
                                "06410102030403"
                                "06410506070803"},
                      StreamRow{
                          "GarbageBeforeAMessage", {"FFFF", "02521111111103"}, "06411111111103"},
                      // Its variable length ends at the pause after it.
                      StreamRow{"VariableLengthEndsAtAPause", {"0254C1C2C3"}, "0642C1C2"}),
    [](const auto& info) { return info.param.name; });

TEST_F(EmulateCli, ReportsWhatATcpStreamCannotTake) {
  EmulatorProcess emulator(project_, {"--tcp", "127.0.0.1:0"});
  ASSERT_EQ(emulator.ports().size(), 1u) << emulator.err();
  {
    LoopbackPeer partner(emulator.ports()[0], true);
    // FFEE begins no Receive frame, while 025201 is the first three of WEIGHT's seven bytes. The
    // one can be given up at once, the other may still be completed as long as the connection is
    // open.
    partner.Send(Hex("FFEE 025201"));
    // Waited for inside the block, while the partner is still connected, so this report does not
    // depend on the close.
    const auto passed = emulator.WaitFor("passed-over");
    ASSERT_TRUE(passed);
    EXPECT_EQ(Text(*passed, "bytes"), "FFEE");
  }
  // Closed inside WEIGHT: its first bytes are reported, not taken.
  const auto unfinished = emulator.WaitFor("unfinished");
  ASSERT_TRUE(unfinished);
  EXPECT_EQ(Text(*unfinished, "bytes"), "025201");
  EXPECT_TRUE(emulator.WaitFor("disconnected"));
}

TEST_F(EmulateCli, AnswersNothingToAMessageNoFrameTakes) {
  EmulatorProcess emulator(project_, {"--udp", "127.0.0.1:0"});
  ASSERT_EQ(emulator.ports().size(), 1u) << emulator.err();
  LoopbackPeer partner(emulator.ports()[0], false);
  // The head of WEIGHT and three data bytes where its array takes four. A datagram is a whole
  // message, so unlike on a TCP stream there is no rest to wait for.
  partner.Send(Hex("0252010203"));
  const auto unmatched = emulator.WaitFor("unmatched");
  ASSERT_TRUE(unmatched);
  EXPECT_EQ(Text(*unmatched, "bytes"), "0252010203");
  // The head 0252 fits WEIGHT and no other Receive frame, so that is the one named as closest.
  EXPECT_EQ(Text((*unmatched)["closest"].toObject(), "frame"), "WEIGHT");
  EXPECT_NE(Text(*unmatched, "reason").find("needs 4 bytes"), std::string::npos)
      << Text(*unmatched, "reason");
  // The first datagram back answers the message after it.
  partner.Send(Hex("02520102030403"));
  EXPECT_EQ(ToHex(partner.Receive(7)), "06410102030403");
}

// A partner's UDP socket bound before the emulator starts, so that its port
// can be given to a group.
class BoundPartner {
 public:
  BoundPartner() {
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    // Zeroed, so the port asked for is 0 and the system chooses one.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    // bind leaves the chosen port out of address; getsockname reads it back. If either call fails,
    // port_ stays 0, which the test must check before it uses the port.
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
      port_ = ntohs(address.sin_port);
    }
  }
  ~BoundPartner() { ::close(fd_); }
  uint16_t port() const { return port_; }
  // Returns nothing because ASSERT_EQ needs a void function. A failure ends this function, not the
  // test that called it.
  void SendTo(uint16_t port, const std::vector<uint8_t>& bytes) const {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(port);
    ASSERT_EQ(
        ::sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to),
        static_cast<ssize_t>(bytes.size()));
  }
  // Waits up to five seconds for one datagram. The result is empty on a time-out or an error as
  // well as for an empty datagram, and bytes after the 256th are lost.
  std::vector<uint8_t> Receive() const {
    pollfd ready{fd_, POLLIN, 0};
    std::vector<uint8_t> bytes(256);
    if (::poll(&ready, 1, 5000) != 1) return {};
    const ssize_t got = ::recv(fd_, bytes.data(), bytes.size(), 0);
    // recv gives -1 on an error, which must not reach resize as a huge unsigned size.
    bytes.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return bytes;
  }

 private:
  int fd_ = -1;
  uint16_t port_ = 0;
};

// Two groups whose Receive frames take the same message: traffic on a port
// given to one group is tried against its frames alone, and answered; other
// traffic still meets both and is answered by nothing.
TEST_F(EmulateCli, GroupPortsRouteTrafficToTheirGroup) {
  Project project = Plant();
  // Builds a whole project to take its one group. PRINT has the same layout as WEIGHT, but DONE
  // answers 0699 where ACK answers 0641, so the answer itself tells which group took the message.
  project.groups.push_back(ProjectBuilder()
                               .group("LABEL")
                               .receive("PRINT")
                               .immediateResponse("DONE")
                               .constHex("0252")
                               .array(4)
                               .constHex("03")
                               .send("DONE", true)
                               .constHex("0699")
                               .build()
                               .groups[0]);
  const std::string path = test::WriteProject(dir_, project, "two.kor");
  // Must be bound before the emulator starts, since its port goes into the --group-port argument.
  BoundPartner label;
  ASSERT_NE(label.port(), 0);
  EmulatorProcess emulator(
      path, {"--udp", "127.0.0.1:0", "--group-port", "LABEL=udp:" + std::to_string(label.port())});
  ASSERT_EQ(emulator.ports().size(), 1u) << emulator.err();
  label.SendTo(emulator.ports()[0], Hex("0252 01020304 03"));
  EXPECT_EQ(ToHex(label.Receive()), "0699");
  const auto received = emulator.WaitFor("received");
  ASSERT_TRUE(received);
  EXPECT_EQ(Text(*received, "group"), "LABEL");

  // A socket with another port, given to no group: the same bytes now fit both WEIGHT and PRINT,
  // and neither may answer.
  LoopbackPeer other(emulator.ports()[0], false);
  other.Send(Hex("0252 01020304 03"));
  const auto unmatched = emulator.WaitFor("unmatched");
  ASSERT_TRUE(unmatched);
  EXPECT_NE(Text(*unmatched, "reason").find("several"), std::string::npos)
      << Text(*unmatched, "reason");
  EXPECT_EQ(emulator.Stop(SIGTERM), 0);
}

TEST_F(EmulateCli, MemoryIsLoadedChangedByFramesAndCommandsAndSaved) {
  // Areas with their bytes in hex. No message of this test is a COUNT, so %MB200 has to come out
  // of the saved file as it went in.
  const std::string memory = File("memory.json", R"({"%MB300": "AABB", "%MB200": "0102"})");
  const std::string saved = dir_ + "/saved.json";
  EmulatorProcess emulator(project_,
                           {"--udp", "127.0.0.1:0", "--memory", memory, "--save-memory", saved});
  ASSERT_EQ(emulator.ports().size(), 1u) << emulator.err();
  LoopbackPeer partner(emulator.ports()[0], false);
  // One byte stored at %MB300; the second of the answer is the loaded one.
  partner.Send(Hex("025401"));
  // 01 was stored over AA and BB stayed, and ECHO sends two bytes whatever the length of TEXT was:
  // 0642 01 BB.
  EXPECT_EQ(ToHex(partner.Receive(4)), "064201BB");
  // Fills %MB100 to %MB103. The show after it starts one byte earlier and ends one later, so the
  // zeros at both ends prove that nothing beside the four bytes was written.
  emulator.Command("set %MB100 0A0B0C0D");
  emulator.Command("show %MB99 6");
  EXPECT_EQ(emulator.NextLine(), "%MB99 000A0B0C0D00");
  // Has to come after the partner's first message: over UDP there is no connection, and that
  // message is what tells the emulator where to send.
  emulator.Command("send SCALE ACK");
  // The data is what the set command wrote, as no WEIGHT has come in.
  EXPECT_EQ(ToHex(partner.Receive(7)), "06410A0B0C0D03");
  const auto sent = emulator.WaitFor("sent");
  ASSERT_TRUE(sent);
  EXPECT_EQ(Text(*sent, "frame"), "ACK");
  emulator.Command("send SCALE PING");
  EXPECT_EQ(ToHex(partner.Receive(2)), "0599");
  // The file is read after the emulator has ended, since it is the state at the end that it must
  // hold.
  EXPECT_EQ(emulator.Stop(SIGINT), 0);
  const QJsonObject file = QJsonDocument::fromJson(QByteArray::fromStdString(Read(saved))).object();
  // %MB100 comes from the set command, %MB200 from the loaded file, and %MB300 is the received 01
  // followed by the loaded BB. The order of the keys does not matter in this comparison.
  EXPECT_EQ(file, QJsonObject({{"%MB100", "0A0B0C0D"}, {"%MB200", "0102"}, {"%MB300", "01BB"}}));
}

TEST_F(EmulateCli, QuitEndsItAndABadCommandIsNamed) {
  EmulatorProcess emulator(project_, {"--udp", "127.0.0.1:0"});
  ASSERT_EQ(emulator.ports().size(), 1u) << emulator.err();
  // A bad command must not end the emulator: the quit after it is still obeyed and the exit code
  // is 0.
  emulator.Command("send SCALE NOSUCH");
  emulator.Command("quit");
  EXPECT_FALSE(emulator.NextEvent());  // its output ends
  // Signal 0 delivers nothing, so this is the exit code that quit led to.
  EXPECT_EQ(emulator.Stop(0), 0);
  EXPECT_NE(emulator.err().find("send: the group SCALE has no Send frame NOSUCH"),
            std::string::npos)
      << emulator.err();
}

TEST_F(EmulateCli, DelayFaultHoldsEachAnswer) {
  EmulatorProcess emulator(project_, {"--udp", "127.0.0.1:0", "--fault", "delay:30"});
  ASSERT_EQ(emulator.ports().size(), 1u) << emulator.err();
  LoopbackPeer partner(emulator.ports()[0], false);
  partner.Send(Hex("02520102030403"));
  EXPECT_EQ(ToHex(partner.Receive(7)), "06410102030403");
  const auto answered = emulator.WaitFor("answered");
  ASSERT_TRUE(answered);
  // The fault is given in milliseconds and the event in microseconds: 30 ms are 30000. There is no
  // upper limit, because a busy machine may take longer.
  EXPECT_GE((*answered)["micros"].toInt(), 30000);
}

TEST_F(EmulateCli, DropFaultHoldsBackEverySecondAnswer) {
  // With drop:2 the first and third answers go out and the second is held back. The last data
  // byte, 1, 2 or 3, tells which message an answer belongs to.
  EmulatorProcess emulator(project_, {"--udp", "127.0.0.1:0", "--fault", "drop:2"});
  ASSERT_EQ(emulator.ports().size(), 1u) << emulator.err();
  LoopbackPeer partner(emulator.ports()[0], false);
  partner.Send(Hex("02520000000103"));
  EXPECT_EQ(ToHex(partner.Receive(7)), "06410000000103");
  partner.Send(Hex("02520000000203"));
  // The event shows the answer that would have been sent, so a dropped one can be told from one
  // never made.
  const auto dropped = emulator.WaitFor("dropped");
  ASSERT_TRUE(dropped);
  EXPECT_EQ(Text(*dropped, "bytes"), "06410000000203");
  partner.Send(Hex("02520000000303"));
  // Had the second answer gone out after all, it would be read here in place of the third.
  EXPECT_EQ(ToHex(partner.Receive(7)), "06410000000303");
}

TEST_F(EmulateCli, CorruptFaultChangesAConstByte) {
  EmulatorProcess emulator(project_, {"--udp", "127.0.0.1:0", "--fault", "corrupt"});
  ASSERT_EQ(emulator.ports().size(), 1u) << emulator.err();
  LoopbackPeer partner(emulator.ports()[0], false);
  partner.Send(Hex("02520102030403"));
  // The first byte has all its bits turned, 06 to F9. The data and the length stay as they were,
  // so it is a constant that no longer fits.
  EXPECT_EQ(ToHex(partner.Receive(7)), "F9410102030403");
}

TEST_F(EmulateCli, RefusesWhatItCannotUse) {
  // Good JSON, but an array, so it is refused for its kind and not for its syntax.
  const std::string list = File("list.json", "[1, 2]");
  // Except where the address itself is at fault, as with port 70000 above the highest of 65535, a
  // row that gives --udp has the plain port 0, which is accepted. The refusal then comes from the
  // argument under test.
  struct Row {
    std::vector<std::string> arguments;
    const char* message;
  } rows[] = {
      {{"--udp", "127.0.0.1:70000"}, "--udp '127.0.0.1:70000' is not [ADDR:]PORT"},
      {{}, "nowhere to listen"},
      {{"--udp", "0", "--fault", "slow"}, "--fault must be delay:MS, drop:N or corrupt"},
      {{"--udp", "0", "--memory", list}, "not a JSON object"},
      {{"--udp", "0", "--group", "NONE"}, "the project has no group 'NONE'"},
      {{"--connect", "udp:127.0.0.1:1"}, "is not tcp:HOST:PORT"},
      {{"--udp", "0", "--save-memory", "/nonexistent/saved.json"},
       "--save-memory /nonexistent/saved.json: No such file or directory"},
  };
  for (const Row& row : rows) {
    // The project is a good one, so it cannot be the cause of a refusal.
    std::vector<std::string> arguments = {"emulate", project_};
    arguments.insert(arguments.end(), row.arguments.begin(), row.arguments.end());
    const test::RunResult result = test::RunKora(arguments);
    // 2 stands for arguments that cannot be used; the partner tests below expect 1 where the run
    // took place but an answer was wrong or missing.
    EXPECT_EQ(result.exitCode, 2) << row.message;
    EXPECT_NE(result.err.find(row.message), std::string::npos) << result.err;
  }
}

TEST_F(EmulateCli, ConnectsToThePartnerAsAClient) {
  // The partner listens; the emulator is the one that connects.
  EmulatorProcess listener(project_, {"--tcp", "127.0.0.1:0"});
  ASSERT_EQ(listener.ports().size(), 1u);
  // The emulator that connects listens nowhere, hence the 0 and no look at its ports.
  EmulatorProcess client(project_,
                         {"--connect", "tcp:127.0.0.1:" + std::to_string(listener.ports()[0])}, 0);
  // Both ends must report the connection before the send command, or there might be no one to send
  // to.
  ASSERT_TRUE(client.WaitFor("connected"));
  ASSERT_TRUE(listener.WaitFor("connected"));
  client.Command("send SCALE PING");
  // PING is a Send frame and 0599 begins no Receive frame, so the listener passes it over; that
  // report is the proof that the bytes arrived.
  const auto passed = listener.WaitFor("passed-over");
  ASSERT_TRUE(passed);
  EXPECT_EQ(Text(*passed, "bytes"), "0599");
}

struct PartnerRow {
  const char* name;
  bool tcp;
};

class PartnerAgainstEmulator : public EmulateCli,
                               public ::testing::WithParamInterface<PartnerRow> {};

TEST_P(PartnerAgainstEmulator, SaysEveryFrameIsOkOrNamesTheOneChanged) {
  const char* transport = GetParam().tcp ? "--tcp" : "--udp";
  // Differs from the first project in the second byte of ACK, 51 for 41.
  const std::string changed = test::WriteProject(dir_, Plant("0651"), "changed.kor");
  // The partner works from project_ in both rounds and the emulator alone changes, so the second
  // round is a device that departs from the agreed project.
  for (const std::string& project : {project_, changed}) {
    EmulatorProcess emulator(project, {transport, "127.0.0.1:0", "-q"});
    ASSERT_EQ(emulator.ports().size(), 1u) << emulator.err();
    const test::RunResult result =
        test::RunKora({"partner", project_, transport,
                       "127.0.0.1:" + std::to_string(emulator.ports()[0]), "--count", "4"});
    // One line of output for each Receive frame that has an immediate response, in the project's
    // order: WEIGHT, then TEXT. COUNT has none and must not show up, so reading a third line has
    // to fail.
    std::istringstream lines(result.out);
    std::string weight, text, more;
    std::getline(lines, weight);
    std::getline(lines, text);
    EXPECT_FALSE(std::getline(lines, more)) << result.out;
    // Checked in both rounds: the change to ACK must not spoil the result of ECHO. The times
    // differ from run to run, so the comparison stops before them.
    EXPECT_TRUE(text.starts_with("SCALE / TEXT -> ECHO: ok, 8 answered; answer times min "))
        << text;
    if (project == project_) {
      EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
      EXPECT_TRUE(weight.starts_with("SCALE / WEIGHT -> ACK: ok, 6 answered")) << weight;
    } else {
      // One wrong frame is enough for exit code 1, although TEXT was answered well.
      EXPECT_EQ(result.exitCode, 1) << result.out << result.err;
      EXPECT_TRUE(weight.starts_with("SCALE / WEIGHT -> ACK: wrong answer 0651")) << weight;
      // Offsets count from 0: 06 at offset 0 still fits, and 51 at offset 1 is the first byte that
      // does not.
      EXPECT_NE(weight.find("the byte at offset 1 is 51, the frame has 41"), std::string::npos)
          << weight;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EmulateCli, PartnerAgainstEmulator,
                         ::testing::Values(PartnerRow{"Udp", false}, PartnerRow{"Tcp", true}),
                         [](const auto& info) { return info.param.name; });

TEST_F(EmulateCli, PartnerSaysWhenNoAnswerComes) {
  // Every answer is held back.
  EmulatorProcess emulator(project_, {"--udp", "127.0.0.1:0", "-q", "--fault", "drop:1"});
  ASSERT_EQ(emulator.ports().size(), 1u) << emulator.err();
  // --frame leaves TEXT out, so the list below has one entry, and --timeout keeps the wait for an
  // answer that never comes short.
  const test::RunResult result = test::RunKora({"partner", project_, "--udp",
                                                "127.0.0.1:" + std::to_string(emulator.ports()[0]),
                                                "--frame", "WEIGHT", "--timeout", "100", "--json"});
  // Silence counts as a failed comparison, with the same exit code as a wrong answer.
  EXPECT_EQ(result.exitCode, 1) << result.err;
  const QJsonObject out = QJsonDocument::fromJson(QByteArray::fromStdString(result.out)).object();
  const QJsonArray frames = out["frames"].toArray();
  ASSERT_EQ(frames.size(), 1);
  EXPECT_EQ(Text(frames[0].toObject(), "result"), "no-answer");
  // A missing "ok" is undefined, which does not equal false, so the key has to be there.
  EXPECT_EQ(out["ok"], false);
}

}  // namespace
}  // namespace kora
