// The partner's side without sockets: the messages built from a Receive frame
// and the check of an answer against the named Send frame and the data sent.
#include "workbench/partner_check.h"

#include <gtest/gtest.h>

#include "project_builder.h"

namespace kora {
namespace {

using test::Hex;
using test::ProjectBuilder;
using test::ToHex;

// R1 and its answer S1 share %MB10; R2's answer S2 reads another area; RV
// has a variable length; R3 names nothing and is no case.
Project Fixture() {
  return ProjectBuilder()
      .group("G1")
      .receive("R1")
      .area("%MB10")
      .immediateResponse("S1")
      .constHex("01")
      .array(2)
      .skip(1)
      .receive("R2")
      .area("%MB10")
      .immediateResponse("S2")
      .constHex("02")
      .array(2)
      .receive("RV")
      .area("%MB50")
      .immediateResponse("GONE")
      .constHex("05")
      .array(kVariableSize)
      .receive("R3")
      .constHex("03")
      .send("S1", true)
      .area("%mb10")
      .constHex("81")
      .array(3)
      .send("S2", true)
      .area("%MB90")
      .constHex("82")
      .array(2)
      .build();
}

TEST(PartnerCases, TheReceiveFramesThatNameAnAnswer) {
  const Project project = Fixture();
  const std::vector<PartnerCase> cases = PartnerCases(project, std::nullopt, std::nullopt);
  ASSERT_EQ(cases.size(), 3u);
  EXPECT_EQ(cases[0].receive.frameName, "R1");
  EXPECT_EQ(cases[0].send->frameName, "S1");
  EXPECT_EQ(cases[2].response, "GONE");
  EXPECT_FALSE(cases[2].send);
  EXPECT_EQ(PartnerCases(project, std::nullopt, std::string("R2")).size(), 1u);
  EXPECT_TRUE(PartnerCases(project, std::string("G9"), std::nullopt).empty());
}

TEST(PartnerMessages, RandomZerosOnesAndForAVariableLengthTheShortestAndALongOne) {
  const Project project = Fixture();
  const std::vector<PartnerCase> cases = PartnerCases(project, std::nullopt, std::nullopt);
  std::mt19937_64 random(7);
  const std::vector<PartnerMessage> fixed = PartnerMessages(cases[0].receive, 2, random);
  ASSERT_EQ(fixed.size(), 4u);
  EXPECT_EQ(ToHex(fixed[2].bytes), "01000000");
  EXPECT_EQ(ToHex(fixed[3].bytes), "01FFFFFF");
  for (const PartnerMessage& message : fixed) EXPECT_EQ(message.bytes.size(), 4u);
  const std::vector<PartnerMessage> variable = PartnerMessages(cases[2].receive, 0, random);
  ASSERT_EQ(variable.size(), 4u);
  EXPECT_EQ(variable[2].kind, "shortest");
  EXPECT_EQ(variable[2].bytes.size(), 2u);
  EXPECT_EQ(variable[3].bytes.size(), 1 + kLongVariableBytes);
  // The same seed gives the same messages.
  std::mt19937_64 again(7);
  EXPECT_EQ(PartnerMessages(cases[0].receive, 2, again)[0].bytes, fixed[0].bytes);
}

struct CheckRow {
  const char* name;
  int item;  // into the cases
  const char* message;
  const char* answer;
  bool ok;
  size_t offset;
  const char* text;  // a part of the reason, or ""
};

class CheckTable : public ::testing::TestWithParam<CheckRow> {};

TEST_P(CheckTable, TellsAWrongAnswerByItsFirstByte) {
  const CheckRow& row = GetParam();
  const Project project = Fixture();
  const std::vector<PartnerCase> cases = PartnerCases(project, std::nullopt, std::nullopt);
  const PartnerCase& item = cases[static_cast<size_t>(row.item)];
  const AnswerCheck check =
      CheckAnswer(item.receive, *item.send, Hex(row.message), Hex(row.answer));
  EXPECT_EQ(check.ok, row.ok) << check.text;
  if (!row.ok) {
    EXPECT_EQ(check.offset, row.offset);
    EXPECT_NE(check.text.find(row.text), std::string::npos) << check.text;
  }
}

INSTANTIATE_TEST_SUITE_P(
    PartnerCheck, CheckTable,
    ::testing::Values(
        // The third ARRAY byte of S1 was not stored by R1: anything goes.
        CheckRow{"DataCameBack", 0, "01AABBCC", "81AABB77", true, 0, ""},
        CheckRow{"DataDidNotComeBack", 0, "01AABBCC", "81AA0077", false, 2,
                 "the data did not come back: the byte at offset 2 is 00, the message stored BB"},
        CheckRow{"ConstDiffers", 0, "01AABBCC", "82AABB77", false, 0,
                 "the answer is not S1: segment 1 CONST: the byte at offset 0 is 82"},
        CheckRow{"TooShort", 0, "01AABBCC", "81AA", false, 1, "needs 3 bytes"},
        CheckRow{"TooLong", 0, "01AABBCC", "81AABB7700", false, 4, "1 byte left over"},
        // S2 reads another area than R2 fills: its data is not compared.
        CheckRow{"AnotherAreaIsNotCompared", 1, "02AABB", "820000", true, 0, ""}),
    [](const auto& info) { return info.param.name; });

TEST(SummariseTimes, MedianAndP99OfTheSorted) {
  std::vector<int64_t> micros;
  for (int64_t i = 200; i >= 1; --i) micros.push_back(i);
  const AnswerTimes times = SummariseTimes(micros);
  EXPECT_EQ(times.min, 1);
  EXPECT_EQ(times.median, 101);
  EXPECT_EQ(times.p99, 199);
  EXPECT_EQ(times.max, 200);
}

}  // namespace
}  // namespace kora
