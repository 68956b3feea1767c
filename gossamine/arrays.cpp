// Array declarators: dimensions, brace and string initialisers, and the
// static and automatic array variables they declare.
#include <algorithm>
#include <cstring>
#include <vector>

#include "compiler.h"
#include "diagnostics.h"

// Product of the dimensions after depth, saturating at kUnlimitedItems.
int ElementStride(const TypeDesc& type, int depth) {
  long long product = 1;
  for (int i = depth + 1; i < type.dimCount(); ++i) {
    int d = type.Dim(i);
    if (d == kUnknownDimension) return kUnknownDimension;
    product *= d;
    if (product > kUnlimitedItems) product = kUnlimitedItems;
  }
  return static_cast<int>(product);
}

// dimensions: "[" [ constant-expression ] "]" { "[" [ constant-expression ] "]" }
void ParseDimensions(ScriptCompiler* c, TypeDesc* type, int depth) {
  ParseDepthGuard guard(c);
  int value = kUnknownDimension;
  if (NextSignificantToken(c) != kTokenRightBracket) {
    double d = EvalConstExpression(c);
    if (!(d > 0.0)) throw DimensionError{26};
    if (!TokenIs(c, kTokenRightBracket)) throw DimensionError{24};
    value = d >= kUnlimitedItems ? kUnlimitedItems : static_cast<int>(d);
  }
  if (NextSignificantToken(c) == kTokenLeftBracket) {
    ParseDimensions(c, type, depth + 1);
  } else {
    type->kind = kKindArray;
    type->name[0] = 0;
    type->dims.Clear();
    for (int i = 0; i <= depth; ++i) {
      if (type->dims.Append(kUnknownDimension) < 0) throw kFatalOutOfMemory;
    }
  }
  *type->dims.GetAt(depth) = value;
}

namespace {

// The initial values of an array while its initialiser is read. They are
// gathered apart from the arena, so that strings reserved by sizeof inside
// the initialiser cannot overlap them, and copied in once the array's own
// storage is reserved.
struct Initialiser {
  TypeDesc* type;
  bool isChar;
  int elementSize;
  std::vector<unsigned char> image;

  // Where element number position goes; it must fit in the arena's room.
  unsigned char* Element(ScriptCompiler* c, long long position, long long elements = 1) {
    long long end = (position + elements) * elementSize;
    if (end > ArenaFreeBytes(c)) throw kFatalOutOfMemory;
    if (static_cast<std::size_t>(end) > image.size()) image.resize(static_cast<std::size_t>(end));
    return image.data() + position * elementSize;
  }
};

// Passes over the rest of a declarator up to its "," or ";", so that one
// mistake is reported once.
void SkipRestOfDeclarator(ScriptCompiler* c) {
  int depth = 0;
  while (!TokenIs(c, kTokenEnd) && !TokenIs(c, kTokenSemicolon)) {
    if (TokenIs(c, kTokenLeftBrace)) ++depth;
    if (TokenIs(c, kTokenRightBrace)) --depth;
    if (depth <= 0 && TokenIs(c, kTokenComma)) return;
    NextSignificantToken(c);
  }
}

// Passes over the rest of a brace initialiser, stopping at its "}".
void SkipToClosingBrace(ScriptCompiler* c) {
  int depth = 0;
  while (!TokenIs(c, kTokenEnd) && !TokenIs(c, kTokenSemicolon)) {
    if (TokenIs(c, kTokenLeftBrace)) ++depth;
    if (TokenIs(c, kTokenRightBrace) && --depth < 0) return;
    NextSignificantToken(c);
  }
}

// initializer: "{" item { "," item } "}", item: "{" ... "}" | string | values
void InitArray(ScriptCompiler* c, Initialiser* init, int depth, long long position,
               bool singleItem) {
  ParseDepthGuard guard(c);
  TypeDesc* type = init->type;
  int stride = depth < type->dimCount() ? ElementStride(*type, depth) : 0;
  if (depth >= type->dimCount() || stride < 1) {
    ReportError(c, depth >= type->dimCount() ? 31 : 26);
    NextSignificantToken(c);
    SkipToClosingBrace(c);
    return;
  }
  int dim = type->Dim(depth);
  int limit = dim == kUnknownDimension ? kUnlimitedItems : dim;
  bool innermost = depth == type->dimCount() - 1;
  long long items = 0;
  do {
    NextSignificantToken(c);
    if (TokenIs(c, kTokenLeftBrace)) {
      InitArray(c, init, depth + 1, position, false);
      if (!TokenIs(c, kTokenRightBrace)) ReportError(c, 25);
      position += stride;
      ++items;
      NextSignificantToken(c);
    } else if (init->isChar && TokenIs(c, kTokenQuote)) {
      int length = ReadStringLiteral(c, 0);
      std::memcpy(init->Element(c, position, length + 1), ArenaTop(c),
                  static_cast<std::size_t>(length + 1));
      if (innermost) {
        long long counted = length + (dim == kUnknownDimension ? 1 : 0);
        if (items + counted > limit) ReportError(c, 31);
        items += counted;
        position += counted;
      } else {
        if (length > stride) ReportError(c, 31);
        ++items;
        position += stride;
      }
      NextSignificantToken(c);
    } else {
      UngetToken(c);
      for (int i = 0; i < stride; ++i) {
        NextSignificantToken(c);
        double value = EvalConstExpression(c);
        TypedStore(init->Element(c, position), type->base, value);
        ++position;
        if (!TokenIs(c, kTokenComma)) break;
      }
      ++items;
    }
  } while (!singleItem && TokenIs(c, kTokenComma) && items < limit);
  if (dim == kUnknownDimension)
    *type->dims.GetAt(depth) = items > kUnlimitedItems ? kUnlimitedItems : static_cast<int>(items);
}

// Closes a brace initialiser: "}" and the token after it.
void ExpectClosingBrace(ScriptCompiler* c) {
  if (!TokenIs(c, kTokenRightBrace)) {
    ReportError(c, 25);
    SkipToClosingBrace(c);
    if (!TokenIs(c, kTokenRightBrace)) return;
  }
  NextSignificantToken(c);
}

// array-declarator: name dimensions [ "=" initializer ]; the element count.
int CompileArrayDeclarator(ScriptCompiler* c, TypeDesc* type, Initialiser* init) {
  NextSignificantToken(c);
  try {
    ParseDimensions(c, type, 0);
  } catch (const DimensionError& error) {
    ReportError(c, error.code);
    ReportError(c, 26);
    SkipRestOfDeclarator(c);
    return 0;
  }
  int count = ElementStride(*type, -1);
  if (TokenIs(c, kTokenAssign)) {
    switch (type->base) {
      case kTypeChar:
        NextSignificantToken(c);
        if (TokenIs(c, kTokenLeftBrace)) {
          InitArray(c, init, 0, 0, false);
          ExpectClosingBrace(c);
        } else if (TokenIs(c, kTokenQuote)) {
          if (type->dimCount() > 1) ReportError(c, 38);
          UngetToken(c);
          // Without braces the string is the whole initialiser; a comma
          // after it starts the next declarator.
          InitArray(c, init, 0, 0, true);
        } else {
          count = 0;
          break;
        }
        count = ElementStride(*type, -1);
        break;
      case kTypeShort:
      case kTypeInt:
      case kTypeFloat:
      case kTypeDouble:
        NextSignificantToken(c);
        if (TokenIs(c, kTokenLeftBrace)) {
          InitArray(c, init, 0, 0, false);
          ExpectClosingBrace(c);
        } else {
          ReportError(c, 27);
        }
        count = ElementStride(*type, -1);
        break;
      default:
        count = 0;
        break;
    }
  }
  if (count <= 0) ReportError(c, 26);
  return count;
}

// The array's storage with its initial values; bytes that no value
// reached keep the arena's zero.
unsigned char* ReserveArray(ScriptCompiler* c, const Initialiser& init, int count) {
  long long bytes = count > 0 ? static_cast<long long>(count) * init.elementSize : 0;
  if (bytes > ArenaFreeBytes(c)) throw kFatalOutOfMemory;
  unsigned char* address = c->arena->Alloc(static_cast<int>(bytes));
  if (!address) throw kFatalOutOfMemory;
  std::size_t filled = std::min(init.image.size(), static_cast<std::size_t>(bytes));
  if (filled > 0) std::memcpy(address, init.image.data(), filled);
  return address;
}

struct DeclaredArray {
  int typeId;
  int bytes;
  VarEntry var;
};

DeclaredArray DeclareArray(ScriptCompiler* c, int qualifier, int storage, int elementType) {
  DeclaredArray result;
  TakeTokenAsName(c, result.var.name);
  TypeDesc type;
  type.kind = kKindArray;
  type.base = elementType;
  Initialiser init{&type, elementType == kTypeChar, TypeSize(c, elementType), {}};
  int count = CompileArrayDeclarator(c, &type, &init);
  result.var.address = ReserveArray(c, init, count);
  result.bytes = count > 0 ? count * TypeSize(c, elementType) : 0;
  result.typeId = DeclareType(c, type);
  result.var.storage = storage;
  result.var.qualifier = qualifier;
  result.var.type = result.typeId;
  return result;
}

}  // namespace

void DeclareStaticArray(ScriptCompiler* c, int qualifier, int storage, int elementType) {
  DeclaredArray array = DeclareArray(c, qualifier, storage, elementType);
  DeclareVariable(c, array.var);
}

// The named array gets a frame slot; a nameless twin keeps the initial
// image in the arena, copied into the slot whenever the declaration runs.
void DeclareLocalArray(ScriptCompiler* c, CodeBuffer* code, FuncDesc* function, int qualifier,
                       int storage, int elementType) {
  DeclaredArray array = DeclareArray(c, qualifier, storage, elementType);
  int named = DeclareVariable(c, array.var);
  if (named < 0) return;
  VarEntry image = array.var;
  image.name[0] = 0;
  image.storage = kStorageStatic;
  int imageIndex = DeclareVariable(c, image);
  if (function->vars.Append(named) < 0) throw kFatalOutOfMemory;
  unsigned char header[kHeaderSize];
  MakeBlockCopyHeader(header);
  code->WriteBlock(header, kHeaderSize);
  code->WriteInt(named);
  code->WriteInt(imageIndex);
  code->WriteInt(array.bytes);
}
