/*
 * Fills a description straight in memory, with counts that match its lists and a state marked
 * valid, so no data file has to be read. The row builder is independent of it: it composes
 * expected screen text in CP437 columns and returns it as UTF-8.
 */
#include "support/selection_fixture.h"

#include "tui/platform/cp437.h"

namespace zephon {

void BuildBranches(SystemDescription& description, int branches, int observationPoints,
                   const std::vector<ExperimentalSetSpec>& experimental) {
  Clear(description);
  description.driverDescriptions[1] = "Woofer";
  description.driverDescriptions[2] = "Tweeter";
  description.counts.drivers = 2;
  for (int s = 1; s <= branches; ++s) {
    SpkBranch branch;
    branch.number = static_cast<int16_t>(s);
    // Odd branches take driver 1 and even ones driver 2; branch 3 thus has driver 1 between nodes
    // 0 and 4.
    branch.driver = static_cast<int16_t>(s % 2 == 1 ? 1 : 2);
    branch.node1 = 0;
    branch.node2 = static_cast<int16_t>(s + 1);
    // Pushing to the front leaves the highest number first: 3, 2, 1 for three branches.
    description.branches.push_front(branch);
  }
  description.counts.branches = static_cast<int16_t>(branches);
  for (int p = 1; p <= observationPoints; ++p) {
    ObservationPoint point;
    point.distance = 2.0f;
    point.weight = 1.0f;
    point.active = true;
    description.observationPoints.push_back(point);
  }
  description.counts.observationPoints = static_cast<int16_t>(observationPoints);
  description.activePointCount = static_cast<int16_t>(observationPoints);
  description.firstActivePoint = observationPoints > 0 ? 1 : 0;
  for (const ExperimentalSetSpec& spec : experimental) {
    description.experimentalSets.push_back({static_cast<int16_t>(spec.count), spec.type});
  }
  description.experimentalPresent = !experimental.empty();
  description.readState = ReadState::Valid;
}

std::string FramedRow(const std::vector<std::pair<int, std::string>>& texts) {
  std::u32string row(80, U' ');
  row[0] = U'║';
  row[79] = U'║';
  for (const auto& [column, text] : texts) {
    // In CP437 one byte is one column, so "AB" at column 3 lands in row[2] and row[3]. A text must
    // end by column 80, as the row does not grow.
    const std::string codes = Utf8ToCp437(text);
    for (size_t i = 0; i < codes.size(); ++i) {
      row[column - 1 + i] = Cp437ToUnicode(static_cast<uint8_t>(codes[i]));
    }
  }
  std::string utf8;
  for (char32_t c : row) utf8 += EncodeUtf8(c);
  return utf8;
}

}  // namespace zephon
