/*
 * Solves the circuit's nodal equations by sparse elimination whose structure is worked out once
 * and reused at each frequency. FindNetworkPattern numbers every matrix entry that can become
 * non-zero under any row exchange and lists the slots each step touches. For one frequency,
 * StampPatternValues fills p.value, FactorPatternValues overwrites it with the factors and records
 * the pivots, and SubstitutePatternValues applies them to the right-hand sides. The three must run
 * in that order, and a false from either of the first two means there is nothing to substitute
 * with. PatternFits tells whether a pattern still matches a description.
 */
#include "core/circuit/network_pattern.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <memory>
#include <utility>

#include "core/base/complex_arithmetic.h"
#include "core/circuit/network_solver.h"
#include "core/circuit/node_groups.h"

namespace zephon {
namespace {

static_assert(kPatternNodes == kMatrixSize);

using NodeSet = uint64_t;  // bit i stands for node i
// A node set is one 64-bit word. For node 63, Above shifts 2 out of the word, giving 0, and so
// correctly yields the empty set.
static_assert(kPatternNodes <= 64);

NodeSet Bit(int node) { return NodeSet{1} << node; }
// Nodes above `node`.
NodeSet Above(int node) { return ~((NodeSet{2} << node) - 1); }

// Visits nodes in ascending order: the lowest set bit is taken, then cleared by set & (set - 1).
// Slot numbers and candidate lists below rely on that order.
template <typename Visit>
void ForEachNode(NodeSet set, Visit visit) {
  while (set != 0) {
    visit(std::countr_zero(set));
    set &= set - 1;
  }
}

// Collects whether every admittance stamped is non-zero and finite without
// a branch per admittance: the squared magnitude of a single is exact in
// doubles, so the smallest is 0 only for a zero admittance, and a part that
// is not finite makes the sum infinite or NaN.
struct UsableCheck {
  // A NaN size leaves smallest unchanged, because std::min keeps its first argument, but it stays
  // in sum and fails the finite test.
  void Add(Complex y) {
    const double size = double{y.re} * y.re + double{y.im} * y.im;
    smallest = std::min(smallest, size);
    sum += size;
  }
  bool Passed() const { return smallest > 0.0 && std::isfinite(sum); }
  double smallest = 1.0;
  double sum = 0.0;
};

// The stamps of the description, with each distinct node pair numbered.
void FindStamps(NetworkPattern& p, const SystemDescription& d,
                std::array<std::array<int16_t, kPatternNodes>, kPatternNodes>& pairOf) {
  // -1 marks a node pair that has no number yet.
  for (auto& row : pairOf) row.fill(-1);
  // Parallel elements share one pair: elements at 1-2, 1-2 and 2-3 get pairs 0, 0 and 1, with
  // first true, false, true. Components go in as they stand, so node1 has to be the lower node;
  // branches are ordered below. Driver 0 marks a component.
  auto add = [&](int low, int high, int driver) {
    const bool first = pairOf[low][high] < 0;
    if (first) {
      pairOf[low][high] = static_cast<int16_t>(p.pairNodes.size());
      p.pairNodes.push_back({static_cast<int16_t>(low), static_cast<int16_t>(high)});
    }
    // Node 1 carries the known input voltage, so an admittance from it to a higher node also
    // belongs on that node's right-hand side; 0 means no such term. The first flag lets stamping
    // restart the pair's sum without a separate clearing pass.
    p.stamps.push_back({pairOf[low][high], static_cast<int16_t>(low == 1 ? high : 0),
                        static_cast<int16_t>(driver), first});
  };
  for (const Component& c : d.components) add(c.node1, c.node2, 0);
  for (const SpkBranch& b : d.branches)
    add(std::min(b.node1, b.node2), std::max(b.node1, b.node2), b.driver);
  p.componentCount = static_cast<int>(d.components.size());
}

// Symbolic elimination over the union of the candidates' rows; returns the
// structure of every row 2..N of the factors.
std::array<NodeSet, kPatternNodes> EliminateStructure(
    NetworkPattern& p, std::array<NodeSet, kPatternNodes> row) {
  const int n = p.nodeCount;
  // Any row from i down with an entry in column i may become the pivot, so each of them is given
  // the union of their columns. With rows 2 = {2,3,4}, 3 = {2,3} and 4 = {2,4}, step 2 has
  // candidates 2, 3, 4 and shared columns 3, 4, so row 3 gains column 4 and row 4 gains column 3.
  for (int i = kFirstUnknownNode; i <= n; ++i) {
    NodeSet candidates = 0, shared = 0;
    for (int j = i; j <= n; ++j) {
      if (row[j] & Bit(i)) {
        candidates |= Bit(j);
        shared |= row[j];
      }
    }
    // Columns below i hold multipliers of earlier steps and take no part in this one.
    shared &= Above(i);
    NetworkPattern::Column& column = p.elimination[i];
    column.firstCandidate = static_cast<uint16_t>(p.candidateRows.size());
    column.candidateCount = static_cast<uint16_t>(std::popcount(candidates));
    column.firstColumn = static_cast<uint16_t>(p.columns.size());
    column.columnCount = static_cast<uint16_t>(std::popcount(shared));
    // Row i always has its diagonal, so it is the first candidate, and row 0 of the column's block
    // is row i itself.
    ForEachNode(candidates, [&](int j) {
      row[j] |= shared;
      p.candidateRows.push_back(static_cast<int16_t>(j));
    });
    ForEachNode(shared, [&](int c) { p.columns.push_back(static_cast<int16_t>(c)); });
    // A lone candidate is row i, which needs neither an exchange nor a multiplier, so forward
    // substitution can pass over that column.
    if (column.candidateCount > 1) p.exchangeColumns.push_back(static_cast<int16_t>(i));
  }
  return row;
}

// Right-hand sides of one sweep: entry [node][r] of right-hand side r.
template <int kCount>
using SweepVectors = std::array<std::array<Wide, kCount>, kPatternNodes>;

// Forward then back substitution on kCount right-hand sides at once, replacing x by the solution.
// pivotRow and pivotScale must come from the factoring that left the present p.value.
template <int kCount, bool kSkipZeros>
void Substitute(const NetworkPattern& p, std::span<const int16_t> pivotRow,
                std::span<const double> pivotScale, SweepVectors<kCount>& x) {
  const int n = p.nodeCount;
  const Wide* v = p.value.data();
  // Exchange and update alternate column by column. Factoring does not move earlier multipliers
  // when it exchanges rows, so doing all the exchanges first would pair multipliers with the wrong
  // entries.
  for (const int i : p.exchangeColumns) {
    const NetworkPattern::Column& column = p.elimination[i];
    const int pivot = pivotRow[i];
    for (int r = 0; r < kCount; ++r) std::swap(x[i][r], x[pivot][r]);
    // Each block row holds the entry in column i followed by the shared columns, so row t starts
    // at t * w.
    const int w = 1 + column.columnCount;
    const uint16_t* block = p.blockSlots.data() + column.blockStart;
    const int16_t* rows = p.candidateRows.data() + column.firstCandidate;
    for (int t = 1; t < column.candidateCount; ++t) {
      const Wide l = v[block[t * w]];
      if (kSkipZeros && IsZero(l)) continue;
      const int j = rows[t];
      for (int r = 0; r < kCount; ++r) x[j][r] = MinusProduct(x[j][r], l, x[i][r]);
    }
  }
  // The last row has no columns to its right, so it only needs the division.
  for (int r = 0; r < kCount; ++r)
    x[n][r] = DivideByPivot(x[n][r], v[p.diagonalSlot[n]], pivotScale[n]);
  // Rows go downwards from n - 1 because row i uses x[c] for c above i, which must already be
  // final.
  for (int i = n - 1; i >= kFirstUnknownNode; --i) {
    const NetworkPattern::Column& column = p.elimination[i];
    const uint16_t* block = p.blockSlots.data() + column.blockStart;
    const int16_t* columns = p.columns.data() + column.firstColumn;
    for (int q = 0; q < column.columnCount; ++q) {
      const Wide u = v[block[1 + q]];
      if (kSkipZeros && IsZero(u)) continue;
      const int c = columns[q];
      for (int r = 0; r < kCount; ++r) x[i][r] = MinusProduct(x[i][r], u, x[c][r]);
    }
    const Wide pivot = v[block[0]];
    for (int r = 0; r < kCount; ++r)
      x[i][r] = DivideByPivot(x[i][r], pivot, pivotScale[i]);
  }
}

// An update by a zero entry changes nothing as long as every value is
// finite; otherwise the zero entries are skipped as the dense substitution
// skips them.
template <int kCount>
void Sweep(const NetworkPattern& p, std::span<const int16_t> pivotRow,
           std::span<const double> pivotScale, std::span<NodeVector> rhs) {
  const int n = p.nodeCount;
  SweepVectors<kCount> x;
  double probe = 0.0;  // NaN when some part is not finite
  for (int i = kFirstUnknownNode; i <= n; ++i) {
    for (int r = 0; r < kCount; ++r) {
      const Complex b = rhs[r][i];
      x[i][r] = {b.re, b.im};
      // A finite part times 0 is 0, while an infinity or NaN gives NaN, which stays in probe and
      // makes the comparison below false.
      probe += x[i][r].re * 0.0 + x[i][r].im * 0.0;
    }
  }
  if (probe == 0.0) {
    Substitute<kCount, false>(p, pivotRow, pivotScale, x);
  } else {
    Substitute<kCount, true>(p, pivotRow, pivotScale, x);
  }
  // Results are rounded to single only here. Entries below the first unknown node are left as the
  // caller set them.
  for (int i = kFirstUnknownNode; i <= n; ++i) {
    for (int r = 0; r < kCount; ++r)
      rhs[r][i] = {static_cast<float>(x[i][r].re), static_cast<float>(x[i][r].im)};
  }
}

}  // namespace

// Builds the pattern from scratch, dropping what p held. It returns false when there is no unknown
// node or when some node floats; found is set only at the very end, so PatternFits turns down a
// pattern left half built.
bool FindNetworkPattern(NetworkPattern& p, const SystemDescription& d) {
  assert(NetworkShapeValid(d));
  p = NetworkPattern{};
  const int n = HighestNode(d);
  p.nodeCount = n;
  if (n < kFirstUnknownNode) return false;
  auto pairOf =
      std::make_unique<std::array<std::array<int16_t, kPatternNodes>, kPatternNodes>>();
  FindStamps(p, d, *pairOf);
  NodeGroups groups;
  for (const auto& [low, high] : p.pairNodes) groups.Join(low, high);
  if (groups.Floating(n)) return false;

  // start holds the couplings between unknown nodes, which are the matrix's off-diagonal entries.
  // atNode also keeps nodes 0 and 1, because admittances to them still count in the diagonal.
  std::array<NodeSet, kPatternNodes> start{};
  std::array<NodeSet, kPatternNodes> atNode{};  // every node a pair joins to it
  for (const auto& [low, high] : p.pairNodes) {
    atNode[low] |= Bit(high);
    atNode[high] |= Bit(low);
    if (low >= kFirstUnknownNode) {
      start[low] |= Bit(high);
      start[high] |= Bit(low);
    }
  }
  // Each diagonal is entered explicitly, so a node joined only to nodes 0 or 1 still has a row.
  for (int i = kFirstUnknownNode; i <= n; ++i) start[i] |= Bit(i);
  const std::array<NodeSet, kPatternNodes> rows = EliminateStructure(p, start);

  // Slots row by row, columns ascending.
  auto& slot = *pairOf;  // reused: slot of (row, column)
  for (auto& r : slot) r.fill(-1);
  int slots = 0;
  for (int r = kFirstUnknownNode; r <= n; ++r) {
    p.rowColumns[r] = rows[r];
    p.rowFirstSlot[r] = static_cast<uint16_t>(slots);
    ForEachNode(rows[r], [&](int c) { slot[r][c] = static_cast<int16_t>(slots++); });
  }
  p.value.assign(slots, Wide{});
  p.pairValue.assign(p.pairNodes.size(), Wide{});

  std::vector<bool> stamped(slots, false);
  for (int q = 0; q < static_cast<int>(p.pairNodes.size()); ++q) {
    const auto [low, high] = p.pairNodes[q];
    // A pair with node 0 or 1 has no off-diagonal entry, as those nodes have no row or column.
    if (low < kFirstUnknownNode) continue;
    const uint16_t lower = static_cast<uint16_t>(slot[high][low]);
    const uint16_t upper = static_cast<uint16_t>(slot[low][high]);
    p.blockEntries.push_back({static_cast<int16_t>(q), lower, upper});
    stamped[lower] = stamped[upper] = true;
  }
  // The pairs at a node, ordered by the other node.
  std::array<std::array<int16_t, kPatternNodes>, kPatternNodes> pairAt;
  // Looks up a pair's number from its two nodes in either order.
  for (int a = 0; a < kPatternNodes; ++a) pairAt[a].fill(-1);
  for (int q = 0; q < static_cast<int>(p.pairNodes.size()); ++q) {
    const auto [low, high] = p.pairNodes[q];
    pairAt[low][high] = pairAt[high][low] = static_cast<int16_t>(q);
  }
  ForEachNode(atNode[0], [&](int j) { p.groundPairs.push_back(pairAt[0][j]); });
  for (int i = kFirstUnknownNode; i <= n; ++i) {
    // The pairs of node i run from diagonalStart[i] up to diagonalStart[i + 1]; the entry for n +
    // 1, set after the loop, closes the last range.
    p.diagonalStart[i] = static_cast<uint16_t>(p.diagonalPairs.size());
    ForEachNode(atNode[i], [&](int j) { p.diagonalPairs.push_back(pairAt[i][j]); });
    p.diagonalSlot[i] = static_cast<uint16_t>(slot[i][i]);
    stamped[slot[i][i]] = true;
  }
  p.diagonalStart[n + 1] = static_cast<uint16_t>(p.diagonalPairs.size());
  // Slots that no pair or diagonal writes exist only for values created during elimination, so
  // stamping has to zero them itself.
  for (int s = 0; s < slots; ++s) {
    if (!stamped[s]) p.fillSlots.push_back(static_cast<uint16_t>(s));
  }

  // Lays out a full rectangle of slot numbers for each column, candidates by 1 + columnCount. With
  // candidates 2, 3, 4 and columns 3, 4 the width is 3, so row 3's entry in column 4 is at 1 * 3 +
  // 2 = 5. Every slot exists, because the symbolic elimination gave each candidate all the shared
  // columns.
  for (int i = kFirstUnknownNode; i <= n; ++i) {
    NetworkPattern::Column& column = p.elimination[i];
    column.blockStart = static_cast<uint32_t>(p.blockSlots.size());
    for (int t = 0; t < column.candidateCount; ++t) {
      const int j = p.candidateRows[column.firstCandidate + t];
      p.blockSlots.push_back(static_cast<uint16_t>(slot[j][i]));
      for (int q = 0; q < column.columnCount; ++q)
        p.blockSlots.push_back(
            static_cast<uint16_t>(slot[j][p.columns[column.firstColumn + q]]));
    }
  }
  p.found = true;
  return true;
}

// Finds a slot by counting the row's columns to the left of the wanted one. For columns {2,3,5}
// starting at slot 10, column 5 has two before it and is slot 12; column 4 is absent and gives -1.
int PatternSlot(const NetworkPattern& p, int row, int column) {
  assert(row >= kFirstUnknownNode && row <= p.nodeCount && column >= kFirstUnknownNode &&
         column <= p.nodeCount);
  const NodeSet columns = p.rowColumns[row];
  if (!(columns & Bit(column))) return -1;
  return p.rowFirstSlot[row] + std::popcount(columns & (Bit(column) - 1));
}

// Compares structure only: a changed component value still fits, a changed node or driver number
// does not. The counts are compared first so that the walk over the stamps cannot run past their
// end.
bool PatternFits(const NetworkPattern& p, const SystemDescription& d) {
  if (!p.found || p.componentCount != static_cast<int>(d.components.size()) ||
      p.stamps.size() != d.components.size() + d.branches.size() ||
      p.nodeCount != HighestNode(d)) {
    return false;
  }
  // The stamps are walked in the order FindStamps made them, components before branches.
  size_t s = 0;
  auto same = [&](int low, int high, int driver) {
    const NetworkPattern::Stamp& stamp = p.stamps[s++];
    const auto& nodes = p.pairNodes[stamp.pair];
    return nodes[0] == low && nodes[1] == high && (driver == 0 || stamp.driver == driver);
  };
  for (const Component& c : d.components) {
    if (!same(c.node1, c.node2, 0)) return false;
  }
  for (const SpkBranch& b : d.branches) {
    if (!same(std::min(b.node1, b.node2), std::max(b.node1, b.node2), b.driver))
      return false;
  }
  return true;
}

// Each pair collects minus the sum of its admittances, and each diagonal subtracts its pairs
// again. Admittances 0.5 and 0.25 between nodes 2 and 3 give -0.75 in both off-diagonal slots and
// add 0.75 to both diagonals.
bool StampPatternValues(NetworkPattern& p, const SystemDescription& d,
                        const ResponseStore& store, float omega, int k,
                        std::span<Complex> rhs) {
  assert(p.found && k >= 1 && k < store.PointSlots());
  const int n = p.nodeCount;
  // Clears nodes 0 to n, so rhs needs room for n + 1 entries.
  std::fill_n(rhs.begin(), n + 1, Complex{});
  auto stamp = [&](const NetworkPattern::Stamp& s, Complex y) {
    // Singles widen exactly; the sums are made in doubles, from 0.
    Wide& sum = p.pairValue[s.pair];
    if (s.firstOfPair) sum = {};
    sum.re -= y.re;
    sum.im -= y.im;
    if (s.rhsNode != 0) rhs[s.rhsNode] = ComplexOp(rhs[s.rhsNode], '+', y);
  };
  UsableCheck check;
  const int components = p.componentCount;
  for (int s = 0; s < components; ++s) {
    const Complex y = ComponentAdmittance(d.components[s], omega);
    check.Add(y);
    stamp(p.stamps[s], y);
  }
  for (size_t s = components; s < p.stamps.size(); ++s) {
    const Complex y = store.driverAdmittance[k][p.stamps[s].driver];
    check.Add(y);
    stamp(p.stamps[s], y);
  }
  // On failure p.value has not been restamped and still holds older numbers, while the pair sums
  // and rhs have changed, so the caller must not go on to factor it.
  if (!check.Passed()) return false;
  // The previous factoring left its results in these slots, and they would otherwise enter this
  // frequency's elimination.
  for (uint16_t s : p.fillSlots) p.value[s] = {};
  for (const NetworkPattern::BlockEntry& e : p.blockEntries)
    p.value[e.lower] = p.value[e.upper] = p.pairValue[e.pair];
  for (int i = kFirstUnknownNode; i <= n; ++i) {
    Wide diagonal{};
    for (int q = p.diagonalStart[i]; q < p.diagonalStart[i + 1]; ++q) {
      const Wide& y = p.pairValue[p.diagonalPairs[q]];
      diagonal.re -= y.re;
      diagonal.im -= y.im;
    }
    p.value[p.diagonalSlot[i]] = diagonal;
  }
  return true;
}

// Factors p.value in place with row exchanges, so it must be stamped again before another
// factoring. False means that a column had no usable pivot; the values are then only partly
// factored.
bool FactorPatternValues(NetworkPattern& p, std::span<int16_t> pivotRow,
                         std::span<double> pivotScale) {
  Wide* v = p.value.data();
  for (int i = kFirstUnknownNode; i <= p.nodeCount; ++i) {
    const NetworkPattern::Column& column = p.elimination[i];
    const int candidates = column.candidateCount;
    const int w = 1 + column.columnCount;
    const uint16_t* block = p.blockSlots.data() + column.blockStart;
    double largest = 0.0;
    int chosen = 0;
    for (int t = 0; t < candidates; ++t) {
      const Wide a = v[block[t * w]];
      const double size = a.re * a.re + a.im * a.im;
      // The strict comparison keeps the earliest candidate on a tie, avoiding needless exchanges,
      // and passes over NaN.
      if (size > largest) {
        largest = size;
        chosen = t;
      }
    }
    pivotRow[i] = p.candidateRows[column.firstCandidate + chosen];
    const double scale = largest > 0.0 ? 1.0 / largest : 0.0;
    pivotScale[i] = scale;
    // The scale is infinite when the squared size is so small that its reciprocal overflows, so
    // such a pivot counts as zero.
    if (!(largest > 0.0) || !std::isfinite(scale)) return false;
    if (chosen != 0) {
      const uint16_t* other = block + chosen * w;
      // Only column i and the shared columns are exchanged. Multipliers of earlier columns stay
      // where they are, which Substitute allows for.
      for (int q = 0; q < w; ++q) std::swap(v[block[q]], v[other[q]]);
    }
    const Wide pivot = v[block[0]];
    for (int t = 1; t < candidates; ++t) {
      const uint16_t* row = block + t * w;
      Wide& a = v[row[0]];
      // A zero entry already serves as its own multiplier and would leave the row unchanged.
      if (IsZero(a)) continue;
      const Wide multiplier = DivideByPivot(a, pivot, scale);
      // The multiplier takes the place of the entry it eliminates, where substitution reads it.
      // With pivot 4 and entry 2 it is 0.5, and a 3 further along, under a 2 in the pivot row,
      // becomes 3 - 0.5 * 2 = 2.
      a = multiplier;
      for (int q = 1; q < w; ++q)
        v[row[q]] = MinusProduct(v[row[q]], multiplier, v[block[q]]);
    }
  }
  return true;
}

// Takes one to five right-hand sides, or none, and turns the count into a template argument so
// that the inner loops have a fixed length. The factors are only read, so one factoring can serve
// several calls.
void SubstitutePatternValues(const NetworkPattern& p, std::span<const int16_t> pivotRow,
                             std::span<const double> pivotScale,
                             std::span<NodeVector> rhs) {
  switch (rhs.size()) {
    case 1:
      return Sweep<1>(p, pivotRow, pivotScale, rhs);
    case 2:
      return Sweep<2>(p, pivotRow, pivotScale, rhs);
    case 3:
      return Sweep<3>(p, pivotRow, pivotScale, rhs);
    case 4:
      return Sweep<4>(p, pivotRow, pivotScale, rhs);
    case 5:
      return Sweep<5>(p, pivotRow, pivotScale, rhs);
    default:
      assert(rhs.empty());
  }
}

}  // namespace zephon
