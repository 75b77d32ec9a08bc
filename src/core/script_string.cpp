// Decoding of the script's string arguments.
#include "core/script_string.h"

#include <cstdint>
#include <cstring>

#include "platform/diagnostics.h"
#include "platform/win32.h"

namespace core {

// Strict decoding: the first bad sequence ends it, with badAt at that sequence's lead byte. The
// bytes C3 A9 give 3 << 6 | 0x29, which is 0xE9.
std::optional<std::wstring> DecodeUtf8(std::string_view bytes, size_t* badAt) {
    std::wstring out;
    // Enough for any input: no sequence yields more UTF-16 units than it has bytes.
    out.reserve(bytes.size());
    const size_t size = bytes.size();
    for (size_t i = 0; i < size;) {
        const uint8_t lead = uint8_t(bytes[i]);
        if (lead < 0x80) {
            out += wchar_t(lead);
            ++i;
            continue;
        }
        size_t trail;
        // The smallest code point that needs this length; C0 80 decodes to 0, below 0x80, and is
        // refused as overlong.
        uint32_t cp, least;
        if ((lead & 0xE0) == 0xC0) {
            trail = 1, cp = lead & 0x1F, least = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            trail = 2, cp = lead & 0x0F, least = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            trail = 3, cp = lead & 0x07, least = 0x10000;
        } else {
            trail = 0, cp = 0, least = 1;  // a continuation byte or 0xF8..0xFF: no lead
        }
        // The lead and all its trail bytes must remain, so a sequence cut off at the end is
        // refused without reading past it.
        bool ok = trail > 0 && size - i > trail;
        for (size_t k = 1; ok && k <= trail; ++k) {
            const uint8_t c = uint8_t(bytes[i + k]);
            ok = (c & 0xC0) == 0x80;
            cp = cp << 6 | (c & 0x3F);
        }
        if (!ok || cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            if (badAt) *badAt = i;
            return std::nullopt;
        }
        // Above the 16-bit range a surrogate pair is written: 0x1F600 less 0x10000 is 0xF600,
        // giving D83D and DE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += wchar_t(0xD800 + (cp >> 10));
            out += wchar_t(0xDC00 + (cp & 0x3FF));
        } else {
            out += wchar_t(cp);
        }
        i += trail + 1;
    }
    return out;
}

// strncmp stops at the terminator, so a string shorter than the mark is not read past its end.
bool IsUtf8Marked(const char* s) noexcept {
    return s && std::strncmp(s, kUtf8Mark.data(), kUtf8Mark.size()) == 0;
}

// Null counts as an empty string, not a failure. badAt is counted from after the mark and is left
// untouched unless decoding fails.
std::optional<std::wstring> ScriptString(const char* s, size_t* badAt) {
    if (!s) return std::wstring();
    if (IsUtf8Marked(s)) return DecodeUtf8(std::string_view(s + kUtf8Mark.size()), badAt);
    return platform::AnsiToWide(s);
}

std::optional<std::wstring> RequireString(const char* s, const char* argument) {
    size_t badAt = 0;
    std::optional<std::wstring> w = ScriptString(s, &badAt);
    if (!w)
        platform::Diagnose("%s is malformed UTF-8 (byte %u after the mark); the call is refused",
                           argument, unsigned(badAt));
    return w;
}

// Points into the caller's string without copying, so the result lasts only as long as `s`.
const char* ShownString(const char* s) noexcept {
    if (!s) return "";
    return IsUtf8Marked(s) ? s + kUtf8Mark.size() : s;
}

}  // namespace core
