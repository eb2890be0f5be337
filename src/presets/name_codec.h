#pragma once
// Preset names in the code page of the system that named them. The processor keeps 16 bytes
// per name and knows nothing of characters; a name typed on a Chinese system is GBK, one from
// a Western system windows-1252. ICU does the conversions.
#include <memory>
#include <string>
#include <string_view>

#include "model/records.h"

namespace vemora {

// The code page names are read and written in unless the user chooses another.
constexpr const char* kDefaultNameCodePage = "GBK";

class CodePageNameCodec : public PresetNameCodec {
 public:
  // `codePage` as ICU knows it ("GBK", "Big5", "windows-1252", "Shift_JIS") or a Windows code
  // page number ("936" means windows-936). Null, with the reason in `error`, when there is no
  // such code page or it is not one a name can be written in (more than two bytes a
  // character, or a stateful one).
  static std::unique_ptr<CodePageNameCodec> Open(const std::string& codePage,
                                                 std::string* error = nullptr);
  // The default code page; Latin-1 stands in only when ICU lacks its data.
  static std::shared_ptr<const PresetNameCodec> Default();

  std::string Name() const override { return m_name; }
  std::string Decode(std::string_view bytes) const override;
  EncodedName Encode(std::string_view text, std::size_t limit) const override;

 private:
  CodePageNameCodec(std::string name, std::string converter)
      : m_name(std::move(name)), m_converter(std::move(converter)) {}

  std::string m_name;       // as given
  std::string m_converter;  // the name ICU opens
};

}  // namespace vemora
