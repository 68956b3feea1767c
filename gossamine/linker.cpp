/*
 * Turns the compiler's type, variable and function tables into the records a ScriptProgram runs
 * from. Link copies type sizes and variables first, because LinkFunction reads both when it lays
 * out a function's frame. Translation comes last, in a second pass over the functions, since a
 * function may refer to the frame of one that stands later in the table.
 */
#include "linker.h"

#include <cstdlib>
#include <new>
#include <utility>
#include <vector>

#include "compiler.h"
#include "function_translator.h"

namespace {

template <typename T>
T* AllocateArray(int count) {
  // Asks for at least one element, as calloc may answer null for zero bytes and that would pass
  // for exhausted memory. The elements start out zeroed.
  T* array = static_cast<T*>(std::calloc(static_cast<size_t>(count > 0 ? count : 1), sizeof(T)));
  if (!array) throw kFatalOutOfMemory;
  return array;
}

bool IsArrayType(ScriptCompiler* c, int type) {
  const TypeDesc* desc = TypeById(c, type);
  return desc && desc->kind == kKindArray;
}

int ParameterSlotSize(ScriptCompiler* c, int type) {
  if (type == kTypeDouble) return kDoubleSlotSize;
  // An array parameter takes one address slot whatever the array's length, unlike a local array,
  // which takes its full size.
  return IsArrayType(c, type) ? kAddressSlotSize : kScalarSlotSize;
}

int LocalSlotSize(const ScriptProgram& program, int type) {
  if (type >= kTypeChar && type <= kTypeFloat) return kScalarSlotSize;
  if (type == kTypeDouble) return kDoubleSlotSize;
  int size = program.TypeSizes[type];
  // A type without a positive size takes no room, so offsets never move backwards.
  return size > 0 ? size : 0;
}

// One frame slot at the given offset; answers the bytes it takes. A
// parameter array is the caller's address, a local array lives in the frame.
int PlaceSlot(ScriptCompiler* c, ScriptProgram& program, FuncRecord& record, int index,
              int offset) {
  FrameSlot& slot = record.slots[index];
  slot.var = record.varIndices[index];
  int type = program.VarRecords[slot.var].type;
  bool parameter = index < record.paramCount;
  slot.type = static_cast<unsigned char>(type);
  slot.kind = !IsArrayType(c, type) ? kSlotScalar : parameter ? kSlotArrayParam : kSlotLocalArray;
  slot.offset = offset;
  return parameter ? ParameterSlotSize(c, type) : LocalSlotSize(program, type);
}

// Parameters sit in reverse order at the frame's start, the last one first;
// the locals follow in declaration order.
void LayOutFrame(ScriptCompiler* c, ScriptProgram& program, FuncRecord& record) {
  record.slots = AllocateArray<FrameSlot>(record.varCount);
  int offset = 0;
  // For parameters (int a, double b), b is placed at 0 and a at kDoubleSlotSize, which makes
  // paramSize kDoubleSlotSize + kScalarSlotSize.
  for (int i = record.paramCount - 1; i >= 0; --i) offset += PlaceSlot(c, program, record, i, offset);
  record.paramSize = offset;
  for (int i = record.paramCount; i < record.varCount; ++i) {
    offset += PlaceSlot(c, program, record, i, offset);
  }
  record.frameSize = offset;
}

void LinkFunction(ScriptCompiler* c, ScriptProgram& program, const FuncDesc& desc,
                  FuncRecord& record) {
  record.isHost = desc.isHost;
  record.returnType = desc.returnType;
  record.paramCount = desc.paramCount;
  record.varCount = desc.vars.Count();
  record.varIndices = AllocateArray<int>(record.varCount);
  for (int i = 0; i < record.varCount; ++i) record.varIndices[i] = *desc.vars.GetAt(i);
  // Has to come before LayOutFrame, which indexes varIndices and slots by parameter number; both
  // hold only varCount entries.
  if (record.paramCount > record.varCount) record.paramCount = record.varCount;
  LayOutFrame(c, program, record);
  // A host function also needs the frame laid out above, because its arguments are stored there,
  // but it has no script code to copy: code holds the address of the native function.
  if (desc.isHost) {
    record.code = reinterpret_cast<void*>(desc.host);
    // The run budget is kept in bytes of internal code, so the step count is scaled by the size of
    // an instruction.
    record.callCost = kHostCallSteps * static_cast<int64_t>(sizeof(Instr));
    return;
  }
  // Read from a copy: linking leaves the compiler's tables as they were.
  CodeBuffer code(desc.code);
  record.codeLength = code.Length();
  unsigned char* copy = AllocateArray<unsigned char>(record.codeLength);
  record.code = copy;
  if (record.codeLength > 0) {
    code.Seek(0);
    code.ReadBlock(copy, record.codeLength);
  }
}

}  // namespace

void Link(ScriptCompiler* c, ScriptProgram* program) {
  int typeCount = c->TypeTable.Count();
  int variableCount = c->VariableTable.Count();
  int functionCount = c->FunctionTable.Count();
  // The variable count goes first here, ahead of the type count.
  if (program->AllocateTables(variableCount, typeCount, functionCount) != 0)
    throw kFatalOutOfMemory;
  for (int i = 0; i < typeCount; ++i) program->TypeSizes[i] = TypeSize(c, i);
  for (int i = 0; i < variableCount; ++i) {
    const VarEntry* var = c->VariableTable.GetAt(i);
    program->VarRecords[i].type = var->type;
    program->VarRecords[i].address = var->address;
    program->VarRecords[i].hostSize = var->hostSize;
  }
  for (int i = 0; i < functionCount; ++i)
    LinkFunction(c, *program, *c->FunctionTable.GetAt(i), *program->FunctionRecords[i]);
  try {
    std::vector<MemoryRange> sized;
    for (int i = 0; i < variableCount; ++i) {
      const VarRecord& var = program->VarRecords[i];
      // Host variables of unknown size are left out, as no end could be given for their range.
      if (var.hostSize != kUnknownSize) sized.push_back({var.address, static_cast<uint64_t>(var.hostSize)});
    }
    program->hostMemory.SetLasting(std::move(sized));
    // Calls and other functions' variables are resolved once every record
    // has its frame.
    std::vector<VariableHome> homes = LocateVariables(*program);
    for (int i = 0; i < functionCount; ++i) {
      if (!program->FunctionRecords[i]->isHost) TranslateFunction(*program, homes, i);
    }
  } catch (const std::bad_alloc&) {
    throw kFatalOutOfMemory;
  }
}
