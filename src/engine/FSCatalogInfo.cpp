#include "FSCatalogInfo.h"

FSCatalogInfo::FSCatalogInfo() : fw::MemoryBlock(kSize) {}
