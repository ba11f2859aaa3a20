/*
 * Tests how the basic parameters are read from text, checked, and written into a project. The
 * table tests put the case's name into the failure output, so a failing row can be found. The form
 * tests open a form from a project, change some fields and then check or apply it, so an untouched
 * field holds what the project gave.
 */
#include "app/basic_parameters.h"

#include <gtest/gtest.h>

#include "project_builder.h"

namespace kora {
namespace {

// A part may have leading blanks or a plus sign, and an empty part counts as 0, but there must be
// four parts and nothing after a number. So "1.2.3." passes, its last dot opening an empty fourth
// part, while "192.168.0" has only three. 4294967552 is 2^32 + 256, whose low byte is 0: a parser
// that cut it to a byte would wrongly take it.
TEST(BasicParametersTest, DottedQuad) {
  struct Case {
    const char* name;
    const char* text;
    bool valid;
    Address bytes;
  } cases[] = {
      {"four parts", "192.168.0.1", true, {192, 168, 0, 1}},
      {"three parts", "192.168.0", false, {}},
      {"five parts", "192.168.0.1.5", false, {}},
      {"part above 255", "192.168.0.256", false, {}},
      {"letter after the number", "192.168.0.1x", false, {}},
      {"trailing blank", "192.168.0.1 ", false, {}},
      {"blank before a number", "192.168. 0.1", true, {192, 168, 0, 1}},
      {"plus sign", "+1.2.3.4", true, {1, 2, 3, 4}},
      {"empty part counts as 0", "10..0.1", true, {10, 0, 0, 1}},
      {"empty last part", "1.2.3.", true, {1, 2, 3, 0}},
      {"blank part", "1. .3.4", false, {}},
      {"negative part", "1.-2.3.4", false, {}},
      {"huge part does not wrap", "1.4294967552.3.4", false, {}},
      {"empty text", "", false, {}},
  };
  for (const auto& c : cases) {
    // Filled with 9s, which no row expects, so that a part expected as 0 must really have been
    // written.
    Address bytes{9, 9, 9, 9};
    EXPECT_EQ(ParseDottedQuad(c.text, bytes), c.valid) << c.name;
    // After a refusal the content of bytes is left open.
    if (c.valid) {
      EXPECT_EQ(bytes, c.bytes) << c.name;
    }
  }
}

TEST(BasicParametersTest, WarningForALikelySlipInTheAddresses) {
  const std::string notContiguous = "Warning: the subnet mask is not contiguous.";
  const std::string outside = "Warning: the gateway is outside the module's subnet.";
  struct Case {
    const char* name;
    const char* ip;
    const char* mask;
    const char* gateway;
    std::string warning;
  } const cases[] = {
      {"gateway in the subnet", "192.168.0.10", "255.255.255.0", "192.168.0.1", ""},
      {"no gateway", "192.168.0.10", "255.255.255.0", "0.0.0.0", ""},
      {"gateway outside", "192.168.0.10", "255.255.255.0", "192.168.1.1", outside},
      {"a wider mask takes it in", "192.168.0.10", "255.255.0.0", "192.168.1.1", ""},
      {"holes in the mask", "192.168.0.10", "255.0.255.0", "192.168.0.1", notContiguous},
      {"a mask of all ones", "10.0.0.1", "255.255.255.255", "10.0.0.1", ""},
      {"a mask of no ones", "10.0.0.1", "0.0.0.0", "172.16.0.1", ""},
      {"mask still being typed", "10.0.0.1", "255.255.", "172.16.0.1", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParameterWarning(c.ip, c.mask, c.gateway), c.warning) << c.name;
  }
}

// Stricter than an address part: leading blanks pass, but a plus sign or an empty text is refused.
// 65535 is the largest value taken, and an empty optional stands for a refusal, so 0 needs no
// special meaning.
TEST(BasicParametersTest, DialogUnsigned) {
  struct Case {
    const char* name;
    const char* text;
    std::optional<unsigned> value;
  } cases[] = {
      {"number", "63", 63u},        {"leading blanks", "  7", 7u},
      {"largest", "65535", 65535u}, {"too large", "65536", std::nullopt},
      {"sign", "-1", std::nullopt}, {"plus sign", "+1", std::nullopt},
      {"empty", "", std::nullopt},  {"letters after", "12a", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadDialogUnsigned(c.text), c.value) << c.name;
}

// A form holding the default parameters, with one field changed.
ParameterForm FormWith(const Project& project, ParameterField field, const std::string& text) {
  // The other fields hold defaults that pass the check, so a refusal in a test can come only from
  // the changed field.
  ParameterForm form = OpenParameterForm(project);
  form.text(field) = text;
  return form;
}

// Most ranges are tried at an edge and one step past it, such as 63 and 64 for the station number
// or 320 and 321 for the connection wait. The messages are compared letter by letter, so any
// change of wording fails here.
TEST(BasicParametersTest, ChecksAndMessages) {
  const Project project;
  using F = ParameterField;
  struct Case {
    const char* name;
    F field;
    const char* text;
    const char* message;  // nullptr: accepted
  } cases[] = {
      {"ip address", F::IpAddress, "1.2.3", "Editig Error : IP Address is invalid!"},
      {"subnet mask", F::SubnetMask, "x", "Editig Error : Subnet mask is invalid!"},
      {"gateway", F::Gateway, "1.2.3.4.5", "Editig Error : Gateway is invalid!"},
      {"hs station 63", F::HsStationNo, "63", nullptr},
      {"hs station 64", F::HsStationNo, "64",
       "Editig Error : High Speed Station Number must be an integer between 0 and 63."},
      {"retry limit 7", F::RetryLimit, "7", nullptr},
      {"retry limit 8", F::RetryLimit, "8",
       "Editing Error : Retry Limit must be an integer between 0 and 7."},
      {"connection wait 0", F::ConnectionWaitTimeout, "0",
       "Editing Error : Connection Waiting Time-Out must be an integer between 1 and 320."},
      {"connection wait 320", F::ConnectionWaitTimeout, "320", nullptr},
      {"connection wait 321", F::ConnectionWaitTimeout, "321",
       "Editing Error : Connection Waiting Time-Out must be an integer between 1 and 320."},
      {"disconnection wait empty", F::DisconnectionWaitTimeout, "",
       "Editing Error : Disconnection Waiting Time-Out must be an integer between 1 and 320."},
      {"rx wait 0", F::RxWaitTimeout, "0", nullptr},
      {"rx wait -1", F::RxWaitTimeout, "-1",
       "Editing Error : Rx Waiting Time-Out must be an integer between 0 and 320."},
      {"ttl 0", F::Ttl, "0", "Editing Error : TTL must be an integer between 1 and 255."},
      {"ttl 256", F::Ttl, "256", "Editing Error : TTL must be an integer between 1 and 255."},
      {"connection no 16", F::ConnectionNo, "16", nullptr},
      {"connection no 17", F::ConnectionNo, "17",
       "Editing Error : Connection number must be an integer between 0 and 16."},
  };
  for (const auto& c : cases) {
    const ParameterCheck check = CheckParameterForm(project, FormWith(project, c.field, c.text));
    // A row without a message expects acceptance; the message is printed on failure to show which
    // check refused it.
    if (c.message == nullptr) {
      EXPECT_TRUE(check.parameters.has_value()) << c.name << ": " << check.message;
    } else {
      EXPECT_FALSE(check.parameters.has_value()) << c.name;
      EXPECT_EQ(check.message, c.message) << c.name;
      // The field must be right as well as the text, since a caller can learn from it where the
      // fault lies.
      EXPECT_EQ(check.field, c.field) << c.name;
    }
  }
}

// Both fields are bad, as a TTL of 0 is below 1. Only the address is reported, which fixes the
// order of the checks.
TEST(BasicParametersTest, FirstFailingFieldWins) {
  const Project project;
  ParameterForm form = FormWith(project, ParameterField::IpAddress, "bad");
  form.text(ParameterField::Ttl) = "0";
  const ParameterCheck check = CheckParameterForm(project, form);
  EXPECT_EQ(check.field, ParameterField::IpAddress);
  EXPECT_EQ(check.message, "Editig Error : IP Address is invalid!");
}

// Uses values at the edges of their ranges, such as 7, 320, 1, 0 and 255, so each must pass the
// check and be stored unaltered.
TEST(BasicParametersTest, StoresTheFieldsAndMarksModified) {
  Project project;
  ParameterForm form = OpenParameterForm(project);
  form.text(ParameterField::IpAddress) = "192.168.100.2001";  // read as its first 15 characters
  form.text(ParameterField::SubnetMask) = "10..0.1";
  form.text(ParameterField::Gateway) = "192.168.0.254";
  form.text(ParameterField::HsStationNo) = "63";
  form.text(ParameterField::RetryLimit) = "7";
  form.text(ParameterField::ConnectionWaitTimeout) = "320";
  form.text(ParameterField::DisconnectionWaitTimeout) = "1";
  form.text(ParameterField::RxWaitTimeout) = "0";
  form.text(ParameterField::Ttl) = "255";
  form.text(ParameterField::ConnectionNo) = "16";
  // The form holds the entry's index, while the project stores a code: entry 1 becomes
  // kKoraMedia10BT.
  form.mediaIndex = 1;
  // Stops the test on a refusal, since the values below would then say nothing about storing.
  ASSERT_TRUE(ApplyParameterForm(project, form).parameters);
  const BasicParameters& p = project.parameters;
  // The text has 16 characters. Its last part, 2001, would be above 255, but without the last
  // character it is 200.
  EXPECT_EQ(p.ipAddress, (Address{192, 168, 100, 200}));
  EXPECT_EQ(p.subnetMask, (Address{10, 0, 0, 1}));
  EXPECT_EQ(p.gateway, (Address{192, 168, 0, 254}));
  EXPECT_EQ(p.hsStationNo, 63);
  EXPECT_EQ(p.retryLimit, 7);
  EXPECT_EQ(p.connectionWaitTimeout, 320);
  EXPECT_EQ(p.disconnectionWaitTimeout, 1);
  EXPECT_EQ(p.rxWaitTimeout, 0);
  EXPECT_EQ(p.ttl, 255);
  EXPECT_EQ(p.connectionNo, 16);
  EXPECT_EQ(p.media, kKoraMedia10BT);
  EXPECT_TRUE(project.modified);
}

// Opening and applying without an edit must give back equal parameters, so no field may lose
// anything on its way through text. modified is set by the act of applying, not by a difference.
TEST(BasicParametersTest, UnchangedOkStillMarksModified) {
  Project project;
  const BasicParameters before = project.parameters;
  ASSERT_TRUE(ApplyParameterForm(project, OpenParameterForm(project)).parameters);
  EXPECT_EQ(project.parameters, before);
  EXPECT_TRUE(project.modified);
}

TEST(BasicParametersTest, RefusalChangesNothing) {
  Project project;
  const BasicParameters before = project.parameters;
  ParameterForm form = OpenParameterForm(project);
  form.text(ParameterField::IpAddress) = "1.2.3.4";
  form.text(ParameterField::ConnectionNo) = "17";
  EXPECT_FALSE(ApplyParameterForm(project, form).parameters);
  EXPECT_EQ(project.parameters, before);
  EXPECT_FALSE(project.modified);
}

TEST(BasicParametersTest, OpeningTexts) {
  Project project;
  project.parameters.ipAddress = {192, 168, 0, 200};
  // Far above the 7 that the check accepts. Opening shows the stored value as it is and neither
  // clamps nor refuses it; only applying the form would.
  project.parameters.retryLimit = 65535;
  const ParameterForm form = OpenParameterForm(project);
  EXPECT_EQ(form.text(ParameterField::IpAddress), "192.168.0.200");
  // The mask and the TTL are not set in this test, so these texts are the defaults of a new
  // project.
  EXPECT_EQ(form.text(ParameterField::SubnetMask), "255.255.255.0");
  EXPECT_EQ(form.text(ParameterField::RetryLimit), "65535");
  EXPECT_EQ(form.text(ParameterField::Ttl), "50");
}

// For Kora the entries stand for codes: index 0 is 0x00 and index 1 is 0x80, and another code such
// as 0x05 is shown as index 1 and becomes 0x80 when applied. For Korax the index is itself the
// stored value, so 0x80 has no entry and shows as -1. Applying with -1 keeps the stored code for
// both link types.
TEST(BasicParametersTest, MediaByLinkType) {
  struct Case {
    const char* name;
    LinkType linkType;
    uint16_t stored;
    int shownIndex;
    int chosenIndex;
    uint16_t storedAfter;
  } cases[] = {
      {"kora 10B-T", LinkType::Kora, 0x80, 1, 0, 0x00},
      {"kora other code shows 10B-T", LinkType::Kora, 0x05, 1, 1, 0x80},
      {"kora 10B-2/5", LinkType::Kora, 0x00, 0, 1, 0x80},
      {"korax position", LinkType::Korax, 4, 4, 6, 6},
      {"korax code of kora has no entry", LinkType::Korax, 0x80, -1, 2, 2},
      {"no entry selected keeps the kora code", LinkType::Kora, 0x80, 1, -1, 0x80},
      {"no entry selected keeps the korax code", LinkType::Korax, 0x80, -1, -1, 0x80},
  };
  for (const auto& c : cases) {
    Project project;
    // Must be set before the form is opened, because the entries and the shown index depend on it.
    project.linkType = c.linkType;
    project.parameters.media = c.stored;
    ParameterForm form = OpenParameterForm(project);
    EXPECT_EQ(form.mediaEntries, MediaNames(c.linkType)) << c.name;
    EXPECT_EQ(form.mediaIndex, c.shownIndex) << c.name;
    // Stands for the user's choice; the index checked above is what the form showed on opening.
    form.mediaIndex = c.chosenIndex;
    ASSERT_TRUE(ApplyParameterForm(project, form).parameters) << c.name;
    EXPECT_EQ(project.parameters.media, c.storedAfter) << c.name;
  }
}

}  // namespace
}  // namespace kora
