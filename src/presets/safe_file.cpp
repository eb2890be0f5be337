/*
 * Reads and writes whole files under the rules in safe_file.h and turns what went wrong into a
 * FileProblem plus the system's error number. ReadFileBytes checks the path's kind and size before
 * opening, then reads in 64 KiB chunks while counting against the kind's limit. WriteFileBytes
 * works out which file a path really names, writes a fresh temporary file beside it and renames it
 * over the target. Unix builds do this with stat, open and rename directly; other builds use
 * QFileInfo and QSaveFile. FileResult::Reason gives English or Chinese text, and FileReasonIn maps
 * English text back by producing every known reason and comparing.
 */
#include "presets/safe_file.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QString>
#include <QtGlobal>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <vector>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "texts/ui_text.h"
#endif

namespace vemora {
namespace {

constexpr int64_t kKiB = 1024;
constexpr int64_t kMiB = 1024 * kKiB;

// Whole mebibytes show as MiB, anything else as KiB rounded down: 16777216 gives "16 MiB", 4096
// gives "4 KiB", and 1536 gives "1 KiB".
std::string SizeText(int64_t bytes) {
  return bytes % kMiB == 0 ? std::to_string(bytes / kMiB) + " MiB"
                           : std::to_string(bytes / kKiB) + " KiB";
}

// Uses the generic category, so the value is read as a POSIX errno code.
std::string ErrnoText(int error) {
  return std::generic_category().message(error);
}

// The errors a user meets with files, in Chinese; the English are the system's own words.
std::optional<std::string> ErrnoTextZh(int error) {
  // Only the errors listed here have Chinese words; any other gives nullopt, and Reason then shows
  // the number with the English text.
  switch (error) {
    case EACCES:
    case EPERM:
      return Tr("file_errors", "permission denied").In(true);
    case ENOENT:
      return Tr("file_errors", "no such file or folder").In(true);
    case ENOTDIR:
      return Tr("file_errors", "a part of the path is not a folder").In(true);
    case EISDIR:
      return Tr("file_errors", "is a folder").In(true);
    case ENOSPC:
      return Tr("file_errors", "no space left on the disk").In(true);
#ifdef EDQUOT
    case EDQUOT:
      return Tr("file_errors", "disk quota exceeded").In(true);
#endif
    case EROFS:
      return Tr("file_errors", "read-only file system").In(true);
    case ENAMETOOLONG:
      return Tr("file_errors", "file name too long").In(true);
    case ELOOP:
      return Tr("file_errors", "too many levels of links").In(true);
    case EIO:
      return Tr("file_errors", "input/output error").In(true);
    case EBUSY:
      return Tr("file_errors", "the file is busy").In(true);
    case EXDEV:
      return Tr("file_errors", "not on the same file system").In(true);
    default:
      return std::nullopt;
  }
}

// Must list the same errors as the switch in ErrnoTextZh, with EDQUOT only where it is defined,
// because FileReasonIn tries each of them to recognise a reason.
std::vector<int> KnownErrors() {
  std::vector<int> errors = {EACCES, EPERM,        ENOENT, ENOTDIR, EISDIR, ENOSPC,
                             EROFS,  ENAMETOOLONG, ELOOP,  EIO,     EBUSY,  EXDEV};
#ifdef EDQUOT
  errors.push_back(EDQUOT);
#endif
  return errors;
}

// Takes the result by value so its path is kept; the error defaults to zero for problems that have
// no system error.
FileResult Fail(FileResult result, FileProblem problem, int error = 0) {
  result.problem = problem;
  result.error = error;
  return result;
}

// An error number as the problem it is for a user.
[[maybe_unused]] FileProblem ProblemOf(int error, FileProblem otherwise) {
  // A path through something that is no folder cannot hold a file either.
  if (error == ENOENT || error == ENOTDIR) {
    // ENOENT or ENOTDIR while reading means Missing, so a caller may start a fresh file; while
    // writing it stays WriteFailed, and the kept error number gives the text.
    return otherwise == FileProblem::ReadFailed ? FileProblem::Missing : otherwise;
  }
  // Permission errors become NoAccess for reads and writes alike, keeping the number for the
  // reason; only the Unix branches call this function.
  if (error == EACCES || error == EPERM) return FileProblem::NoAccess;
  return otherwise;
}

// Makes a relative path absolute against the current folder without following links, so a result
// names the path as given.
std::string AbsolutePath(const std::string& path) {
  return QFileInfo(QString::fromStdString(path)).absoluteFilePath().toStdString();
}

}  // namespace

std::string FileResult::Reason(bool chinese) const {
  switch (problem) {
    case FileProblem::None:
      return std::string();
    case FileProblem::Missing:
      return Tr("safe_file", "no such file").In(chinese);
    case FileProblem::NotRegularFile:
      return Tr("safe_file", "not a regular file").In(chinese);
    case FileProblem::TooLarge:
      // The limit comes from the result, so the same problem reads "larger than 16 MiB" for an
      // effect file and "larger than 4 KiB" for the language file.
      return Tr("safe_file", "larger than %1").Fill(chinese, SizeText(limit));
    case FileProblem::ForeignLink:
      return Tr("safe_file",
                "a link that is not yours or points to a file that is not yours; nothing is "
                "written through it")
          .In(chinese);
    case FileProblem::DanglingLink:
      return Tr("safe_file", "a link to a file that does not exist; no file is made through it")
          .In(chinese);
    case FileProblem::NoAccess:
    case FileProblem::ReadFailed:
    case FileProblem::WriteFailed:
      break;
  }
  // Without an error number these three get fixed words; NoAccess borrows the EACCES text, which
  // ErrnoTextZh always has.
  if (error == 0) {
    if (problem == FileProblem::NoAccess) return chinese ? *ErrnoTextZh(EACCES) : ErrnoText(EACCES);
    if (problem == FileProblem::ReadFailed) return Tr("safe_file", "cannot be read").In(chinese);
    return Tr("safe_file", "cannot be written").In(chinese);
  }
  // With a number, English is the system's text; Chinese uses the table, or fills the number and
  // the English text into the translated "system error %1 (%2)".
  if (!chinese) return ErrnoText(error);
  const std::optional<std::string> zh = ErrnoTextZh(error);
  return zh ? *zh
            : Tr("safe_file", "system error %1 (%2)")
                  .Fill(true, std::to_string(error), ErrnoText(error));
}

// Works backwards: builds each reason this file can give in English and, on an exact match,
// returns the same result's Chinese reason.
std::string FileReasonIn(const std::string& englishReason, bool chinese) {
  if (!chinese) return englishReason;
  const auto same = [&englishReason](const FileResult& r) {
    return r.Reason(false) == englishReason;
  };
  FileResult r;
  for (FileProblem p : {FileProblem::Missing, FileProblem::NotRegularFile, FileProblem::ForeignLink,
                        FileProblem::DanglingLink, FileProblem::NoAccess, FileProblem::ReadFailed,
                        FileProblem::WriteFailed}) {
    // First the problems whose text needs no number; NoAccess is tried with error 0, so it matches
    // the EACCES text.
    r.problem = p;
    if (same(r)) return r.Reason(true);
  }
  // TooLarge text depends only on the limit, so each kind's limit is tried; kinds sharing 16 MiB
  // give the same text and the first of them matches.
  r.problem = FileProblem::TooLarge;
  for (FileKind kind : {FileKind::Language, FileKind::ChannelNames, FileKind::UserSettings,
                        FileKind::EffectFile, FileKind::FilterList, FileKind::Measurement}) {
    r.limit = MaxFileBytes(kind);
    if (same(r)) return r.Reason(true);
  }
  // Every problem with an error number prints just the system text in English, so ReadFailed with
  // each known number also covers NoAccess and WriteFailed reasons.
  r.problem = FileProblem::ReadFailed;
  for (int error : KnownErrors()) {
    r.error = error;
    if (same(r)) return r.Reason(true);
  }
  // Text from elsewhere, or an errno without a Chinese entry, stays English.
  return englishReason;
}

FileResult ReadFileBytes(const std::string& path, FileKind kind, std::string& bytes) {
  // Cleared first, so every early return leaves `bytes` empty as the header promises.
  bytes.clear();
  FileResult result;
  // Set before any check, so even a failure names the file.
  result.path = AbsolutePath(path);
  const int64_t limit = MaxFileBytes(kind);
  const auto tooLarge = [&result, limit] {
    FileResult r = Fail(result, FileProblem::TooLarge);
    r.limit = limit;
    return r;
  };
  // An empty path counts as a missing file.
  if (path.empty()) return Fail(result, FileProblem::Missing);

  QFile file;
#ifdef Q_OS_UNIX
  // Checked before opening: opening a pipe to read would wait for a writer.
  const QByteArray native = QFile::encodeName(QString::fromStdString(path));
  struct stat st {};
  // stat follows links, so a link to a regular file is read and a link to nothing reports Missing
  // through ENOENT.
  if (::stat(native.constData(), &st) != 0) {
    const int error = errno;
    return Fail(result, ProblemOf(error, FileProblem::ReadFailed), error);
  }
  if (!S_ISREG(st.st_mode)) return Fail(result, FileProblem::NotRegularFile);
  if (st.st_size > limit) return tooLarge();
  // Non-blocking and checked again, in case something else took the file's place meanwhile.
  const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    const int error = errno;
    return Fail(result, ProblemOf(error, FileProblem::ReadFailed), error);
  }
  // A failed fstat, or an object that is no longer a regular file, is reported as NotRegularFile.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return Fail(result, FileProblem::NotRegularFile);
  }
  // From here the QFile owns the descriptor and closes it when it goes out of scope; only when
  // adopting fails is it closed by hand.
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return Fail(result, FileProblem::ReadFailed);
  }
#else
  // QFileInfo gives the same existence, kind and size checks before a plain open.
  const QString qpath = QString::fromStdString(path);
  const QFileInfo info(qpath);
  if (!info.exists()) return Fail(result, FileProblem::Missing);
  if (!info.isFile()) return Fail(result, FileProblem::NotRegularFile);
  if (info.size() > limit) return tooLarge();
  file.setFileName(qpath);
  if (!file.open(QIODevice::ReadOnly)) return Fail(result, FileProblem::ReadFailed);
#endif

  // Up to one byte past the limit, in case the file grew since its size was taken.
  std::vector<char> buffer(64 * 1024);
  // Reads until read returns 0; a 4097-byte file under the 4 KiB language limit crosses the limit
  // inside the loop and is TooLarge even when stat saw it smaller.
  for (;;) {
    const qint64 n = file.read(buffer.data(), static_cast<qint64>(buffer.size()));
    // A read error drops what was read, keeping `bytes` empty on failure.
    if (n < 0) {
      bytes.clear();
      return Fail(result, FileProblem::ReadFailed);
    }
    if (n == 0) break;
    bytes.append(buffer.data(), static_cast<size_t>(n));
    if (static_cast<int64_t>(bytes.size()) > limit) {
      bytes.clear();
      return tooLarge();
    }
  }
  return result;
}

#ifdef Q_OS_UNIX

namespace {

// A new file beside `target` that nobody else can have opened: created here, never followed.
int CreateTemporary(const std::string& target, std::string& name) {
  // The target is absolute, so it holds a slash: "/a/dsp.txt" gives folder "/a/" and a name like
  // "/a/.dsp.txt.<8 hex digits>.tmp", in the same folder, so rename stays on one file system.
  const size_t slash = target.rfind('/');
  const std::string folder = target.substr(0, slash + 1);
  const std::string base = target.substr(slash + 1);
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".%08x", QRandomGenerator::global()->generate());
    name = folder + "." + base + suffix + ".tmp";
    // 0666 less the umask, as any new file of the user's.
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    // O_EXCL fails on any existing entry, a link included; only such a clash retries with a new
    // random suffix, and any other error returns -1 with errno set.
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  // After 100 clashes errno is set so the caller reports EEXIST.
  errno = EEXIST;
  return -1;
}

bool WriteAll(int fd, std::string_view bytes) {
  // write may take fewer bytes than asked, so it loops on the rest; EINTR is retried, any other
  // error returns false with errno left for the caller.
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

}  // namespace

FileResult WriteFileBytes(const std::string& path, std::string_view bytes) {
  FileResult result;
  result.path = AbsolutePath(path);
  // With ENOENT the reason reads as the system's no-such-file text.
  if (path.empty()) return Fail(result, FileProblem::WriteFailed, ENOENT);

  // What the new bytes replace: the path itself, or the file a link of the user's points to.
  std::string target = result.path;
  struct stat st {};
  bool exists = true;
  // lstat does not follow a link, so the path's own entry is examined first.
  if (::lstat(target.c_str(), &st) != 0) {
    const int error = errno;
    // A missing target is not an error: the file is created, and `exists` stays false so no
    // permissions are copied.
    if (error != ENOENT) return Fail(result, ProblemOf(error, FileProblem::WriteFailed), error);
    exists = false;
  } else if (S_ISLNK(st.st_mode)) {
    // The link itself must belong to the effective user, and then what it points to must be a
    // regular file of that user too.
    if (st.st_uid != ::geteuid()) return Fail(result, FileProblem::ForeignLink);
    // From here `st` describes the file pointed to, whose mode is the one copied later.
    if (::stat(target.c_str(), &st) != 0) {
      const int error = errno;
      if (error == ENOENT) return Fail(result, FileProblem::DanglingLink);
      return Fail(result, ProblemOf(error, FileProblem::WriteFailed), error);
    }
    if (!S_ISREG(st.st_mode)) return Fail(result, FileProblem::NotRegularFile);
    if (st.st_uid != ::geteuid()) return Fail(result, FileProblem::ForeignLink);
    // realpath gives the final file, so the temporary file lands in that file's folder and rename
    // replaces that file while the link stays.
    char* resolved = ::realpath(target.c_str(), nullptr);
    if (resolved == nullptr) {
      const int error = errno;
      return Fail(result, ProblemOf(error, FileProblem::WriteFailed), error);
    }
    target = resolved;
    std::free(resolved);
  } else if (!S_ISREG(st.st_mode)) {
    return Fail(result, FileProblem::NotRegularFile);
  }

  std::string temporary;
  // An open error such as EACCES for a folder the user cannot write becomes NoAccess.
  const int fd = CreateTemporary(target, temporary);
  if (fd < 0) {
    const int error = errno;
    return Fail(result, ProblemOf(error, FileProblem::WriteFailed), error);
  }
  // Any failure after creation closes and deletes the temporary, so only the target's old bytes
  // remain.
  const auto abandon = [&](int error) {
    ::close(fd);
    ::unlink(temporary.c_str());
    return Fail(result, ProblemOf(error, FileProblem::WriteFailed), error);
  };
  // The replaced file's permissions stay (a file the user made private stays private).
  if (exists && ::fchmod(fd, st.st_mode & 07777) != 0) return abandon(errno);
  // fsync comes before rename so the new bytes reach the disk before they take the target's name.
  if (!WriteAll(fd, bytes) || ::fsync(fd) != 0) return abandon(errno);
  // A close error can report a delayed write failure, so the temporary file is dropped.
  if (::close(fd) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    return Fail(result, ProblemOf(error, FileProblem::WriteFailed), error);
  }
  // rename() replaces the directory entry itself: whatever took the target's place meanwhile,
  // nothing is written through it.
  if (::rename(temporary.c_str(), target.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    return Fail(result, ProblemOf(error, FileProblem::WriteFailed), error);
  }
  return result;
}

#else

FileResult WriteFileBytes(const std::string& path, std::string_view bytes) {
  FileResult result;
  result.path = AbsolutePath(path);
  // No error number here, so the reason is the fixed "cannot be written".
  if (path.empty()) return Fail(result, FileProblem::WriteFailed);
  QFileInfo info(QString::fromStdString(path));
  QString target = info.absoluteFilePath();
  // A link is followed to its canonical target when that exists, so QSaveFile replaces the linked
  // file, not the link.
  if (info.isSymLink()) {
    if (!QFileInfo::exists(target)) return Fail(result, FileProblem::DanglingLink);
    target = info.canonicalFilePath();
    info = QFileInfo(target);
  }
  // A missing target passes: QSaveFile creates it.
  if (info.exists() && !info.isFile()) return Fail(result, FileProblem::NotRegularFile);
  // QSaveFile writes a temporary file and only commit puts it in the target's place.
  QSaveFile file(target);
  if (!file.open(QIODevice::WriteOnly)) return Fail(result, FileProblem::WriteFailed);
  if (file.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
      static_cast<qint64>(bytes.size())) {
    // A short write discards the temporary file before commit, so the target is not touched.
    file.cancelWriting();
    return Fail(result, FileProblem::WriteFailed);
  }
  if (!file.commit()) return Fail(result, FileProblem::WriteFailed);
  return result;
}

#endif

}  // namespace vemora
