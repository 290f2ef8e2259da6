// The structure of one circuit's nodal matrix and of its factors, which is
// the same at every frequency point. Found once per computation, it lets each
// point stamp only values and eliminate and substitute over lists of the
// entries that can be non-zero, instead of scanning the dense matrix for
// zeros (network_solver.h uses it; nothing else needs to).
//
// The lists hold for every row order that partial pivoting may choose: at
// column i the rows that can hold a non-zero entry there (the candidates, the
// diagonal row first) all get the union of their entries right of column i,
// so whichever candidate wins the pivot search, the exchanged and the updated
// rows stay inside the lists. The pivot is still searched at every point,
// over the candidates in ascending row order with the dense rule (a strictly
// larger squared magnitude wins, so the upper row keeps a tie), and a zero
// multiplier still leaves its row alone. Every entry outside the lists is
// exactly zero in the dense elimination, and an update by an entry that
// happens to be zero changes nothing (no factor entry is ever -0, and with
// finite admittances every factor entry is finite): the factors and the
// solutions are the dense elimination's to the bit.
//
// The lists need finite, non-zero admittances: the floating-node check is
// made once on the structure, and a zero times an infinite value is not the
// zero the dense elimination skips. StampPatternValues says when a point
// has another admittance; the solver then takes the dense way for it.
//
// Nodes as in network_solver.h: 0 ground, 1 the input, 2..N the unknowns.
#ifndef ZEPHON_CIRCUIT_NETWORK_PATTERN_H_
#define ZEPHON_CIRCUIT_NETWORK_PATTERN_H_

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "core/base/complex.h"
#include "core/circuit/wide_complex.h"
#include "core/description/response_store.h"
#include "core/description/system_description.h"

namespace zephon {

inline constexpr int kPatternNodes = kMaxNode + 2;  // nodes 0..61
// The most right-hand sides one substitution sweep carries.
inline constexpr int kSweepWidth = kMaxObservationPoints;

// Complex values of nodes 0..61.
using NodeVector = std::array<Complex, kPatternNodes>;

struct NetworkPattern {
  // False when the network is solved the dense way at every point: no
  // unknown node (N <= 1), a shape the solver cannot index, or free nodes
  // that reach neither ground nor the input.
  bool found = false;
  int nodeCount = 0;  // N

  // One stamp per component (table order), then per SPK branch (list order).
  struct Stamp {
    int16_t pair = 0;          // index into pairNodes
    int16_t rhsNode = 0;       // node whose right-hand side gets +y; 0 for none
    int16_t driver = 0;        // SPK branches: the driver whose admittance it takes
    bool firstOfPair = false;  // starts its pair's sum
  };
  int componentCount = 0;
  std::vector<Stamp> stamps;
  // The distinct node pairs (low < high) in order of first appearance.
  std::vector<std::array<int16_t, 2>> pairNodes;

  // A pair between unknown nodes: the slots of (high, low) and (low, high).
  struct BlockEntry {
    int16_t pair = 0;
    uint16_t lower = 0, upper = 0;
  };
  std::vector<BlockEntry> blockEntries;
  // The pairs with ground, in ascending order of their other node: row and
  // column 0 of the nodal matrix.
  std::vector<int16_t> groundPairs;
  // The pairs at node i, in ascending order of the other node, are
  // diagonalPairs[diagonalStart[i] .. diagonalStart[i + 1]); the diagonal
  // is the negated sum of their values in that order.
  std::vector<int16_t> diagonalPairs;
  std::array<uint16_t, kPatternNodes + 1> diagonalStart{};
  std::array<uint16_t, kPatternNodes> diagonalSlot{};
  // Slots that no stamp writes: the fill, zero before each elimination.
  std::vector<uint16_t> fillSlots;

  // Column i (2..N) of the elimination: its candidate rows, ascending from
  // row i, are candidateRows[firstCandidate ..) and the columns right of i
  // that they share are columns[firstColumn ..); from blockStart on,
  // blockSlots holds for each candidate in turn the slot of its entry in
  // column i followed by the slots of its entries in those columns.
  struct Column {
    uint32_t blockStart = 0;
    uint16_t firstCandidate = 0, candidateCount = 0;
    uint16_t firstColumn = 0, columnCount = 0;
  };
  std::array<Column, kPatternNodes> elimination{};
  // The columns below N with more than one candidate, ascending: the only
  // ones whose rows may be exchanged or that have multipliers.
  std::vector<int16_t> exchangeColumns;
  std::vector<int16_t> candidateRows;
  std::vector<int16_t> columns;
  std::vector<uint16_t> blockSlots;

  // Row r's entries are the slots rowFirstSlot[r] on, in ascending order of
  // their columns, which are the bits of rowColumns[r].
  std::array<uint64_t, kPatternNodes> rowColumns{};
  std::array<uint16_t, kPatternNodes> rowFirstSlot{};

  // The values of the point being solved.
  std::vector<Wide> pairValue;  // minus the sum of the admittances of a pair
  std::vector<Wide> value;      // matrix entries, then factors, by slot
};

// Finds the pattern of the description's network; false (and found false)
// when it has none (see found). The shape must be valid (NetworkShapeValid).
bool FindNetworkPattern(NetworkPattern& pattern, const SystemDescription& description);

// The slot of entry (row, column), rows and columns 2..N; -1 for an entry
// that is zero at every point.
int PatternSlot(const NetworkPattern& pattern, int row, int column);

// True when the pattern was found for a network of the description's shape.
bool PatternFits(const NetworkPattern& pattern, const SystemDescription& description);

// The values of point k at omega (rad/s) into the pattern's slots, and the
// right-hand side that the 1 V source injects into rhs[0..N]. False, with
// nothing usable written, when some admittance is zero or not finite.
bool StampPatternValues(NetworkPattern& pattern, const SystemDescription& description,
                        const ResponseStore& store, float omega, int k,
                        std::span<Complex> rhs);

// Eliminates columns 2..N of the stamped values in place, filling
// pivotRow[2..N] and pivotScale[2..N] (1 / |pivot|^2) as the dense
// elimination does; false at a column with no non-zero candidate.
bool FactorPatternValues(NetworkPattern& pattern, std::span<int16_t> pivotRow,
                         std::span<double> pivotScale);

// Replaces entries 2..N of each of the 1..kSweepWidth right-hand sides by
// the solution of the factored system, in one sweep over the factors, each
// treated exactly as the dense substitution treats it (in doubles, the
// result rounded to singles).
void SubstitutePatternValues(const NetworkPattern& pattern,
                             std::span<const int16_t> pivotRow,
                             std::span<const double> pivotScale,
                             std::span<NodeVector> rhs);

}  // namespace zephon

#endif  // ZEPHON_CIRCUIT_NETWORK_PATTERN_H_
