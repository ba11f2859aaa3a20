#include "workbench/frame_clusters.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <set>

namespace kora::learning {

namespace {

// The count a byte value must reach among n messages before it is taken for
// a constant rather than chance: random data (a byte uniform over 256 values)
// reaches it at any one place about once in ten million tries.
size_t ChanceLimit(size_t n, int minCount) {
  const double lambda = static_cast<double>(n) / 256.0;
  double term = std::exp(-lambda);  // P(count = 0)
  double below = term;
  size_t c = 1;
  for (; c < n; ++c) {
    if (256.0 * (1.0 - below) < 1e-7) break;
    term *= lambda / static_cast<double>(c);
    below += term;
  }
  return std::max(c, static_cast<size_t>(std::max(minCount, 1)));
}

class Partitioner {
 public:
  Partitioner(const std::vector<LearnMessage>& messages, int minCount)
      : messages_(messages), minCount_(minCount) {}

  std::vector<Leaf> Run(Members all) {
    std::vector<Leaf> work(1);
    work[0].members = std::move(all);
    std::vector<Leaf> leaves;
    while (!work.empty()) {
      Leaf set = std::move(work.back());
      work.pop_back();
      std::vector<Members> parts;
      size_t place = 0;
      const bool byByte = set.members.size() >= static_cast<size_t>(minCount_) &&
                          SplitByByte(set.members, parts, place);
      if (byByte || (set.members.size() >= static_cast<size_t>(minCount_) &&
                     SplitByLength(set.members, parts))) {
        // The last part is what no common value or length took.
        for (size_t i = 0; i < parts.size(); ++i) {
          if (parts[i].empty()) continue;
          Leaf part;
          part.members = std::move(parts[i]);
          part.given = set.given;
          const bool rest = i + 1 == parts.size();
          if (byByte && !rest) part.given.push_back(place);
          part.residue = set.residue || (!byByte && rest);
          work.push_back(std::move(part));
        }
        continue;
      }
      set.sameLength = SameLength(set.members);
      leaves.push_back(std::move(set));
    }
    return leaves;
  }

 private:
  size_t Length(uint32_t m) const { return messages_[m].bytes.size(); }
  uint8_t Byte(uint32_t m, size_t p) const { return messages_[m].bytes[p]; }

  bool SameLength(const Members& set) const {
    for (uint32_t m : set) {
      if (Length(m) != Length(set.front())) return false;
    }
    return true;
  }

  bool SplitByByte(const Members& set, std::vector<Members>& parts, size_t& place) const {
    // A few short messages (noise, another frame) must not hide the places
    // that the others share: the places looked at are those of nine in ten.
    std::vector<size_t> lengths;
    for (uint32_t m : set) lengths.push_back(Length(m));
    std::nth_element(lengths.begin(), lengths.begin() + static_cast<long>(lengths.size() / 10),
                     lengths.end());
    const size_t minLength = lengths[lengths.size() / 10];
    const size_t limit = ChanceLimit(set.size(), minCount_);
    size_t bestMass = 0;
    size_t bestPlace = 0;
    std::array<size_t, 256> best{};
    std::array<size_t, 256> counts{};
    for (size_t p = 0; p < minLength; ++p) {
      counts.fill(0);
      for (uint32_t m : set) {
        if (Length(m) > p) ++counts[Byte(m, p)];
      }
      size_t mass = 0;
      int big = 0;
      for (size_t c : counts) {
        if (c >= limit) mass += c, ++big;
      }
      // A constant of the whole set, or no constant at all, splits nothing.
      if (big == 0 || (big == 1 && mass == set.size())) continue;
      if (mass > bestMass) {
        bestMass = mass;
        bestPlace = p;
        best = counts;
      }
    }
    if (bestMass == 0) return false;
    std::array<int, 256> part{};
    int next = 0;
    for (int v = 0; v < 256; ++v)
      part[static_cast<size_t>(v)] = best[static_cast<size_t>(v)] >= limit ? next++ : -1;
    parts.assign(static_cast<size_t>(next) + 1, {});
    place = bestPlace;
    for (uint32_t m : set) {
      const int p = Length(m) > bestPlace ? part[Byte(m, bestPlace)] : -1;
      parts[p < 0 ? static_cast<size_t>(next) : static_cast<size_t>(p)].push_back(m);
    }
    return true;
  }

  bool SplitByLength(const Members& set, std::vector<Members>& parts) const {
    std::map<size_t, size_t> counts;
    for (uint32_t m : set) ++counts[Length(m)];
    if (counts.size() < 2) return false;
    // A few lengths, each of many messages: frames that differ in length only.
    bool fewAndMany = counts.size() <= 4;
    for (const auto& [length, count] : counts) {
      fewAndMany = fewAndMany && count >= static_cast<size_t>(minCount_);
    }
    std::set<size_t> apart;
    if (fewAndMany) {
      for (const auto& [length, count] : counts) apart.insert(length);
    } else {
      // Else a length far more common than most is a frame of its own beside
      // a run of varying length (or a few stray messages).
      std::vector<size_t> sizes;
      for (const auto& [length, count] : counts) sizes.push_back(count);
      std::nth_element(sizes.begin(), sizes.begin() + static_cast<long>(sizes.size() / 2),
                       sizes.end());
      const double typical = static_cast<double>(sizes[sizes.size() / 2]);
      const double limit =
          std::max(static_cast<double>(minCount_), 2.0 * typical + 4.0 * std::sqrt(typical) + 2.0);
      for (const auto& [length, count] : counts) {
        if (static_cast<double>(count) >= limit) apart.insert(length);
      }
      if (apart.empty()) return false;
    }
    std::map<size_t, size_t> index;
    for (size_t length : apart) index[length] = index.size();
    parts.assign(index.size() + 1, {});
    for (uint32_t m : set) {
      const auto it = index.find(Length(m));
      parts[it == index.end() ? index.size() : it->second].push_back(m);
    }
    return true;
  }

  const std::vector<LearnMessage>& messages_;
  int minCount_;
};

}  // namespace

std::vector<Leaf> PartitionMessages(const std::vector<LearnMessage>& messages, int minCount,
                                    Members all) {
  return Partitioner(messages, minCount).Run(std::move(all));
}

}  // namespace kora::learning
