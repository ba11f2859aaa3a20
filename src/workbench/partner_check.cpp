#include "workbench/partner_check.h"

#include <algorithm>
#include <cstdio>

namespace kora {

std::vector<PartnerCase> PartnerCases(const Project& project,
                                      const std::optional<std::string>& group,
                                      const std::optional<std::string>& frame) {
  const std::vector<FramePattern> patterns = CompilePatterns(project);
  std::vector<PartnerCase> cases;
  for (const FramePattern& pattern : patterns) {
    if (pattern.direction != FrameDirection::Receive) continue;
    if (group && pattern.groupName != *group) continue;
    if (frame && pattern.frameName != *frame) continue;
    const Frame& record = *project.groups[static_cast<size_t>(pattern.group)]
                               .frames[static_cast<size_t>(pattern.slot)];
    const std::string response = TextOf(record.immediateResponse);
    if (response.empty()) continue;
    PartnerCase item{pattern, std::nullopt, response};
    for (const FramePattern& send : patterns) {
      if (send.group == pattern.group && send.direction == FrameDirection::Send &&
          send.frameName == response) {
        item.send = send;
        break;
      }
    }
    cases.push_back(std::move(item));
  }
  return cases;
}

std::vector<PartnerMessage> PartnerMessages(const FramePattern& receive, int count,
                                            std::mt19937_64& random) {
  enum class Fill { Random, Zeros, Ones };
  const auto build = [&](const char* kind, Fill fill, size_t variableBytes) {
    PartnerMessage message{kind, {}};
    for (const SegmentPattern& segment : receive.segments) {
      if (segment.type == SegmentType::Const) {
        message.bytes.insert(message.bytes.end(), segment.data.begin(), segment.data.end());
        continue;
      }
      const size_t length = segment.variable ? variableBytes : segment.length;
      for (size_t i = 0; i < length; ++i) {
        message.bytes.push_back(fill == Fill::Zeros  ? 0x00
                                : fill == Fill::Ones ? 0xFF
                                                     : static_cast<uint8_t>(random()));
      }
    }
    return message;
  };
  std::vector<PartnerMessage> messages;
  for (int i = 0; i < count; ++i) {
    messages.push_back(build("random", Fill::Random, 1 + random() % 64));
  }
  messages.push_back(build("zeros", Fill::Zeros, 8));
  messages.push_back(build("ones", Fill::Ones, 8));
  if (receive.variable) {
    messages.push_back(build("shortest", Fill::Random, 1));
    messages.push_back(build("long", Fill::Random, kLongVariableBytes));
  }
  return messages;
}

namespace {

std::vector<std::pair<size_t, uint8_t>> ArrayBytes(const FrameMatch& match,
                                                   std::span<const uint8_t> bytes) {
  std::vector<std::pair<size_t, uint8_t>> array;
  for (const SegmentSpan& span : match.segments) {
    if (span.type != SegmentType::Array) continue;
    for (uint32_t i = 0; i < span.length; ++i) {
      array.emplace_back(span.offset + i, bytes[span.offset + i]);
    }
  }
  return array;
}

}  // namespace

AnswerCheck CheckAnswer(const FramePattern& receive, const FramePattern& send,
                        std::span<const uint8_t> message, std::span<const uint8_t> answer) {
  AnswerCheck check;
  FrameMiss miss;
  const std::optional<FrameMatch> match = MatchFrame(send, answer, &miss);
  if (!match) {
    check.offset = miss.offset;
    check.text = "the answer is not " + send.frameName + ": " + MissText(miss);
    return check;
  }
  if (send.areaStart && receive.areaStart && *send.areaStart == *receive.areaStart) {
    const std::optional<FrameMatch> sent = MatchFrame(receive, message);
    if (sent) {
      const auto stored = ArrayBytes(*sent, message);
      const auto back = ArrayBytes(*match, answer);
      for (size_t i = 0; i < std::min(stored.size(), back.size()); ++i) {
        if (stored[i].second == back[i].second) continue;
        char text[160];
        std::snprintf(text, sizeof text,
                      "the data did not come back: the byte at offset %zu is %02X, the message "
                      "stored %02X",
                      back[i].first, back[i].second, stored[i].second);
        check.offset = back[i].first;
        check.text = text;
        return check;
      }
    }
  }
  check.ok = true;
  return check;
}

AnswerTimes SummariseTimes(std::vector<int64_t> micros) {
  AnswerTimes times;
  if (micros.empty()) return times;
  std::sort(micros.begin(), micros.end());
  const auto at = [&](double share) {
    return micros[std::min(micros.size() - 1, static_cast<size_t>(share * micros.size()))];
  };
  times.min = micros.front();
  times.median = micros[micros.size() / 2];
  times.p99 = at(0.99);
  times.max = micros.back();
  return times;
}

}  // namespace kora
