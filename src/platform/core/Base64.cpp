// fw::Base64: standard Base64 with a strict decoder, so that a damaged record is refused rather than
// half-decoded.

#include "platform/core/Base64.h"

#include <cstdint>

namespace fw {

namespace {

// Indexed by a 6-bit value from 0 to 63; Sextet below maps each character back to its index.
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Any byte outside the alphabet gives -1, which makes Decode refuse the whole text; that includes
// white space, line breaks and the URL-safe "-" and "_".
int Sextet(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

} // namespace

std::string Base64::Encode(const std::string& bytes) {
    std::string out;
    // Every started group of three bytes becomes four characters: 5 bytes give (5 + 2) / 3 * 4 =
    // 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    const size_t n = bytes.size();
    // Each whole group of three bytes is packed big-endian into 24 bits, then cut into four 6-bit
    // indices, from the high bits down.
    for (; i + 3 <= n; i += 3) {
        const uint32_t v = (uint32_t(uint8_t(bytes[i])) << 16) | (uint32_t(uint8_t(bytes[i + 1])) << 8) |
                           uint32_t(uint8_t(bytes[i + 2]));
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    // With one byte left, its 8 bits fill the first sextet and the top 2 bits of the second, and
    // the rest are zero, so "M" (0x4D) gives "TQ==".
    if (n - i == 1) {
        const uint32_t v = uint32_t(uint8_t(bytes[i])) << 16;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += "==";
    } else if (n - i == 2) {
        const uint32_t v = (uint32_t(uint8_t(bytes[i])) << 16) | (uint32_t(uint8_t(bytes[i + 1])) << 8);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

bool Base64::Decode(const std::string& text, std::string& out) {
    out.clear();
    const size_t n = text.size();
    // Text whose length is not a multiple of 4 is refused before anything is decoded, so out stays
    // empty.
    if (n % 4 != 0) return false;
    std::string result;
    result.reserve(n / 4 * 3);
    for (size_t i = 0; i < n; i += 4) {
        const bool last = (i + 4 == n);
        int s[4];
        int pad = 0;
        for (int k = 0; k < 4; ++k) {
            const unsigned char c = static_cast<unsigned char>(text[i + k]);
            if (c == '=') {
                // Padding only in the last group, only in its last two places, and only at its end.
                if (!last || k < 2) return false;
                ++pad;
                s[k] = 0;
            } else {
                if (pad > 0) return false;
                s[k] = Sextet(c);
                if (s[k] < 0) return false;
            }
        }
        // Padded places count as 0, so the checks below can require that the bits the dropped
        // bytes would hold are zero.
        const uint32_t v = (uint32_t(s[0]) << 18) | (uint32_t(s[1]) << 12) | (uint32_t(s[2]) << 6) | uint32_t(s[3]);
        // With two pads only one byte is kept, so the low 16 bits must be zero: "TQ==" gives "M",
        // but "TR==" leaves a stray bit (0x1000) and is refused.
        if (pad == 2 && (v & 0xFFFF) != 0) return false;
        if (pad == 1 && (v & 0xFF) != 0) return false;
        result += char((v >> 16) & 0xFF);
        if (pad < 2) result += char((v >> 8) & 0xFF);
        if (pad < 1) result += char(v & 0xFF);
    }
    // The result is built aside and swapped in only on success, so a failure leaves out empty
    // rather than half-filled.
    out.swap(result);
    return true;
}

// The success flag is dropped, so invalid text and a valid empty encoding both come back as "".
std::string DecodeBase64(const std::string& text) {
    std::string out;
    Base64::Decode(text, out);
    return out;
}

} // namespace fw
