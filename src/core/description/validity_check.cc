/*
 * Checks a description that has been read for faults that no single line shows: missing or
 * conflicting modules, gaps in the node numbers, drivers used but not defined, and values out of
 * range. CheckData runs through all its tests without stopping at the first finding and passes
 * each one to the report as it turns up, so the order of the tests is the order the user sees. It
 * also writes to the description: the variable count, highest node and active points are worked
 * out here, and the final read state follows from the number of findings.
 */
#include "core/description/validity_check.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/description/coordinates.h"

namespace zephon {
namespace {

// Numbers the findings from 1 and passes them on at once; it keeps only the count, which at the
// end decides between Valid and Invalid. It holds a reference, so the report must outlive it.
class Findings {
 public:
  explicit Findings(ReadingReport& report) : report_(report) {}
  void Add(const std::string& message, int lineNumber = 0) {
    report_.InvalidAt(++count_, message, lineNumber);
  }
  int Count() const { return count_; }

 private:
  ReadingReport& report_;
  int count_ = 0;
};

std::string Text(int value) { return std::to_string(value); }

bool NodeOutOfRange(int node) { return node < 0 || node > kMaxNode; }

}  // namespace

int CheckData(SystemDescription& d, const ResponseStore& store, int pointCount,
              ReadingReport& report) {
  Findings findings(report);

  // Both figures are taken afresh from the lists. Starting maxNode at 0 keeps it from going
  // negative, so the node table below has at least one slot.
  int variables = 0;
  int maxNode = 0;
  for (const Component& c : d.components) {
    variables += c.variable ? 1 : 0;
    maxNode = std::max({maxNode, static_cast<int>(c.node1), static_cast<int>(c.node2)});
  }
  for (const SpkBranch& b : d.branches) {
    maxNode = std::max({maxNode, static_cast<int>(b.node1), static_cast<int>(b.node2)});
  }
  d.variableCount = static_cast<int16_t>(variables);
  d.maxNode = static_cast<int16_t>(maxNode);
  report.BeginCheck();

  // The target.
  if (!d.targetPresent && !d.targetImpedancePresent) {
    findings.Add("no user TARGET module was specified");
  } else {
    // The SEN entries of all modules share one list, so those of the target are picked out by
    // their module; exactly one passes.
    const auto targetSens =
        std::count_if(d.senEntries.begin(), d.senEntries.end(),
                      [](const SenEntry& e) { return e.module == ModuleKind::Target; });
    if (targetSens == 0)
      findings.Add("the SEN submodule in the TARGET module was omitted");
    if (targetSens > 1) findings.Add("more than one target SEN submodule was specified");
  }
  if (d.rabGiven && d.xyzGiven)
    findings.Add("cannot use RAB and XYZ modules in same data file");
  if (!d.rabGiven && !d.xyzGiven) SetTargetPoint(d);

  // The observation points, counted from the last so that firstActivePoint
  // ends as the lowest active number.
  d.activePointCount = 0;
  // With points 2 and 4 active the loop meets 4 first and 2 last, leaving a count of 2 and
  // firstActivePoint at 2. Weights of inactive points are not looked at, and the limits 0 and 1000
  // themselves pass.
  for (int number = d.counts.observationPoints; number >= 1; --number) {
    const ObservationPoint& point = d.Point(number);
    if (!point.active) continue;
    ++d.activePointCount;
    d.firstActivePoint = static_cast<int16_t>(number);
    if (point.weight < 0.0f || point.weight > 1000.0f) {
      findings.Add("weighting in RAB module #" + Text(number) + " is < 0 or > 1000",
                   point.lineNumber);
    }
  }
  if (d.activePointCount == 0) findings.Add("no active RAB modules were specified");
  if (d.activePointCount > kMaxObservationPoints) {
    findings.Add("number of active RAB submodules is greater than " +
                 Text(kMaxObservationPoints));
  }

  // The circuit topology.
  if (d.circuitPresent && maxNode == 0 && d.counts.components == 0 &&
      d.counts.branches == 0) {
    // A heading with nothing under it no longer counts as a circuit, so code that asks
    // circuitPresent later sees none.
    d.circuitPresent = false;
    findings.Add("CIRCUIT module header encountered but no circuit was defined.");
  }
  // One flag for each node from 0 to maxNode. Nodes 0, 1 and 3 give four slots, and slot 2, still
  // false, is reported as a gap. With no components and no branches the table has slot 0 alone,
  // and node 0 is reported.
  std::vector<bool> used(maxNode + 1, false);
  auto mark = [&](int node) {
    // A negative node must not index the table; it is reported with its component or branch
    // further down. No node can exceed the table, since maxNode was taken over the same two lists.
    if (node >= 0) used[node] = true;
  };
  for (const Component& c : d.components) mark(c.node1), mark(c.node2);
  for (const SpkBranch& b : d.branches) mark(b.node1), mark(b.node2);
  for (int q = 0; q <= maxNode; ++q) {
    if (!used[q]) {
      findings.Add("node number " + Text(q) + " is not used in the range 0 to " +
                   Text(maxNode));
    }
  }

  // The counts.
  if (d.variableCount < 0)
    findings.Add("number of variable components is less than zero");
  if (d.variableCount > kMaxVariables) {
    findings.Add("number of variable components is greater than " + Text(kMaxVariables));
  }
  if (d.counts.branches > kMaxBranches) {
    findings.Add("number of SPK submodules is greater than " + Text(kMaxBranches));
  }
  if (d.counts.branches < 1) findings.Add("number of SPK submodules is less than one");
  if (d.counts.drivers > kMaxDrivers) {
    findings.Add("number of DRIVER modules is greater than " + Text(kMaxDrivers));
  }
  if (d.counts.drivers < 1) findings.Add("number of DRIVER modules is less than one");
  // driverOrder has slots for four drivers only, so with six DRIVER modules counted the search
  // must still stop at 4.
  const int definedDrivers = std::min(static_cast<int>(d.counts.drivers), kMaxDrivers);
  for (const SpkBranch& b : d.branches) {
    bool defined = false;
    for (int k = 1; k <= definedDrivers; ++k)
      defined = defined || d.driverOrder[k] == b.driver;
    if (!defined) {
      findings.Add("DRIVER " + Text(b.driver) + " not defined but used in SPK submodule",
                   b.lineNumber);
    }
  }

  // Nodes of components and branches.
  for (int i = 1; i <= static_cast<int>(d.components.size()); ++i) {
    const Component& c = d.components[i - 1];
    const std::string where = Text(i) + " in CIRCUIT module";
    if (NodeOutOfRange(c.node1))
      findings.Add("invalid number for node 1 for component " + where, c.lineNumber);
    if (NodeOutOfRange(c.node2))
      findings.Add("invalid number for node 2 for component " + where, c.lineNumber);
    // Nodes 3 and 2 fail this test, 2 and 2 the next one, so a pair never gets both messages. A
    // range finding can come on top of either.
    if (c.node2 < c.node1)
      findings.Add("node 1 is greater than node 2 for component " + where, c.lineNumber);
    if (c.node1 == c.node2)
      findings.Add("node 1 is equal to node 2 for component " + where, c.lineNumber);
  }
  // Branches are visited newest first, so their findings run from the last SPK line back to the
  // first; the number in the message is the branch's own and does not depend on that order.
  for (const SpkBranch& b : d.branches) {
    const std::string where = Text(b.number) + " in CIRCUIT module";
    if (b.node2 < b.node1)
      findings.Add("node 1 is greater than node 2 for SPK submodule " + where,
                   b.lineNumber);
    if (b.node1 == b.node2)
      findings.Add("node 1 is equal to node 2 for SPK submodule " + where, b.lineNumber);
    if (NodeOutOfRange(b.node1))
      findings.Add("invalid value for node 1 for SPK submodule " + where, b.lineNumber);
    if (NodeOutOfRange(b.node2))
      findings.Add("invalid value for node 2 for SPK submodule " + where, b.lineNumber);
  }
  if (maxNode > kMaxNode)
    findings.Add("maximum node number is greater than " + Text(kMaxNode));
  for (const SpkBranch& b : d.branches) {
    if (b.polarity != 1.0f && b.polarity != -1.0f) {
      findings.Add(
          "polarity incorrect in SPK submodule for loudspeaker " + Text(b.number),
          b.lineNumber);
    }
  }
  for (int i = 1; i <= static_cast<int>(d.components.size()); ++i) {
    if (static_cast<int>(d.components[i - 1].kind) > 2) {
      findings.Add("unrecognized type specification for component " + Text(i));
    }
  }

  // The weighting function and the component values.
  const int points = std::min(pointCount, store.PointSlots() - 1);
  for (int i = 1; i <= points; ++i) {
    // Written as a negated comparison so that a NaN weight, which fails every comparison, is
    // reported as well.
    if (!(store.weighting[i] > 0.0f)) {
      findings.Add("value less than or equal to zero for weight " + Text(i));
    }
  }
  for (int i = 1; i <= static_cast<int>(d.components.size()); ++i) {
    const Component& c = d.components[i - 1];
    // The magnitude is tested here and the sign below, so -2 gives only the negative finding, 0
    // only this one, and a tiny negative value such as -1.0E-16 gives both.
    if (std::fabs(c.value) < 1.0e-15f) {
      findings.Add("value less than 1.0E-15 for component number " + Text(i),
                   c.lineNumber);
    }
    if (c.value < 0.0f)
      findings.Add("negative value for component number " + Text(i), c.lineNumber);
  }

  // This replaces whatever state the reading left, ReadWithErrors included, so the check belongs
  // after a reading without errors. The state is set before EndCheck, where a report may wait for
  // a key.
  d.readState = findings.Count() == 0 ? ReadState::Valid : ReadState::Invalid;
  report.EndCheck(findings.Count());
  return findings.Count();
}

}  // namespace zephon
