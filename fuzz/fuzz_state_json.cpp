// Arbitrary text through the state JSON reader. A state it accepts must export and read back
// to itself; a refusal must say which key was wrong.
#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "model/records.h"
#include "presets/state_json.h"

namespace {

void Require(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  QJsonParseError parseError;
  const QJsonDocument doc = QJsonDocument::fromJson(
      QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)),
      &parseError);
  if (parseError.error != QJsonParseError::NoError || !doc.isObject()) return 0;

  QString error;
  const std::optional<vemora::EditorState> state = vemora::StateFromJson(doc.object(), &error);
  if (!state) {
    Require(!error.isEmpty());
    return 0;
  }
  const std::optional<vemora::EditorState> back =
      vemora::StateFromJson(vemora::StateToJson(*state), &error);
  Require(back.has_value() && *back == *state);
  return 0;
}
