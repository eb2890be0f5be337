#include "presets/channel_names.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include "presets/safe_file.h"
#include "texts/ui_text.h"

namespace vemora {
namespace {

constexpr char16_t kSeparator = u'@';
constexpr char16_t kBlank = u' ';
constexpr const char* kNotANamesFileReason = "not UTF-16LE text starting with the FF FE mark";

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

// The whole file through the safe-file layer.
bool WriteWhole(const QString& path, const QByteArray& bytes, QString* reason) {
  const FileResult result = WriteFileBytes(
      path.toStdString(), std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
  if (!result.Ok()) *reason = QString::fromStdString(result.Reason(false));
  return result.Ok();
}

}  // namespace

std::string ChannelNamesPath(const std::string& directory) {
  const QString dir = directory.empty() ? QStringLiteral(".") : QString::fromStdString(directory);
  // Absolute, so a message names the file wherever the editor was started.
  return QDir(dir).absoluteFilePath(QString::fromLatin1(kChannelNamesFileName)).toStdString();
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

namespace {

// The bytes of an existing names file, read through the safe-file layer, only when they
// start with the mark (other encodings read as garbage).
FileResult ReadNamesFile(const QString& path, QByteArray& bytes, QString& why) {
  std::string read;
  FileResult result = ReadFileBytes(path.toStdString(), FileKind::ChannelNames, read);
  if (!result.Ok()) {
    why = QString::fromStdString(result.Reason(false));
    return result;
  }
  bytes = QByteArray(read.data(), static_cast<qsizetype>(read.size()));
  if (!bytes.isEmpty() && !bytes.startsWith(ByteOrderMark())) {
    why = QString::fromLatin1(kNotANamesFileReason);
    result.problem = FileProblem::ReadFailed;
  }
  return result;
}

}  // namespace

ChannelNamesStatus LoadChannelNames(const std::string& directory, ChannelNames& names,
                                    std::string* reason) {
  names = ChannelNames{};
  const QString path = QString::fromStdString(ChannelNamesPath(directory));
  QString why;
  QByteArray bytes;
  const FileResult read = ReadNamesFile(path, bytes, why);
  if (read.problem == FileProblem::Missing) {
    // A fresh file holds just the mark, as the editor always left one behind. Only when the
    // file is surely missing: one that could not be looked at may hold names.
    if (WriteWhole(path, ByteOrderMark(), &why)) return ChannelNamesStatus::Ok;
    if (reason) *reason = why.toStdString();
    return ChannelNamesStatus::WriteFailed;
  }
  if (!read.Ok()) {
    if (reason) *reason = why.toStdString();
    return ChannelNamesStatus::ReadFailed;
  }
  names = DecodeChannelNames(bytes.toStdString());
  return ChannelNamesStatus::Ok;
}

bool AdoptOldChannelNames(const std::string& directory, const std::string& oldDirectory) {
  const QString path = QString::fromStdString(ChannelNamesPath(directory));
  const QString oldPath = QString::fromStdString(ChannelNamesPath(oldDirectory));
  // Anything already in the new place wins, whatever it is.
  if (QFileInfo::exists(path) || QFileInfo(path).isSymLink()) return false;
  if (QFileInfo(oldPath).absoluteFilePath() == QFileInfo(path).absoluteFilePath()) return false;
  QByteArray bytes;
  QString why;
  if (!ReadNamesFile(oldPath, bytes, why).Ok()) return false;
  if (bytes.isEmpty()) bytes = ByteOrderMark();
  return WriteWhole(path, bytes, &why);
}

ChannelNamesStatus SaveChannelNames(const std::string& directory, const ChannelNames& names,
                                    std::string* reason) {
  const std::string bytes = EncodeChannelNames(names);
  QString why;
  if (!WriteWhole(QString::fromStdString(ChannelNamesPath(directory)),
                  QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())), &why)) {
    if (reason) *reason = why.toStdString();
    return ChannelNamesStatus::WriteFailed;
  }
  return ChannelNamesStatus::Ok;
}

std::string ChannelNamesFailureText(ChannelNamesStatus status, const std::string& path,
                                    const std::string& englishReason, bool chinese) {
  const std::string reason =
      englishReason == kNotANamesFileReason
          ? Tr("channel_names", "not UTF-16LE text starting with the FF FE mark").In(chinese)
          : FileReasonIn(englishReason, chinese);
  switch (status) {
    case ChannelNamesStatus::Ok:
      break;
    case ChannelNamesStatus::ReadFailed:
      return Tr("channel_names",
                "The channel names could not be read from %1: %2.\nThey are shown empty and the "
                "file is left as it is.")
          .Fill(chinese, path, reason);
    case ChannelNamesStatus::WriteFailed:
      return Tr("channel_names",
                "The channel names could not be written to %1: %2.\nNames changed now are kept "
                "only until the editor closes.")
          .Fill(chinese, path, reason);
    case ChannelNamesStatus::NotSaved:
      return Tr("channel_names",
                "The channel names were not saved: %1 could not be read (%2), so it is left as "
                "it is.")
          .Fill(chinese, path, reason);
  }
  return std::string();
}

}  // namespace vemora
