#pragma once
// LaunchServices: the package test of the folder walk. A package is a folder that the system presents as
// one item (an application, for example), which the walk records but does not go into.

#include "platform/core/FolderItem.h"

namespace LaunchServices {

// True when Launch Services marks the item as a package. Raises MacOSException when a system call fails
// (a folder that is no longer there: FunctionName "FSMakeFSRefUnicode", ErrorCode MacOSException::fnfErr)
// and fw::FunctionNotFoundException when a system function is missing.
bool IsBundled(const fw::FolderItemRef& f);

} // namespace LaunchServices
