// Messages typed or pasted as text: HEX as logs and dumps print it, the
// ASCII notation, and text shown back in that notation.
#include "workbench/message_text.h"

#include <gtest/gtest.h>

#include "project_builder.h"

namespace kora {
namespace {

using test::Hex;

TEST(MessageText, TakesHexAsLogsAndDumpsPrintIt) {
  struct Case {
    const char* name;
    const char* text;
    const char* hex;  // the bytes, or "" for an error
    // Defaults to empty so that rows with valid bytes can leave it out.
    const char* error = "";
  } cases[] = {
      {"pairs", "02 41\t42 03", "02414203"},
      {"run together", "02414203", "02414203"},
      {"colons", "02:41:42:03", "02414203"},
      {"tshark -x",
       "0000  02 41 42 43 44 45 46 47 48 49 4a 4b 4c 4d 4e 4f   .ABCDEFGHIJKLMNO\n"
       "0010  0d 0a                                             ..\n",
       "02414243444546474849 4A4B4C4D4E4F 0D0A"},
      {"hexdump -C",
       "00000000  02 41 42 43 44 45 46 47  48 49 4a 4b 4c 4d 4e 4f  |.ABCDEFGHIJKLMNO|\n"
       "00000010  0d 0a                                             |..|\n"
       "00000012\n",
       "02414243444546474849 4A4B4C4D4E4F 0D0A"},
      {"xxd",
       "00000000: 0241 4243 4445 4647 4849 4a4b 4c4d 4e4f  .ABCDEFGHIJKLMNO\n"
       "00000010: 0d0a                                     ..\n",
       "02414243444546474849 4A4B4C4D4E4F 0D0A"},
      {"four bytes that look like an offset", "00000012", "00000012"},
      {"CRLF pasted", "0D 0A\r\n", "0D0A"},
      {"ASCII notation in HEX", "[STX]41", "", "[STX] is the ASCII notation, not HEX"},
      {"odd", "024", "", "an odd number of HEX digits"},
      {"not hex", "0G", "", "not HEX pairs"},
      {"nothing", " \n", "", "no HEX pairs"},
  };
  // In the dump rows neither the offsets nor the text column may reach the bytes, although ABCDEF
  // in the text would pass for HEX. The hexdump row ends in a bare offset, 00000012, which adds
  // nothing there; the same digits alone are four bytes of data.
  for (const Case& c : cases) {
    std::string error;
    const std::optional<std::vector<uint8_t>> bytes =
        ParseMessageText(c.text, MessageNotation::Hex, error);
    // Tests the first character: an empty string marks a row that must fail.
    if (*c.hex) {
      ASSERT_TRUE(bytes.has_value()) << c.name << ": " << error;
      EXPECT_EQ(*bytes, Hex(c.hex)) << c.name;
    } else {
      EXPECT_FALSE(bytes.has_value()) << c.name;
      // The whole text is compared, so rewording a message in the parser means changing its row
      // here.
      EXPECT_EQ(error, c.error) << c.name;
    }
  }
}

TEST(MessageText, ShowsTextInTheAsciiNotation) {
  struct Case {
    const char* hex;
    // No value means the bytes are not shown as text. In the first row 3 control bytes among 20
    // still pass, and the blank inside stays a blank. In the second, 5B becomes [[] and 5D becomes
    // []], so that brackets in the data cannot be taken for a name.
    std::optional<std::string> text;
  } cases[] = {
      {"0253542C47532C2B303031322E3334206B670D0A", "[STX]ST,GS,+0012.34 kg[CR][LF]"},
      {"20415B5D20", "[SP]A[[][]][SP]"},  // blanks at the ends and brackets are named
      {"02030405", std::nullopt},         // mostly control bytes
      {"41FF", std::nullopt},             // not seven-bit
      {"", std::nullopt},
  };
  // An empty message must give no value, which is not equal to an empty string.
  for (const Case& c : cases) EXPECT_EQ(ReadableText(Hex(c.hex)), c.text) << c.hex;
}

}  // namespace
}  // namespace kora
