/*
 * Converts preset names between UTF-8 and a chosen ICU code page behind the PresetNameCodec
 * interface. Open checks once that the code page exists and has single and double-byte characters
 * without shift states, then keeps only its name. Decode and Encode each open a fresh converter
 * from that name, so a codec carries no converter state from one call to the next. Encode converts
 * one character at a time, which lets it stop before a byte limit without splitting a character.
 */
#include "presets/name_codec.h"

#include <unicode/ucnv.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <vector>

#include "presets/profile_file.h"

namespace vemora {

namespace {

// Lets unique_ptr close an ICU converter on every return path.
struct ConverterCloser {
  void operator()(UConverter* c) const { ucnv_close(c); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

// Null when ICU has no converter of that name or fails to open it.
Converter OpenConverter(const std::string& name) {
  UErrorCode status = U_ZERO_ERROR;
  Converter c(ucnv_open(name.c_str(), &status));
  if (U_FAILURE(status)) return nullptr;
  return c;
}

// Empty text is no number, so an empty code page never becomes "windows-".
bool AllDigits(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::unique_ptr<CodePageNameCodec> CodePageNameCodec::Open(const std::string& codePage,
                                                           std::string* error) {
  // Example: "936" opens as "windows-936", while "GBK" or "windows-1252" is passed through
  // unchanged.
  const std::string converter = AllDigits(codePage) ? "windows-" + codePage : codePage;
  const Converter c = codePage.empty() ? nullptr : OpenConverter(converter);
  if (!c) {
    // The name comes from a settings file or a command line: cut and escaped in the reason.
    if (error) *error = "unknown code page \"" + EscapedText(ShownValue(codePage)) + "\"";
    return nullptr;
  }
  // Names are counted in bytes and cut between characters: that needs a code page of single
  // and double-byte characters without shift states.
  const UConverterType type = ucnv_getType(c.get());
  const bool stateful = type == UCNV_ISO_2022 || type == UCNV_HZ || type == UCNV_SCSU ||
                        type == UCNV_BOCU1 || type == UCNV_UTF7 || type == UCNV_IMAP_MAILBOX ||
                        type == UCNV_EBCDIC_STATEFUL;
  if (stateful || ucnv_getMaxCharSize(c.get()) > 2 || ucnv_getMinCharSize(c.get()) != 1) {
    if (error)
      *error = "code page \"" + EscapedText(ShownValue(codePage)) +
               "\" is not a single or double-byte code page";
    return nullptr;
  }
  return std::unique_ptr<CodePageNameCodec>(new CodePageNameCodec(codePage, converter));
}

// Open's unique_ptr converts into the shared pointer. The Latin-1 fallback is not owned here, so
// its deleter does nothing.
std::shared_ptr<const PresetNameCodec> CodePageNameCodec::Default() {
  std::shared_ptr<const PresetNameCodec> codec = Open(kDefaultNameCodePage);
  if (codec) return codec;
  return std::shared_ptr<const PresetNameCodec>(&Latin1NameCodec(), [](const PresetNameCodec*) {});
}

std::string CodePageNameCodec::Decode(std::string_view bytes) const {
  const Converter c = OpenConverter(m_converter);
  // A converter that will not open and empty input both give an empty string.
  if (!c || bytes.empty()) return std::string();
  // Every byte gives at most one UTF-16 unit in these code pages; a substitution two.
  std::vector<UChar> units(2 * bytes.size() + 1);
  UErrorCode status = U_ZERO_ERROR;
  const int32_t count = ucnv_toUChars(c.get(), units.data(), static_cast<int32_t>(units.size()),
                                      bytes.data(), static_cast<int32_t>(bytes.size()), &status);
  if (U_FAILURE(status)) return std::string();
  // A UTF-16 unit gives at most three UTF-8 bytes and a surrogate pair four, so four bytes a unit
  // are enough.
  std::string text(static_cast<std::size_t>(4 * count + 1), '\0');
  int32_t length = 0;
  status = U_ZERO_ERROR;
  // Unpaired surrogates become U+FFFD instead of failing the conversion.
  u_strToUTF8WithSub(text.data(), static_cast<int32_t>(text.size()), &length, units.data(), count,
                     0xFFFD, nullptr, &status);
  if (U_FAILURE(status)) return std::string();
  text.resize(static_cast<std::size_t>(length));
  return text;
}

EncodedName CodePageNameCodec::Encode(std::string_view text, std::size_t limit) const {
  EncodedName out;
  const Converter c = OpenConverter(m_converter);
  if (!c) {
    out.cut = !text.empty();
    return out;
  }
  // Unmapped characters stop the conversion, so they can be told apart and replaced.
  UErrorCode status = U_ZERO_ERROR;
  ucnv_setFromUCallBack(c.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  const auto size = static_cast<int32_t>(text.size());
  int32_t i = 0;
  while (i < size) {
    UChar32 cp = 0;
    U8_NEXT(s, i, size, cp);
    char bytes[8];
    int32_t n = 0;
    if (cp >= 0) {
      UChar units[2];
      int32_t unitCount = 0;
      U16_APPEND_UNSAFE(units, unitCount, cp);
      status = U_ZERO_ERROR;
      // Each character is converted alone from a reset converter, so `bytes` holds exactly that
      // one character.
      ucnv_resetFromUnicode(c.get());
      n = ucnv_fromUChars(c.get(), bytes, sizeof bytes, units, unitCount, &status);
      if (U_FAILURE(status)) n = 0;
    }
    const bool missing = n == 0;  // not in the code page, or not UTF-8 at all
    if (missing) {
      bytes[0] = '?';
      n = 1;
    }
    // Checked before appending: with limit 16 and eight two-byte characters written, a ninth would
    // make 18 bytes and even a '?' 17, so the name stops there with `cut` set and no half
    // character.
    if (out.bytes.size() + static_cast<std::size_t>(n) > limit) {
      out.cut = true;
      break;
    }
    // `replaced` counts only characters that made it into the result.
    out.replaced = out.replaced || missing;
    out.bytes.append(bytes, static_cast<std::size_t>(n));
  }
  return out;
}

}  // namespace vemora
