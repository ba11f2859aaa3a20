/*
 * Checks both directions of the Telnet codec without a network: what it makes of a server's bytes,
 * and what bytes it produces for the client to send. Server input is a table of cases, each fed
 * run by run to one fresh codec, so a command may begin in one run and end in the next. The codec
 * keeps state between calls: the options already offered decide whether a request gets an answer,
 * and a half-read command waits for its remainder. Two plain tests cover the outgoing encodings
 * and the clearing of that state.
 */
#include "port/telnet_codec.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kora {
namespace {

using namespace telnet;
using Bytes = std::vector<uint8_t>;

struct TakeCase {
  // Becomes the suffix of the test's name, so it must be unique in the table and hold only
  // characters googletest accepts there.
  std::string name;
  bool offered;               // the client's offers went out first
  std::vector<Bytes> chunks;  // what the server sent, in runs as they arrived
  Bytes data;
  Bytes reply;
  // Left empty, it demands that the last run completes no valid baud rate answer.
  std::optional<uint32_t> baudRate;  // of the last run
  bool comPortRefused = false;
  // An offset into that run's decoded data, not into its raw bytes. In PurgeConfirmedBetweenData
  // confirmations come after 2 and after 3 data bytes, and the first one, 2, is expected.
  std::optional<size_t> purgedAt;  // of the last run
};

class TelnetTakeTest : public testing::TestWithParam<TakeCase> {};

TEST_P(TelnetTakeTest, Take) {
  const TakeCase& c = GetParam();
  TelnetCodec codec;
  // Called only for its effect on the codec: an option offered here gets no second WILL or DO when
  // the server agrees to it.
  if (c.offered) codec.Offers();
  Bytes data;
  Bytes reply;
  bool refused = false;
  TelnetCodec::Taken last;
  for (const Bytes& chunk : c.chunks) {
    // Data and replies are joined over the runs, so a case states the totals however the input was
    // cut. The baud rate and purge position are read from the last run alone, so the command that
    // sets them must end there.
    last = codec.Take(chunk);
    data.insert(data.end(), last.data.begin(), last.data.end());
    reply.insert(reply.end(), last.reply.begin(), last.reply.end());
    refused = refused || last.comPortRefused;
  }
  EXPECT_EQ(data, c.data);
  EXPECT_EQ(reply, c.reply);
  EXPECT_EQ(last.baudRate, c.baudRate);
  EXPECT_EQ(refused, c.comPortRefused);
  EXPECT_EQ(last.purgedAt, c.purgedAt);
}

// The baud rate is four bytes, highest first: 00 00 96 00 is 38400. An FF inside it arrives
// doubled, so 00 00 DA FF FF gives 0xDAFF, and the IAC after that pair starts the closing IAC SE,
// here split over two runs.
INSTANTIATE_TEST_SUITE_P(
    Server, TelnetTakeTest,
    testing::Values(
        TakeCase{"PlainData", true, {{0x02, 0x30, 0x03}}, {0x02, 0x30, 0x03}, {}},
        TakeCase{"DoubledIacIsOneDataByte", true, {{1, kIac, kIac, 2}}, {1, 0xFF, 2}, {}},
        TakeCase{"IacCutBetweenRuns", true, {{1, kIac}, {kIac, 2}}, {1, 0xFF, 2}, {}},
        TakeCase{"UnknownCommandSkipped", true, {{kIac, 241, 5}}, {5}, {}},
        // What was offered is not offered again: the sides never echo each other.
        TakeCase{"DoOfferedOptionNotAnswered",
                 true,
                 {{kIac, kDo, kBinary, kIac, kWill, kBinary}},
                 {},
                 {}},
        TakeCase{"DoAnsweredOnceBeforeAnyOffer",
                 false,
                 {{kIac, kDo, kBinary}, {kIac, kDo, kBinary}},
                 {},
                 {kIac, kWill, kBinary}},
        TakeCase{"UnwantedOptionsRefused",
                 true,
                 {{kIac, kDo, 1, kIac, kWill, 1}},
                 {},
                 {kIac, kWont, 1, kIac, kDont, 1}},
        // The client controls the server's port, never the other way round.
        TakeCase{"ServerOfferingComPortRefused",
                 true,
                 {{kIac, kWill, kComPort}},
                 {},
                 {kIac, kDont, kComPort}},
        TakeCase{"DontComPortIsARefusal",
                 true,
                 {{kIac, kDont, kComPort}},
                 {},
                 {kIac, kWont, kComPort},
                 std::nullopt,
                 true},
        TakeCase{"WontWithdrawsWhatWasAsked",
                 true,
                 {{kIac, kWont, kSuppressGoAhead}},
                 {},
                 {kIac, kDont, kSuppressGoAhead}},
        TakeCase{"BaudRateConfirmed",
                 true,
                 {{kIac, kSb, kComPort, 101, 0x00, 0x00, 0x96, 0x00, kIac, kSe}},
                 {},
                 {},
                 38400},
        TakeCase{"BaudRateWithIacInItsValue",
                 true,
                 {{kIac, kSb, kComPort, 101, 0x00, 0x00, 0xDA, kIac, kIac, kIac}, {kSe}},
                 {},
                 {},
                 0x0000DAFF},
        TakeCase{
            "ShortBaudAnswerIgnored", true, {{kIac, kSb, kComPort, 101, 0x96, kIac, kSe}}, {}, {}},
        TakeCase{"PurgeConfirmedBetweenData",
                 true,
                 {{1, 2, kIac, kSb, kComPort, 112, 1, kIac, kSe, 3, kIac, kSb, kComPort, 112, 1,
                   kIac, kSe, 4}},
                 {1, 2, 3, 4},
                 {},
                 std::nullopt,
                 false,
                 2},
        TakeCase{"OtherReportsIgnored",
                 true,
                 {{kIac, kSb, kComPort, 107, 0x30, kIac, kSe, 9}},
                 {9},
                 {}}),
    [](const testing::TestParamInfo<TakeCase>& info) { return info.param.name; });

TEST(TelnetCodecTest, WhatTheClientSends) {
  TelnetCodec codec;
  EXPECT_EQ(codec.Offers(),
            (Bytes{kIac, kWill, kBinary, kIac, kDo, kBinary, kIac, kWill, kSuppressGoAhead, kIac,
                   kDo, kSuppressGoAhead, kIac, kWill, kComPort}));
  EXPECT_EQ(TelnetCodec::ComPortBaudRate(38400),
            (Bytes{kIac, kSb, kComPort, 1, 0x00, 0x00, 0x96, 0x00, kIac, kSe}));
  // The value's own FF byte must go out twice, or the server would read it as the start of a
  // command.
  EXPECT_EQ(TelnetCodec::ComPortBaudRate(0x01FF0000),
            (Bytes{kIac, kSb, kComPort, 1, 0x01, 0xFF, 0xFF, 0x00, 0x00, kIac, kSe}));
  EXPECT_EQ(TelnetCodec::ComPort(kSetControl, {kDtrOff}),
            (Bytes{kIac, kSb, kComPort, 5, 9, kIac, kSe}));
  const Bytes data{0x02, 0xFF, 0x03, 0xFF};
  EXPECT_EQ(TelnetCodec::Escape(data), (Bytes{0x02, 0xFF, 0xFF, 0x03, 0xFF, 0xFF}));
}

// A new connection starts from nothing: no offers remembered, no command half read.
TEST(TelnetCodecTest, ResetForgetsTheLastConnection) {
  TelnetCodec codec;
  codec.Offers();
  // Leaves a subnegotiation open. Were it still open after the reset, the 7 below would be
  // swallowed as part of it, and were the offers remembered, DO BINARY would get no reply.
  codec.Take(Bytes{kIac, kSb, kComPort});
  codec.Reset();
  const TelnetCodec::Taken taken = codec.Take(Bytes{7, kIac, kDo, kBinary});
  EXPECT_EQ(taken.data, Bytes{7});
  EXPECT_EQ(taken.reply, (Bytes{kIac, kWill, kBinary}));
}

}  // namespace
}  // namespace kora
