// Builds projects for tests:
//   ProjectBuilder().group("G1").receive("R1").constHex("0102").array(10).build()
// Frames take the next free slot of the current group; segments the next
// segment of the current frame (or the index given to at()).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/model.h"

namespace kora::test {

class ProjectBuilder {
 public:
  ProjectBuilder& korax();
  ProjectBuilder& linkType(LinkType type);
  ProjectBuilder& parameters(const BasicParameters& parameters);
  ProjectBuilder& group(std::string_view name, uint16_t asciiConversion = kAsciiConversionNone);
  ProjectBuilder& receive(std::string_view name);
  ProjectBuilder& send(std::string_view name, bool immediateResponseSending = false);
  ProjectBuilder& slot(int slot);  // the next frame goes to this slot
  ProjectBuilder& area(std::string_view area);
  ProjectBuilder& immediateResponse(std::string_view name);
  ProjectBuilder& at(int segmentIndex);  // the next segment goes to this index
  ProjectBuilder& constHex(std::string_view hex);
  ProjectBuilder& constAscii(std::string_view text);
  ProjectBuilder& constBytes(const std::vector<uint8_t>& bytes,
                             DataFormat format = DataFormat::Hex);
  ProjectBuilder& array(uint16_t size);
  ProjectBuilder& skip(uint16_t size);
  Project build() const { return project_; }

 private:
  Group& currentGroup();
  Frame& currentFrame();
  Segment& nextSegment();
  ProjectBuilder& addFrame(std::string_view name, FrameDirection direction);

  Project project_;
  int frameSlot_ = -1;
  int nextSlot_ = -1;
  int nextSegment_ = 0;
};

// About 7.6 KB as a project file (more as JSON, blocks or a report): larger
// than a 4 KiB file-size limit, smaller than the write buffer that once hid a
// short write until the file was replaced.
Project LargerThan4KiB();
// As many frames of full constants as the frame data of a module holds: more
// than a thousand blocks.
Project LargestProject(LinkType layout);

// A KORA project whose FRAME block has no room left for one more frame, even
// of a single segment: Send frames of eight one-byte CONST segments, then of one.
Project FullFrameBlock();
// Two Receive frames of one group whose ARRAY data overlap: WEIGHT writes
// %MB200 to %MB207, COUNT %MB204 and %MB205.
Project OverlappingAreas();

std::vector<uint8_t> Hex(std::string_view hex);        // "01 02" or "0102"
std::string ToHex(const std::vector<uint8_t>& bytes);  // "0102"

}  // namespace kora::test
