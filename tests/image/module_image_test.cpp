/*
 * Builds parameter and frame blocks from small projects and compares them with expected bytes,
 * offsets, sizes and messages for both link types, KORA with little-endian words and KORAX with
 * big-endian ones. Projects come from ProjectBuilder and go through BuildParaBlock,
 * BuildFrameBlock or BuildImages; some of the blocks then go back through the loaders. Building
 * also writes derived fields such as frameOffsets into the project, so some tests build first and
 * inspect the project afterwards. A damaged block given to a loader must produce one message and
 * leave the project as it was.
 */
#include "image/module_image.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "image/byte_order.h"
#include "project_builder.h"

namespace kora {
namespace {

using test::Hex;
using test::ProjectBuilder;
using test::ToHex;

// The project is a non-const reference because building fills in fields such as frameOffsets,
// segmentCount and dataSize, which tests read after the call. A refused build records a test
// failure and yields an empty block, so an empty optional is not dereferenced here.
Block FrameOf(Project& project, ImageTarget target = ImageTarget::File,
              FrameArea area = FrameArea::Primary) {
  auto block = BuildFrameBlock(project, target, area);
  EXPECT_TRUE(block.has_value());
  return block.value_or(Block{});
}

// Lets a temporary such as G1R1() be passed. The named parameter is an lvalue inside the body, so
// the call goes to the overload above instead of recursing; the derived fields are lost with the
// temporary.
Block FrameOf(Project&& project, ImageTarget target = ImageTarget::File,
              FrameArea area = FrameArea::Primary) {
  return FrameOf(project, target, area);
}

// Gives the bytes as hex text, so a mismatch prints readably. The default count is cut down to the
// end of the block. from must not exceed block.size(), because the unsigned subtraction would wrap
// around.
std::string Slice(const Block& block, size_t from, size_t count = std::string::npos) {
  count = std::min(count, block.size() - from);
  return ToHex(Block(block.begin() + static_cast<std::ptrdiff_t>(from),
                     block.begin() + static_cast<std::ptrdiff_t>(from + count)));
}

// One group, one frame and one segment, so the block holds one record of each kind and every
// offset in it can be worked out by hand.
Project G1R1(LinkType linkType = LinkType::Kora) {
  return ProjectBuilder().linkType(linkType).group("G1").receive("R1").constHex("0102").build();
}

TEST(ModuleImageTest, ParaBlockGoldenBytes) {
  Project kora;
  EXPECT_EQ(Slice(BuildParaBlock(kora), 30),
            ToHex(Hex("FF FF 97 00 40 00 00 00 00 00 00 00 FF FF FF 00 32 00 02 00 14 00 0A 00 "
                      "05 00 03 00 00 00 00 00 00 00")));
  Project korax;
  korax.linkType = LinkType::Korax;
  const Block block = BuildParaBlock(korax);
  // KORAX swaps the 16-bit words but leaves the address bytes in order, so FF FF FF 00 reads the
  // same here. Swapping does not change a byte sum, hence the same checksum 0x97, now in the
  // second byte of its word.
  EXPECT_EQ(Slice(block, 30),
            ToHex(Hex("FF FF 00 97 00 40 00 00 00 00 00 00 FF FF FF 00 00 32 00 02 00 14 00 0A "
                      "00 05 00 03 00 00 00 00 00 00")));
  // Reading the name as a C string relies on a zero byte after its 17 characters, before the
  // version bytes at 20.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.data())), "NOVA KORA PARA 32");
  // The version is two single bytes, 1 and 10, not a word, so it is not swapped for KORAX.
  EXPECT_EQ(Slice(block, 20, 10), "010A0000000000000000");
}

TEST(ModuleImageTest, EmptyFrameBlocks) {
  const Block kora = FrameOf(Project{});
  // With no records the block is its header alone: 38 bytes, then a table of 20 group offsets of 4
  // bytes each, 38 + 80 = 118.
  ASSERT_EQ(kora.size(), 118u);
  // From byte 34 on, the length word 0x0076 is the only nonzero content, so the checksum equals
  // the length.
  EXPECT_EQ(Slice(kora, 32, 2), "7600");
  EXPECT_EQ(Slice(kora, 0, 16), ToHex(Block{'N', 'O', 'V', 'A', ' ', 'K', 'O', 'R', 'A', ' ', 'F',
                                            'R', 'A', 'M', 'E', 0}));
  EXPECT_EQ(Slice(kora, 20, 16), "010A0200000000000000FFFF76007600");
  Project koraxProject;
  koraxProject.linkType = LinkType::Korax;
  const Block korax = FrameOf(koraxProject);
  // The KORAX table starts two bytes later, at 40, so the empty block has 40 + 80 = 120 bytes.
  ASSERT_EQ(korax.size(), 120u);
  EXPECT_EQ(Slice(korax, 20, 20), "010A0002000000000000FFFF0078007800000000");
}

// Records lie children first: the 40-byte segment at 118, the 100-byte frame at 158 and the
// 102-byte group at 258, ending at 360. KORAX starts at 120 and its group record has 104 bytes,
// ending at 364. A module target adds a base address to the stored offsets but does not move the
// records.
TEST(ModuleImageTest, OneGroupOneFrameOneSegment) {
  struct Case {
    const char* name;
    LinkType linkType;
    ImageTarget target;
    FrameArea area;
    size_t size;
    uint32_t segment, frame, group;
    uint8_t checksum;
  } cases[] = {
      {"KORA file", LinkType::Kora, ImageTarget::File, FrameArea::Primary, 360, 118, 158, 258,
       0x8A},
      {"KORA module primary", LinkType::Kora, ImageTarget::Module, FrameArea::Primary, 360,
       0x80000076, 0x8000009E, 0x80000102, 0x0A},
      {"KORAX file", LinkType::Korax, ImageTarget::File, FrameArea::Primary, 364, 120, 160, 260,
       0x94},
  };
  for (const auto& c : cases) {
    const Block block = FrameOf(G1R1(c.linkType), c.target, c.area);
    // The byte order and both layout shifts follow from the link type: the group table and the
    // frame offsets within a group record each start two bytes later in KORAX.
    const bool be = c.linkType == LinkType::Korax;
    const size_t table = be ? 40 : 38;
    const size_t groupOffsets = be ? 24 : 22;
    ASSERT_EQ(block.size(), c.size) << c.name;
    // Moving from file to module adds 0x80 to three stored offsets, 0x180 in all, which turns the
    // checksum 0x8A into 0x0A. Reading the whole word also proves that its high byte is zero.
    EXPECT_EQ(Get16(&block[32], be), c.checksum) << c.name;
    EXPECT_EQ(Get16(&block[34], be), c.size) << c.name;
    EXPECT_EQ(Get16(&block[table - 2], be), 1) << c.name;
    EXPECT_EQ(Get32(&block[table], be), c.group) << c.name;
    // The low 16 bits are the position inside the block; masking removes the module base, so
    // 0x80000102 becomes 258.
    const size_t g = c.group & 0xFFFF, f = c.frame & 0xFFFF, s = c.segment & 0xFFFF;
    EXPECT_EQ(Get32(&block[g + groupOffsets], be), c.frame) << c.name;
    EXPECT_EQ(Get16(&block[g + 18], be), 1) << c.name;  // asciiConversion none
    EXPECT_EQ(Get16(&block[g + 20], be), 1) << c.name;  // frameCount
    EXPECT_EQ(Get32(&block[f + 68], be), c.segment) << c.name;
    EXPECT_EQ(Get16(&block[f + 0], be), 2) << c.name;   // Receive
    EXPECT_EQ(Get16(&block[f + 4], be), 1) << c.name;   // segmentCount
    EXPECT_EQ(Get16(&block[f + 42], be), 2) << c.name;  // dataSize
    // The name field is 18 bytes wide: 52 31 for "R1", then 16 zero bytes.
    EXPECT_EQ(Slice(block, f + 6, 18), "5231" + std::string(32, '0')) << c.name;
    // The four header words of the segment change byte order with the link type, while the
    // constant data 01 02 keeps its order.
    EXPECT_EQ(Slice(block, s, 10), be ? "0001000000010002"
                                        "0102"
                                      : "0100000001000200"
                                        "0102")
        << c.name;
  }
  // Only the frame area word and the offsets tell the alternate area apart.
  const Block alternate = FrameOf(G1R1(), ImageTarget::Module, FrameArea::Alternate);
  // Byte 22 holds the frame area word, 1 here, while the empty file blocks above have 2. It lies
  // before byte 34, so the checksum does not cover it.
  EXPECT_EQ(Get16(&alternate[22], false), 1);
  EXPECT_EQ(Get32(&alternate[38], false), 0x90000102u);
  Project korax = G1R1(LinkType::Korax);
  const Block koraxModule = FrameOf(korax, ImageTarget::Module, FrameArea::Alternate);
  // 0x0104 is the KORAX group position 260. The base differs from the KORA one: the upper half is
  // 0x0009 here, not 0x9000.
  EXPECT_EQ(Get32(&koraxModule[40], true), 0x00090104u);
}

TEST(ModuleImageTest, DerivedFieldsAndImmediateResponseOffsets) {
  Project project = ProjectBuilder()
                        .group("G1")
                        .receive("R0")
                        .immediateResponse("S")
                        .constHex("01020304")
                        .array(0xFFFF)
                        .receive("R1")
                        .immediateResponse("Nobody")
                        .array(3)
                        .receive("R2")
                        .immediateResponse("Other")
                        .skip(4)
                        .send("S", true)
                        .constHex("AA")
                        .group("G2")
                        .send("Other", true)
                        .constHex("BB")
                        .build();
  // The build must come before the checks below, since it computes the fields they read from the
  // project.
  const Block block = FrameOf(project);
  const Frame& r0 = *project.groups[0].frames[0];
  EXPECT_EQ(r0.segmentCount, 2);
  // The array size 0xFFFF makes the total 0xFFFF as well. Adding the 4 constant bytes in 16 bits
  // would instead wrap to 3.
  EXPECT_EQ(r0.dataSize, 0xFFFF);
  EXPECT_EQ(r0.arraySize, 0xFFFF);
  // "S" is the fourth frame of G1, so its offset is in slot 3. The same value must also stand in
  // R0's record, at byte 64, which the last check reads.
  EXPECT_EQ(r0.immediateResponseOffset, project.groups[0].frameOffsets[3]);
  EXPECT_EQ(project.groups[0].frames[1]->immediateResponseOffset, 0u);  // no such frame
  EXPECT_EQ(project.groups[0].frames[2]->immediateResponseOffset, 0u);  // another group's
  const size_t r0Record = project.groups[0].frameOffsets[0];
  EXPECT_EQ(Get32(&block[r0Record + 64], false), project.groups[0].frameOffsets[3]);
}

TEST(ModuleImageTest, DeletedFrameLeavesZeroOffset) {
  Project project = ProjectBuilder().group("G").receive("A").array(1).receive("B").array(1).build();
  // This first build gives both slots a nonzero offset. Without it the zero expected for slot 1
  // would prove nothing about clearing an old value.
  FrameOf(project);
  // Removing slot 0 moves B down into it, so slot 0 is still in use after the next build and slot
  // 1 is the one that must become zero.
  RemoveFrame(&project.groups[0], 0);
  const Block block = FrameOf(project);
  EXPECT_NE(project.groups[0].frameOffsets[0], 0u);
  EXPECT_EQ(project.groups[0].frameOffsets[1], 0u);
  // Header, one group, one frame and one segment: 360 bytes, with no space kept for the removed
  // frame.
  EXPECT_EQ(block.size(), 118u + 102 + 100 + 40);
}

TEST(ModuleImageTest, BuildAndLoadGiveTheSameProject) {
  for (LinkType linkType : {LinkType::Kora, LinkType::Korax}) {
    for (ImageTarget target : {ImageTarget::File, ImageTarget::Module}) {
      Project project = ProjectBuilder()
                            .linkType(linkType)
                            .group("Alpha", kAsciiConversionSet)
                            .receive("R0")
                            .area("%MB100")
                            .immediateResponse("S1")
                            .constAscii("A[CR]")
                            .at(3)
                            .array(0xFFFF)
                            .send("S1", true)
                            .area("%MB2")
                            .constHex("0102030405")
                            .array(7)
                            .group("Beta")
                            .slot(4)
                            .receive("Lonely")
                            .skip(9)
                            .build();
      // A nonzero reserved value is tried for KORAX only; KORA must give back zero.
      project.groups[0].reserved = linkType == LinkType::Korax ? 7 : 0;
      project.parameters.ttl = 77;
      HeldImages images;
      RecordingPrompter prompter;
      ASSERT_TRUE(Report(prompter, BuildImages(project, target, FrameArea::Primary, images)));
      Project loaded;
      // The loaders have no link type argument, so the project is given its link type before
      // either block is read.
      loaded.linkType = linkType;
      Selection selection;
      ASSERT_TRUE(Report(prompter, LoadParaBlock(loaded, *images.paraImage)));
      ASSERT_TRUE(Report(prompter, LoadFrameBlock(loaded, selection, *images.frameImage)));
      EXPECT_TRUE(prompter.shown.empty());
      EXPECT_EQ(loaded.parameters, project.parameters);
      ASSERT_EQ(loaded.groups.size(), 2u);
      for (size_t g = 0; g < 2; ++g) {
        for (size_t j = 0; j < kFrameSlots; ++j) {
          // All slots are compared, empty ones too, so that "Lonely" must come back in slot 4 and
          // not in the first free slot.
          ASSERT_EQ(loaded.groups[g].frames[j].has_value(),
                    project.groups[g].frames[j].has_value());
          if (!loaded.groups[g].frames[j]) continue;
          const Frame& a = *loaded.groups[g].frames[j];
          const Frame& b = *project.groups[g].frames[j];
          EXPECT_EQ(a.name, b.name);
          EXPECT_EQ(a.area, b.area);
          EXPECT_EQ(a.immediateResponse, b.immediateResponse);
          EXPECT_EQ(a.segments, b.segments);
        }
        EXPECT_EQ(loaded.groups[g].name, project.groups[g].name);
        EXPECT_EQ(loaded.groups[g].asciiConversion, project.groups[g].asciiConversion);
        EXPECT_EQ(loaded.groups[g].reserved, project.groups[g].reserved);
      }
      EXPECT_EQ(selection.selectedGroup, 0);
    }
  }
}

TEST(ModuleImageTest, KoraxConversionIsItsOwnInverse) {
  Project project = G1R1(LinkType::Korax);
  Block block = FrameOf(project);
  const Block original = block;
  ConvertKoraxFrameBlock(block, false);
  // 364 is 0x016C, stored as 01 6C in the KORAX block; reading it little-endian gives 364 only
  // after the swap.
  EXPECT_EQ(Get16(&block[34], false), 364);
  // The KORAX checksum 0x0094 is stored as 00 94. After the swap the 94 is at byte 32 and byte 33
  // is zero.
  EXPECT_EQ(block[33], 0);  // the checksum word in host order
  ConvertKoraxFrameBlock(block, true);
  EXPECT_EQ(block, original);
}

TEST(ModuleImageTest, BlockNamesAndVersions) {
  // The zero fill ends the name, since copy leaves out the terminator. The longest name here has
  // 18 characters and so stays clear of the version at 20 and 21.
  auto named = [](const char* name) {
    Block block(64, 0);
    std::copy(name, name + std::strlen(name), block.begin());
    block[20] = 1;
    block[21] = 10;
    return block;
  };
  // "NOVA KORA PARA" is also the start of "NOVA KORA PARA 32", so a prefix match cannot tell the
  // link types apart. A name of the other kind or in lower case gives no link type.
  struct Case {
    const char* name;
    BlockKind kind;
    std::optional<LinkType> result;
  } cases[] = {
      {"NOVA KORA PARA", BlockKind::Para, LinkType::Kora},
      {"NOVA KORA PARA 32", BlockKind::Para, LinkType::Korax},
      {"NOVA KORA FRAME", BlockKind::Para, std::nullopt},
      {"NOVA KORA FRAME", BlockKind::Frame, LinkType::Kora},
      {"NOVA KORA FRAME 32", BlockKind::Frame, LinkType::Korax},
      {"NOVA KORA PARA", BlockKind::Frame, std::nullopt},
      {"nova kora para", BlockKind::Para, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CheckBlockName(c.kind, named(c.name)), c.result) << c.name;
  }
  EXPECT_EQ(InvalidFileMessage(),
            (Message{MessageIcon::Error, "Kora Editor", "This file is invalid!"}));
  RecordingPrompter prompter;
  Block block = named("NOVA KORA PARA");
  EXPECT_TRUE(Report(prompter, CheckBlockVersion(block)));
  block[21] = 11;
  EXPECT_FALSE(Report(prompter, CheckBlockVersion(block)));
  ASSERT_EQ(prompter.shown.size(), 1u);
  EXPECT_EQ(prompter.shown[0].text, "Different file version!");
  // Five bytes are fewer than any of the names, and must give no link type.
  EXPECT_EQ(CheckBlockName(BlockKind::Para, Block(5, 'N')), std::nullopt);
}

TEST(ModuleImageTest, DamagedBlocksAreRefusedWithTheirChecksumMessage) {
  Project good = G1R1();
  const Block frame = FrameOf(good);
  const Block para = BuildParaBlock(good);
  const auto hex = [](unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", value);
    return std::string(text);
  };
  const std::string paraSum = hex(para[32]);
  const std::string frameLength = std::to_string(Get16(&frame[34], false));
  // Works on its own copy of the block. With fixSum the checksum is computed again over byte 34 up
  // to the stored length, so the test reaches the record checks and does not stop at the checksum.
  // That needs a little-endian length of at least 34.
  auto with = [](Block block, size_t at, std::initializer_list<uint8_t> bytes, bool fixSum) {
    std::copy(bytes.begin(), bytes.end(), block.begin() + static_cast<std::ptrdiff_t>(at));
    if (fixSum) {
      block[32] = ByteSum({block.data() + 34, Get16(&block[34], false) - 34u});
      block[33] = 0;
    }
    return block;
  };
  // A record is outside when its end is, not just its start: offset 0x150 is 336, inside the 360
  // bytes, but a group would end at 438 and a segment at 376. Bytes 258 + 22 hold the group's
  // first frame offset and 158 + 68 the frame's first segment offset.
  struct Case {
    const char* name;
    Block block;
    bool para;
    // What a module's block of this kind is said to hold; the start of it.
    std::string problem;
  } cases[] = {
      {"para checksum off by one", with(para, 32, {static_cast<uint8_t>(para[32] + 1)}, false),
       true, "checksum " + hex(para[32] + 1u) + ", expected " + paraSum},
      {"para checksum with a high byte", with(para, 33, {1}, false), true,
       "checksum " + hex(0x100u + para[32]) + ", expected " + paraSum},
      {"para length other than 64", with(para, 34, {63, 0}, false), true,
       "length 63, 64 bytes read"},
      {"para shorter than its length", Block(para.begin(), para.begin() + 40), true,
       "only 40 bytes"},
      {"frame checksum wrong", with(frame, 100, {9}, false), false, "checksum 0x"},
      {"frame too short for its header", Block(frame.begin(), frame.begin() + 60), false,
       "only 60 bytes"},
      {"frame length beyond the bytes", Block(frame.begin(), frame.end() - 1), false,
       "length " + frameLength + ", " + std::to_string(frame.size() - 1) + " bytes read"},
      {"frame length below the header", with(frame, 34, {50, 0}, false), false,
       "length 50, " + std::to_string(frame.size()) + " bytes read"},
      {"group count above 20", with(frame, 36, {21, 0}, true), false,
       "a record lies outside the block"},
      {"group offset outside", with(frame, 38, {0x50, 0x01, 0, 0}, true), false,
       "a record lies outside the block"},
      {"frame offset outside", with(frame, 258 + 22, {0xFF, 0xFF, 0, 0x80}, true), false,
       "a record lies outside the block"},
      {"segment offset outside", with(frame, 158 + 68, {0x50, 0x01, 0, 0}, true), false,
       "a record lies outside the block"},
      {"para without its name", with(para, 0, {'X'}, false), true,
       "the block does not begin with its name"},
      {"nothing", Block{}, false, "the module sent no data"},
  };
  EXPECT_EQ(BlockProblem(BlockKind::Para, para, LinkType::Kora), "");
  EXPECT_EQ(BlockProblem(BlockKind::Frame, frame, LinkType::Kora), "");
  for (const auto& c : cases) {
    const std::string problem =
        BlockProblem(c.para ? BlockKind::Para : BlockKind::Frame, c.block, LinkType::Kora);
    // rfind from position 0 tests for a prefix, so a case may leave the rest of the text open, as
    // "checksum 0x" does.
    EXPECT_EQ(problem.rfind(c.problem, 0), 0u) << c.name << ": " << problem;
    if (c.block.empty() || c.block[0] == 'X') continue;  // refused before a loader sees it
    Project project;
    project.parameters.ttl = 9;
    Selection selection;
    RecordingPrompter prompter;
    const bool loaded = Report(prompter, c.para ? LoadParaBlock(project, c.block)
                                                : LoadFrameBlock(project, selection, c.block));
    EXPECT_FALSE(loaded) << c.name;
    ASSERT_EQ(prompter.shown.size(), 1u) << c.name;
    // The loaders show the same checksum text for length and record faults as well; BlockProblem
    // is what tells them apart.
    EXPECT_EQ(prompter.shown[0].text,
              c.para ? "File[Para] CheckSum Error!" : "File CheckSum Error!")
        << c.name;
    // The parameter block carries a ttl of 50, so 9 shows that nothing was copied before the
    // refusal.
    EXPECT_EQ(project.parameters.ttl, 9) << c.name;
    EXPECT_TRUE(project.groups.empty()) << c.name;
  }
}

TEST(ModuleImageTest, TooLargeFrameDataIsRefusedWithAMessage) {
  ProjectBuilder builder;
  // 20 groups, 320 frames and 2560 segments take 118 + 20*102 + 320*100 + 2560*40 = 136558 bytes,
  // more than the 65535 that the 16-bit length word can express.
  for (int g = 0; g < 20; ++g) {
    builder.group("G" + std::to_string(g));
    for (int f = 0; f < 16; ++f) {
      builder.send("F" + std::to_string(f));
      for (int s = 0; s < 8; ++s) builder.constHex("01");
    }
  }
  Project project = builder.build();
  HeldImages images;
  // A recognisable earlier image. The parameter block alone could be built, so this shows that a
  // failed frame block also keeps it from being replaced.
  images.paraImage = Block{1, 2, 3};
  RecordingPrompter prompter;
  EXPECT_FALSE(
      Report(prompter, BuildImages(project, ImageTarget::File, FrameArea::Primary, images)));
  EXPECT_EQ(*images.paraImage, (Block{1, 2, 3}));  // held images unchanged
  ASSERT_EQ(prompter.shown.size(), 1u);
  EXPECT_EQ(prompter.shown[0].icon, MessageIcon::Error);
  EXPECT_EQ(prompter.shown[0].title, "Kora Editor");
  EXPECT_NE(prompter.shown[0].text.find("136558"), std::string::npos) << prompter.shown[0].text;
  EXPECT_NE(prompter.shown[0].text.find("65535"), std::string::npos);
}

}  // namespace
}  // namespace kora
