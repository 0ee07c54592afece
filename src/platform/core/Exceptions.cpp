#include "Exceptions.h"

// The exception classes are header-only; this unit anchors the library.
namespace fw {
static_assert(sizeof(RuntimeException) > 0);
}
