/*
 * Holds a File Manager catalog-information record sized for the system to fill.
 */
#include "engine/FSCatalogInfo.h"

FSCatalogInfo::FSCatalogInfo() : fw::MemoryBlock(kSize) {}
