/*
 * Bridges script calls to native host functions through libffi. The parameter slots and the result
 * type of a function record are mapped to libffi types once, and the prepared description stays in
 * the record for later calls. Each call then hands libffi pointers into the current frame, so the
 * arguments must already be bound there, and turns the raw result into a double.
 */
#include "host_call.h"

#include <alloca.h>
#include <ffi.h>

#include <new>

#include "run_loop.h"

struct HostCall {
  ffi_cif cif;
  // The cif keeps this pointer rather than a copy, so the array has to live as long as the cif.
  ffi_type** argTypes = nullptr;
};

namespace {

ffi_type* ParameterType(const FrameSlot& slot) {
  if (slot.kind != kSlotScalar) return &ffi_type_pointer;
  switch (slot.type) {
    case kTypeChar: return &ffi_type_schar;
    case kTypeUnsignedChar: return &ffi_type_uchar;
    case kTypeShort: return &ffi_type_sshort;
    case kTypeUnsignedShort: return &ffi_type_ushort;
    case kTypeInt: return &ffi_type_sint;
    case kTypeUnsignedInt: return &ffi_type_uint;
    case kTypeFloat: return &ffi_type_float;
    default: return &ffi_type_double;
  }
}

// Results of types 0 to 5 come back widened to a register; any type past
// void is an address.
ffi_type* ResultType(int returnType) {
  switch (returnType) {
    case kTypeChar: case kTypeUnsignedChar: case kTypeShort: case kTypeUnsignedShort:
    case kTypeInt: return &ffi_type_sint;
    case kTypeUnsignedInt: return &ffi_type_uint;
    case kTypeFloat: return &ffi_type_float;
    case kTypeDouble: return &ffi_type_double;
    case kTypeVoid: return &ffi_type_void;
    default: return &ffi_type_pointer;
  }
}

}  // namespace

HostCall* PrepareHostCall(const FuncRecord& record) {
  HostCall* call = new (std::nothrow) HostCall;
  if (!call) return nullptr;
  call->argTypes = new (std::nothrow) ffi_type*[record.paramCount > 0 ? record.paramCount : 1];
  if (!call->argTypes) {
    delete call;
    return nullptr;
  }
  for (int i = 0; i < record.paramCount; ++i) call->argTypes[i] = ParameterType(record.slots[i]);
  if (ffi_prep_cif(&call->cif, FFI_DEFAULT_ABI, static_cast<unsigned>(record.paramCount),
                   ResultType(record.returnType), call->argTypes) != FFI_OK) {
    // Frees the type array as well; the record keeps a null hostCall, so a later call prepares
    // again.
    FreeHostCall(call);
    return nullptr;
  }
  return call;
}

void FreeHostCall(HostCall* call) {
  if (!call) return;
  delete[] call->argTypes;
  delete call;
}

double CallNative(FuncRecord& record, const DataArena& arena) {
  if (!record.hostCall) record.hostCall = PrepareHostCall(record);
  if (!record.hostCall) throw RunFailure{kFailArenaOverflow};
  // The extra element keeps the size above zero for a function without parameters.
  void** args = static_cast<void**>(alloca(sizeof(void*) * (record.paramCount + 1)));
  for (int i = 0; i < record.paramCount; ++i) {
    unsigned char* slot = record.frameBase + record.slots[i].offset;
    // libffi wants the address of each argument's value: a scalar's value is in the frame slot, an
    // array's value is the pointer held in the kept slot.
    args[i] = record.slots[i].kind == kSlotArrayParam ? arena.KeptSlot(slot) : slot;
  }
  union {
    ffi_arg integer;
    float single;
    double real;
    void* address;
  } result{};
  ffi_call(&record.hostCall->cif, reinterpret_cast<void (*)()>(record.code), &result, args);
  switch (record.returnType) {
    // Only the low bits count for narrow types: a raw 0x1C8 gives -56 as char and 200 as unsigned
    // char.
    case kTypeChar: return static_cast<int8_t>(result.integer);
    case kTypeUnsignedChar: return static_cast<uint8_t>(result.integer);
    case kTypeShort: return static_cast<int16_t>(result.integer);
    case kTypeUnsignedShort: return static_cast<uint16_t>(result.integer);
    case kTypeInt: return static_cast<int32_t>(result.integer);
    case kTypeUnsignedInt: return static_cast<uint32_t>(result.integer);
    case kTypeFloat: return result.single;
    case kTypeDouble: return result.real;
    case kTypeVoid: return 0.0;
    default: return static_cast<double>(reinterpret_cast<uintptr_t>(result.address));
  }
}
