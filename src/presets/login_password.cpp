/*
 * Turns the password field's text into the four digit values the login frame sends, and checks
 * what the field may hold; both rely on HexDigitValue.
 */
#include "presets/login_password.h"

#include <algorithm>

namespace vemora {

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

LoginWords PasswordWords(std::string_view text) {
  LoginWords words{};
  for (std::size_t i = 0; i < words.size() && i < text.size(); ++i)
    words[i] = std::max(0, HexDigitValue(text[i]));
  return words;
}

bool IsPasswordEntryText(std::string_view text) {
  return text.size() <= static_cast<std::size_t>(kPasswordEntryMaxChars) &&
         std::all_of(text.begin(), text.end(), [](char c) { return HexDigitValue(c) >= 0; });
}

}  // namespace vemora
