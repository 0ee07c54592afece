/*
 * Allocates the Unicode name record and reads its UTF-16 name back as text.
 */
#include "engine/HFSUniStr255.h"

HFSUniStr255::HFSUniStr255() : fw::MemoryBlock(kSize) {}

std::string HFSUniStr255::ToString() const { return UTF16Value(kUnitsOffset, UShort(kLengthOffset)); }
