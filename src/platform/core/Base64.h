#pragma once
// fw::Base64: standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks). Owned by the platform
// layer; save-information records are stored in this form.

#include <string>

namespace fw {

class Base64 {
public:
    static std::string Encode(const std::string& bytes);
    // Strict: only the standard alphabet, length a multiple of 4, padding only at the end, unused bits
    // zero, no white space. False (and `out` cleared) for anything else.
    static bool Decode(const std::string& text, std::string& out);
};

// Framework-style shorthand: "" for invalid text.
std::string DecodeBase64(const std::string& text);

} // namespace fw
