// Array declarators: dimensions, brace and string initialisers, and the
// static and automatic array variables they declare.
#include "compiler.h"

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
