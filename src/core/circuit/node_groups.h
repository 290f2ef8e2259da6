// The groups of nodes that a network's non-zero admittances join, as a
// union-find forest over nodes 0..61: the test for free nodes that reach
// neither ground nor the input.
#ifndef ZEPHON_CIRCUIT_NODE_GROUPS_H_
#define ZEPHON_CIRCUIT_NODE_GROUPS_H_

#include <array>
#include <cstdint>

namespace zephon {

class NodeGroups {
 public:
  static constexpr int kNodes = 62;
  NodeGroups() {
    for (int i = 0; i < kNodes; ++i) parent_[i] = static_cast<int8_t>(i);
  }
  int Root(int i) {
    while (parent_[i] != i) i = parent_[i] = parent_[parent_[i]];
    return i;
  }
  void Join(int a, int b) { parent_[Root(a)] = static_cast<int8_t>(Root(b)); }
  // True when some free node 2..n reaches neither ground nor the input.
  // Such a group's equations are dependent at every frequency, but rounding
  // often leaves a tiny non-zero pivot instead of an exact zero, which would
  // make the point look solvable at some frequencies and not at others.
  bool Floating(int n) {
    const int ground = Root(0), input = Root(1);
    for (int i = 2; i <= n; ++i) {
      const int r = Root(i);
      if (r != ground && r != input) return true;
    }
    return false;
  }

 private:
  std::array<int8_t, kNodes> parent_;
};

}  // namespace zephon

#endif  // ZEPHON_CIRCUIT_NODE_GROUPS_H_
