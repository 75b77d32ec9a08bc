// String arguments of the script. Inno Setup 6 is a Unicode host, but the
// exports take 8-bit strings; a string whose bytes begin with the UTF-8
// byte-order mark carries UTF-8, every other string the system ANSI code page.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace core {

inline constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// Strict UTF-8 (no overlong forms, no surrogate code points, nothing above
// U+10FFFF, no cut-off sequence) as UTF-16. nullopt for malformed input, with
// the offset of the first byte of the bad sequence in *badAt when given.
std::optional<std::wstring> DecodeUtf8(std::string_view bytes, size_t* badAt = nullptr);

// True when the zero-terminated string begins with the UTF-8 mark.
bool IsUtf8Marked(const char* s) noexcept;

// A zero-terminated string argument as UTF-16: after the UTF-8 mark, UTF-8 with
// the mark dropped (the mark alone is the empty string); otherwise the ANSI
// code page, as every string was read before the mark was understood. nil
// gives the empty string. nullopt for malformed UTF-8 after the mark.
std::optional<std::wstring> ScriptString(const char* s, size_t* badAt = nullptr);

// ScriptString for an argument of an export: malformed UTF-8 also writes a
// diagnostic naming the argument, the call being refused.
std::optional<std::wstring> RequireString(const char* s, const char* argument);

// The bytes the script meant as a name, for diagnostics: the string without
// its UTF-8 mark; "" for nil.
const char* ShownString(const char* s) noexcept;

}  // namespace core
