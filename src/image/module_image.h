// The PARA and FRAME blocks: the one place where the byte layout of the
// project file and of the module image is fixed.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "image/byte_sum.h"
#include "model/model.h"
#include "model/prompter.h"

namespace kora {

enum class ImageTarget { File = 0, Module = 1 };
enum class FrameArea : uint16_t { Alternate = 1, Primary = 2 };

using Block = std::vector<uint8_t>;
using BlockView = std::span<const uint8_t>;

constexpr int kParaBlockSize = 64;
constexpr int kBlockHeaderSize = 36;
// Header fields both blocks share, each 16 bits in the layout's byte order.
constexpr int kFrameAreaOffset = 22;
constexpr int kChecksumOffset = 32;
constexpr int kLengthOffset = 34;
constexpr uint32_t kMaxFrameBlockSize = 65535;

// At most one image of each block, held until its consumer releases it.
struct HeldImages {
  std::optional<Block> paraImage;
  std::optional<Block> frameImage;
  void Release() {
    paraImage.reset();
    frameImage.reset();
  }
};

// Done with both images replaced; refused when a block cannot be built: a
// FRAME block that would reach 65536 bytes.
StepOutcome BuildImages(Project& project, ImageTarget target, FrameArea area, HeldImages& images);
Block BuildParaBlock(const Project& project);
// Nothing when the block would not fit its 16-bit length.
std::optional<Block> BuildFrameBlock(Project& project, ImageTarget target, FrameArea area);
// Length of the FRAME block to build; refreshes the derived fields.
uint32_t MeasureFrameBlock(Project& project);
// The same length from the counts alone, changing nothing.
uint32_t FrameBlockLength(const Project& project);
uint32_t FrameBlockLength(LinkType linkType, size_t groups, size_t frames, size_t segments);
size_t UsedSegments(const Frame& frame);
// What Save, Write and the editors say of a FRAME block past 65535 bytes.
Message FrameDataTooLargeMessage(uint32_t length);
// The length field at offset 34 in host order; 0 for a block shorter than that.
uint16_t BlockLength(BlockView block, LinkType layout);

enum class BlockKind { Para = 0, Frame = 1 };
// The layout whose name of the kind the block carries; none: the block is
// refused with InvalidFileMessage().
[[nodiscard]] std::optional<LinkType> CheckBlockName(BlockKind kind, BlockView block);
// "This file is invalid!"
Message InvalidFileMessage();
// Why a block read from a module does not load, in a few words ("checksum
// 0x3A, expected 0x8C"); empty when nothing is wrong with it.
std::string BlockProblem(BlockKind kind, BlockView block, LinkType layout);
// Done when bytes 20 and 21 are 1 and 10, else refused with "Different file version!".
StepOutcome CheckBlockVersion(BlockView block);
// Done after copying the parameters, refused with "File[Para] CheckSum Error!".
StepOutcome LoadParaBlock(Project& project, BlockView block);
// The project must hold no groups. Done after creating them, refused with
// "File CheckSum Error!".
StepOutcome LoadFrameBlock(Project& project, Selection& selection, BlockView block);

}  // namespace kora

namespace kora {

// Reverses the byte order of a KORAX FRAME block in place, reaching every
// record through the tables (toBigEndian: the block is in host order now).
void ConvertKoraxFrameBlock(Block& block, bool toBigEndian);

}  // namespace kora
