// Reads the byte code of one function's expressions into trees, so that the
// translator can choose instructions by the shape of what it evaluates.
// Every read is checked against the code's length: byte code that cannot be
// decoded becomes a failure node, which the run reports when it gets there.
#ifndef GOSSAMINE_EXPRESSION_TREE_H
#define GOSSAMINE_EXPRESSION_TREE_H

#include <cstdint>
#include <deque>
#include <vector>

#include "internal_code.h"
#include "run_limits.h"

struct ScriptProgram;

// Node classes beyond the byte code's own.
constexpr unsigned char kNodeFailure = 0;  // sub: the RunFailureKind

struct ExprNode {
  unsigned char cls = 0;  // instruction class, or kNodeFailure
  unsigned char sub = 0;  // operator, type, or failure kind
  bool pure = true;       // evaluation stores nothing and calls nothing
  bool failed = false;    // decoding stopped inside: nothing after it runs
  bool branchesMeet = true;  // conditional: both paths go on at one place
  int32_t index = 0;      // variable or function index
  double value = 0.0;     // constant
  int first = 0;          // children, in ExpressionTree::kids
  int count = 0;
  int64_t end = -1;       // byte position after it, where evaluation goes on
};

class ExpressionTree {
 public:
  ExpressionTree(const unsigned char* code, int length, const ScriptProgram& program)
      : code_(code), length_(length), program_(program) {}

  // The expression at pos; its node index.
  int Parse(int64_t pos, int depth);

  const ExprNode& Node(int node) const { return nodes_[node]; }
  int Kid(int node, int k) const { return kids_[nodes_[node].first + k]; }

  // Gives the nodes' memory back once the function is translated.
  void Clear();

  // Bounds-checked reads of the byte code.
  bool ReadByte(int64_t pos, unsigned char* out) const;
  bool ReadInt(int64_t pos, int32_t* out) const;

 private:
  int ParseOperand(int64_t pos, int depth);
  int ParseOperator(int64_t pos, unsigned char op, int depth);
  int ParseTarget(int64_t pos, int depth);
  int ParseConstant(int64_t pos, unsigned char type);
  int ParseConditional(int64_t pos, int depth);
  int ParseList(int node, int64_t pos, int32_t count, int depth);
  int Binary(int64_t header, int left, int depth);
  int Failure(RunFailureKind kind);
  int Constant(double value, int64_t end);
  int NewNode(unsigned char cls, unsigned char sub);
  // Appends children read so far; the node ends where the last one does.
  void Adopt(int node, const int* children, int count);

  const unsigned char* code_;
  int length_;
  const ScriptProgram& program_;
  // A function's nodes stay until it is translated: a source of one long
  // expression makes millions of them, which grow in pieces instead of being
  // copied into an array twice the size.
  std::deque<ExprNode> nodes_;
  std::deque<int> kids_;
  std::vector<int64_t> spine_;  // headers of a left-nested operator chain
};

#endif
