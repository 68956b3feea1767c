// Builds programs by hand, without the front end: byte code from small
// encoders, symbol tables filled directly, then the real linker.
#ifndef GOSSAMINE_TESTS_ASSEMBLER_H
#define GOSSAMINE_TESTS_ASSEMBLER_H

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "byte_code.h"
#include "compiler.h"
#include "linker.h"
#include "message_sink.h"
#include "script_program.h"

namespace assembler {

using Bytes = std::vector<unsigned char>;

// Bytes is an alias of a std::vector, so argument-dependent lookup does not reach this namespace:
// users elsewhere need a using directive for the + between pieces to compile.
inline Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

inline Bytes Int(int value) {
  Bytes out(4);
  StoreInt32(out.data(), value);
  return out;
}

inline int Len(const Bytes& b) { return static_cast<int>(b.size()); }

// The constant is tagged double even for whole numbers, and its eight bytes are copied in the
// host's representation.
inline Bytes Const(double value) {
  unsigned char bytes[8];
  std::memcpy(bytes, &value, 8);
  Bytes out(kConstantSize);
  MakeConstant(out.data(), kTypeDouble, bytes);
  return out;
}

inline Bytes Var(int type, int var) {
  Bytes out(kVariableOperandSize);
  MakeLoadVariable(out.data(), type, var);
  return out;
}

// The index expression follows the operand directly and must already be complete, including any
// scaling by the element size.
inline Bytes Elem(int type, int var, const Bytes& index) {
  Bytes out(kVariableOperandSize);
  MakeLoadElement(out.data(), type, var);
  return out + index;
}

inline Bytes AddrOf(int var) {
  Bytes out(kVariableOperandSize);
  MakeAddressOfVariable(out.data(), 0, var);
  return out;
}

inline Bytes Op(int op) { return Bytes{kClassOperator, static_cast<unsigned char>(op)}; }
inline Bytes Op(int op, const Bytes& a) { return Op(op) + a; }
inline Bytes Op(int op, const Bytes& a, const Bytes& b) { return Op(op) + a + b; }

// The number after the operator counts the items, not their bytes.
inline Bytes Comma(std::initializer_list<Bytes> items) {
  Bytes out = Op(kOpComma) + Int(static_cast<int>(items.size()));
  for (const Bytes& item : items) out = out + item;
  return out;
}

// Both lengths are measured from the start of cond: the first reaches the end of the whole
// expression, the second the start of otherwise. A 6-byte variable with two 10-byte constants
// gives 26 and 16.
inline Bytes Conditional(const Bytes& cond, const Bytes& then, const Bytes& otherwise) {
  return Op(kOpConditional) + Int(Len(cond) + Len(then) + Len(otherwise)) +
         Int(Len(cond) + Len(then)) + cond + then + otherwise;
}

// The arguments in source order; they are encoded last first.
inline Bytes Call(int returnType, int fn, std::initializer_list<Bytes> args) {
  // No argument count is written, so args must match the parameters of fn.
  Bytes out{kClassCall, static_cast<unsigned char>(returnType)};
  out = out + Int(fn);
  std::vector<Bytes> list(args);
  for (auto it = list.rbegin(); it != list.rend(); ++it) out = out + *it;
  return out;
}

inline Bytes Stmt(int code) { return Bytes{kClassStatement, static_cast<unsigned char>(code)}; }

inline Bytes Block(std::initializer_list<Bytes> statements) {
  Bytes body;
  for (const Bytes& s : statements) body = body + s;
  return Stmt(kStmtBlock) + Int(Len(body)) + body;
}

// The single length spans condition and body, so adding it to the start of the condition gives the
// loop's end.
inline Bytes While(const Bytes& cond, const Bytes& body) {
  return Stmt(kStmtWhile) + Int(Len(cond) + Len(body)) + cond + body;
}

// The body comes first, so its length locates the condition, where continue goes; the second
// length locates the end.
inline Bytes DoWhile(const Bytes& body, const Bytes& cond) {
  return Stmt(kStmtDoWhile) + Int(Len(body)) + Int(Len(body) + Len(cond)) + body + cond;
}

// Neither length includes init, although init is encoded first. The second starts counting at
// cond, so an 18-byte condition, 2-byte body and 8-byte step give 2 and 28. An omitted expression
// still needs a placeholder such as Op(kOpOne).
inline Bytes For(const Bytes& init, const Bytes& cond, const Bytes& body, const Bytes& step) {
  return Stmt(kStmtFor) + Int(Len(body)) + Int(Len(cond) + Len(body) + Len(step)) + init + cond +
         body + step;
}

// The condition is in neither length. A missing else is written as length 0 and adds no bytes.
inline Bytes If(const Bytes& cond, const Bytes& then, const Bytes& otherwise = Bytes()) {
  return Stmt(kStmtIf) + Int(Len(then)) + Int(Len(otherwise)) + cond + then + otherwise;
}

inline Bytes Return(const Bytes& value) { return Stmt(kStmtReturn) + value; }

struct CaseLabel {
  int value;
  // Counted in bytes from the start of the switch body, not from the statement header.
  int offset;
};

// The label table stands between the selector and the body. Without a default, pass the body's
// length as defaultOffset, so that an unmatched value skips the body.
inline Bytes Switch(const Bytes& selector, const Bytes& body, int defaultOffset,
                    std::initializer_list<CaseLabel> cases) {
  Bytes out = Stmt(kStmtSwitch) + selector + Int(Len(body)) + Int(defaultOffset) +
              Int(static_cast<int>(cases.size()));
  for (const CaseLabel& label : cases) out = out + Int(label.value) + Int(label.offset);
  return out + body;
}

// A compiler holding only tables, and the program they link into.
class Assembly {
 public:
  Assembly() {
    program = new ScriptProgram;
    program->Create();
    program->print = CaptureMessage;
    messages().clear();
    // Global allocates through this pointer, so the storage of script globals comes from the
    // program's own arena.
    c.arena = program->arena;
    // The built-in types go in first and in code order, so that a code such as kTypeInt also
    // serves as the type index given to Global; array types follow them.
    for (int code = kTypeChar; code <= kTypeVoid; ++code) {
      TypeDesc builtin;
      builtin.base = code;
      c.TypeTable.Append(builtin);
    }
  }
  ~Assembly() { delete program; }

  int ArrayType(int element, std::initializer_list<int> dims) {
    TypeDesc type;
    type.kind = kKindArray;
    type.base = element;
    for (int d : dims) type.dims.Append(d);
    return c.TypeTable.Append(type);
  }

  int Global(int type) {
    VarEntry var;
    var.storage = kStorageExtern;
    var.type = type;
    var.address = c.arena->Alloc(TypeSize(&c, type));
    return c.VariableTable.Append(var);
  }

  // The pointer is stored as given, so the object must outlive every run that uses it.
  int HostVariable(int type, void* address) {
    VarEntry var;
    var.type = type;
    var.address = static_cast<unsigned char*>(address);
    return c.VariableTable.Append(var);
  }

  int Auto(int type) {
    VarEntry var;
    var.type = type;
    return c.VariableTable.Append(var);
  }

  // Parameters and locals are indexes obtained from Auto. They share one list, parameters first,
  // and paramCount marks the border: params {a, b} and locals {n} give a, b, n with a count of 2.
  int Function(int returnType, std::vector<int> params, std::vector<int> locals, const Bytes& code) {
    FuncDesc fn;
    fn.returnType = returnType;
    fn.defined = 1;
    fn.paramCount = static_cast<int>(params.size());
    for (int v : params) fn.vars.Append(v);
    for (int v : locals) fn.vars.Append(v);
    fn.code.WriteBlock(code.data(), Len(code));
    // Writing leaves the position at the end, so it is moved back to the start. An empty buffer
    // has no valid position to seek to, hence the test.
    if (fn.code.Length() > 0) fn.code.Seek(0);
    return c.FunctionTable.Append(fn);
  }

  int Host(HostFunction host, int returnType, std::vector<int> paramTypes) {
    FuncDesc fn;
    fn.isHost = true;
    fn.defined = 1;
    fn.host = host;
    fn.returnType = returnType;
    fn.paramCount = static_cast<int>(paramTypes.size());
    // Callers pass types here, not variable indexes; each type gets a fresh table entry.
    for (int t : paramTypes) fn.vars.Append(Auto(t));
    return c.FunctionTable.Append(fn);
  }

  // Call this once the tables are filled and before Run or Read. The leading :: is needed because
  // the member's own name hides the linker's function.
  void Link() { ::Link(&c, program); }

  template <typename... Args>
  double Run(int fn, Args... args) {
    return program->methods->Call(program, fn, args...);
  }

  double Read(int var) {
    return TypedLoad(program->VarRecords[var].address, program->VarRecords[var].type);
  }

  // The text is shared by all Assembly objects, and constructing another one clears it.
  static std::string& messages() { return CapturedMessages(); }

  ScriptCompiler c;
  ScriptProgram* program;

};

}  // namespace assembler

#endif
