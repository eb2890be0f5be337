#pragma once
// The login password as the processor takes it: four hexadecimal digits, one per word of the
// login frame.
#include <array>
#include <string>
#include <string_view>

namespace vemora {

constexpr int kPasswordEntryMaxChars = 16;  // what the password field holds
constexpr int kPasswordDigits = 4;          // what the processor checks

using LoginWords = std::array<int, kPasswordDigits>;

// Value of a hexadecimal digit in either case; -1 for anything else.
int HexDigitValue(char c);
// The first four characters' values; anything else, and a missing character, gives 0.
LoginWords PasswordWords(std::string_view text);
// Hex digits only and at most kPasswordEntryMaxChars of them (empty is valid).
bool IsPasswordEntryText(std::string_view text);

}  // namespace vemora
