#pragma once
// fw::EndOfLine: the platform's line ending. Owned by the platform layer.

namespace fw {

inline constexpr char EndOfLine[] = "\n";

} // namespace fw
