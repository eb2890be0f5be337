#include "presets/channel_names.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace vemora {
namespace {

constexpr char16_t kSeparator = u'@';
constexpr char16_t kBlank = u' ';
// Files written by older versions were never truncated, so old bytes may trail the names;
// nothing past this much is needed for twelve names.
constexpr qint64 kMaxReadBytes = 64 * 1024;

const QByteArray& ByteOrderMark() {
  static const QByteArray mark("\xFF\xFE", 2);
  return mark;
}

bool IsHighSurrogate(char16_t u) {
  return u >= 0xD800 && u <= 0xDBFF;
}

std::string PieceToName(const std::u16string& piece) {
  if (piece.size() == 1 && piece[0] == kBlank) return std::string();  // the empty-name blank
  std::u16string cut = piece.substr(0, kChannelNameMaxChars);
  if (cut.size() < piece.size() && !cut.empty() && IsHighSurrogate(cut.back())) cut.pop_back();
  return QString::fromUtf16(cut.data(), static_cast<qsizetype>(cut.size())).toStdString();
}

}  // namespace

std::string ChannelNamesPath(const std::string& directory) {
  const QString dir = directory.empty() ? QStringLiteral(".") : QString::fromStdString(directory);
  return QDir(dir).filePath(QString::fromLatin1(kChannelNamesFileName)).toStdString();
}

std::string EncodeChannelNames(const ChannelNames& names) {
  QByteArray bytes = ByteOrderMark();
  for (const std::string& name : names) {
    QString text = QString::fromStdString(name);
    text.remove(QChar(kSeparator));
    if (text.isEmpty()) text = QString(QChar(kBlank));
    text.append(QChar(kSeparator));
    for (const QChar ch : text) {
      const char16_t u = ch.unicode();
      bytes.append(static_cast<char>(u & 0xFF));
      bytes.append(static_cast<char>(u >> 8));
    }
  }
  return bytes.toStdString();
}

ChannelNames DecodeChannelNames(const std::string& bytes) {
  size_t start = 0;
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
      static_cast<unsigned char>(bytes[1]) == 0xFE) {
    start = 2;
  }
  ChannelNames names;
  int found = 0;
  std::u16string piece;
  // An odd trailing byte is half a character and is dropped.
  for (size_t i = start; i + 1 < bytes.size() && found < kOutputCount; i += 2) {
    const char16_t u = static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                             (static_cast<unsigned char>(bytes[i + 1]) << 8));
    if (u != kSeparator) {
      // Keep a little past the limit only to know a name was cut.
      if (piece.size() <= static_cast<size_t>(kChannelNameMaxChars)) piece.push_back(u);
      continue;
    }
    if (piece.empty()) continue;  // separators side by side give no name
    names[found++] = PieceToName(piece);
    piece.clear();
  }
  // Text after the last separator counts as a name too.
  if (found < kOutputCount && !piece.empty()) names[found] = PieceToName(piece);
  return names;
}

ChannelNamesStatus LoadChannelNames(const std::string& directory, ChannelNames& names) {
  names = ChannelNames{};
  QFile file(QString::fromStdString(ChannelNamesPath(directory)));
  if (!file.exists()) {
    // A fresh file holds just the mark, as the editor always left one behind.
    if (!file.open(QIODevice::WriteOnly)) return ChannelNamesStatus::OpenFailed;
    const bool written = file.write(ByteOrderMark()) == ByteOrderMark().size();
    file.close();
    return written ? ChannelNamesStatus::Ok : ChannelNamesStatus::WriteFailed;
  }
  if (!file.open(QIODevice::ReadOnly)) return ChannelNamesStatus::OpenFailed;
  const QByteArray bytes = file.read(kMaxReadBytes);
  names = DecodeChannelNames(bytes.toStdString());
  return ChannelNamesStatus::Ok;
}

ChannelNamesStatus SaveChannelNames(const std::string& directory, const ChannelNames& names) {
  QFile file(QString::fromStdString(ChannelNamesPath(directory)));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return ChannelNamesStatus::OpenFailed;
  const std::string bytes = EncodeChannelNames(names);
  const qint64 written = file.write(bytes.data(), static_cast<qint64>(bytes.size()));
  const bool flushed = file.flush();
  file.close();
  if (written != static_cast<qint64>(bytes.size()) || !flushed) {
    return ChannelNamesStatus::WriteFailed;
  }
  return ChannelNamesStatus::Ok;
}

}  // namespace vemora
