// A project whose FRAME block comes as near the 65,535 bytes it may hold as
// frames can bring it, for seeds as large as the largest real file and read.
#pragma once

#include <string>

#include "image/module_image.h"

namespace kora::fuzz {

inline Project FullSizeProject(LinkType linkType) {
  Project project;
  project.linkType = linkType;
  int made = 0;
  // Frames of eight 32-byte constants first, then ever smaller ones to fill
  // what is left, each kept only while the block still builds.
  for (int segments = kSegmentsPerFrame; segments >= 1; --segments) {
    for (const int bytes : {kConstDataBytes, 8, 1}) {
      for (bool fits = true; fits;) {
        if (project.groups.empty() || project.groups.back().frames.back()) {
          if (static_cast<int>(project.groups.size()) == kMaxGroups) return project;
          Group group;
          SetText(group.name, "G" + std::to_string(project.groups.size() + 1));
          project.groups.push_back(group);
        }
        Group& group = project.groups.back();
        size_t slot = 0;
        while (group.frames[slot]) ++slot;
        Frame frame;
        frame.direction = made % 2 == 0 ? FrameDirection::Send : FrameDirection::Receive;
        SetText(frame.name, "F" + std::to_string(++made));
        for (int k = 0; k < segments; ++k) {
          Segment& segment = frame.segments[static_cast<size_t>(k)];
          segment.type = SegmentType::Const;
          segment.size = static_cast<uint16_t>(bytes);
          for (int i = 0; i < bytes; ++i)
            segment.data[static_cast<size_t>(i)] = static_cast<uint8_t>(made * 31 + k * 7 + i);
        }
        group.frames[slot] = frame;
        fits = MeasureFrameBlock(project) <= kMaxFrameBlockSize;
        if (!fits) group.frames[slot].reset();
      }
    }
  }
  return project;
}

}  // namespace kora::fuzz
