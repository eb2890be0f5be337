// What reading and writing do to every kind of thing that can stand at a file's path, and
// that every writer of the editor's files goes through the same rules.
#include "presets/safe_file.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <string>

#include "presets/channel_names.h"
#include "presets/effect_file.h"
#include "presets/named_pipe.h"
#include "presets/profile_file.h"

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>

namespace vemora {
namespace {

constexpr uid_t kNobody = 65534;
const char* const kBaseVariable = "VEMORA_SAFE_FILE_BASE";
const char* const kOthersVariable = "VEMORA_SAFE_FILE_OTHERS";

std::string Slurp(const std::string& path) {
  QFile f(QString::fromStdString(path));
  if (!f.open(QIODevice::ReadOnly)) return "<unreadable>";
  return f.readAll().toStdString();
}

void Put(const std::string& path, const std::string& bytes) {
  QFile f(QString::fromStdString(path));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

bool IsLink(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// Runs in a folder of the user's; `others` is a regular file of another user that this user
// may read (and, without the rule, could replace: it sits in a folder open to everyone).
void RunKindsTimesOperations(const std::string& folder, const std::string& others) {
  const std::string path = folder + "/Language.ini";
  const std::string own = folder + "/dotfiles/Language.ini";
  const std::string victim = folder + "/victim";
  const std::string large(MaxFileBytes(FileKind::Language) + 1, 'x');
  std::unique_ptr<test::NamedPipe> pipe;
  const std::string othersBefore = Slurp(others);

  const struct Case {
    const char* kind;
    std::function<void()> make;
    FileProblem read;
    std::string bytesRead;
    FileProblem write;
    const char* reason;                // part of the English reason of the first failure
    std::function<bool()> afterWrite;  // what the target holds afterwards
  } cases[] = {
      {"regular file", [&] { Put(path, "old"); }, FileProblem::None, "old", FileProblem::None, "",
       [&] { return Slurp(path) == "new"; }},
      {"nothing there", [] {}, FileProblem::Missing, "", FileProblem::None, "no such file",
       [&] { return Slurp(path) == "new"; }},
      {"link to the user's own file",
       [&] {
         QDir().mkpath(QString::fromStdString(folder + "/dotfiles"));
         Put(own, "old");
         ASSERT_EQ(::symlink(own.c_str(), path.c_str()), 0);
       },
       FileProblem::None, "old", FileProblem::None, "",
       [&] { return IsLink(path) && Slurp(own) == "new"; }},
      {"link to another user's file",
       [&] { ASSERT_EQ(::symlink(others.c_str(), path.c_str()), 0); }, FileProblem::None,
       othersBefore, FileProblem::ForeignLink, "not yours",
       [&] { return IsLink(path) && Slurp(others) == othersBefore; }},
      {"dangling link", [&] { ASSERT_EQ(::symlink(victim.c_str(), path.c_str()), 0); },
       FileProblem::Missing, "", FileProblem::DanglingLink, "no such file",
       [&] { return IsLink(path) && !Exists(victim); }},
      {"directory", [&] { QDir().mkdir(QString::fromStdString(path)); },
       FileProblem::NotRegularFile, "", FileProblem::NotRegularFile, "not a regular file",
       [&] { return QFileInfo(QString::fromStdString(path)).isDir(); }},
      {"named pipe",
       [&] {
         pipe = std::make_unique<test::NamedPipe>(path);
         ASSERT_TRUE(pipe->Made());
       },
       FileProblem::NotRegularFile, "", FileProblem::NotRegularFile, "not a regular file",
       [&] { return pipe->StillAPipe() && pipe->Opened() == 0; }},
      {"oversized file", [&] { Put(path, large); }, FileProblem::TooLarge, "", FileProblem::None,
       "larger than 4 KiB", [&] { return Slurp(path) == "new"; }},
      {"unreadable file",
       [&] {
         Put(path, "old");
         ASSERT_EQ(::chmod(path.c_str(), 0200), 0);
       },
       FileProblem::NoAccess, "", FileProblem::None, "Permission denied",
       [&] {
         // Replaced, and as private as it was.
         struct stat st {};
         const bool same = ::stat(path.c_str(), &st) == 0 && (st.st_mode & 07777) == 0200;
         ::chmod(path.c_str(), 0600);
         return same && Slurp(path) == "new";
       }},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    pipe.reset();
    QDir(QString::fromStdString(folder)).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
    c.make();

    std::string bytes = "stale";
    const FileResult read = ReadFileBytes(path, FileKind::Language, bytes);
    EXPECT_EQ(read.problem, c.read);
    EXPECT_EQ(bytes, c.bytesRead);
    EXPECT_EQ(read.path, path);

    const FileResult written = WriteFileBytes(path, "new");
    EXPECT_EQ(written.problem, c.write);
    EXPECT_TRUE(c.afterWrite());

    // The first failure, named in both languages.
    const FileResult& failed = !read.Ok() ? read : written;
    if (!failed.Ok()) {
      EXPECT_NE(failed.Reason(false).find(c.reason), std::string::npos) << failed.Reason(false);
      EXPECT_NE(failed.Reason(true), failed.Reason(false));
      EXPECT_EQ(FileReasonIn(failed.Reason(false), true), failed.Reason(true));
    }
    // No temporary file is left behind.
    const QStringList left = QDir(QString::fromStdString(folder))
                                 .entryList(QStringList{QStringLiteral("*.tmp")},
                                            QDir::Files | QDir::Hidden | QDir::System);
    EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
  }
  pipe.reset();
}

// Permissions matter here (root reads and writes any file), so root runs the table as the
// unprivileged user "nobody" in a child process.
TEST(SafeFileTest, KindsTimesOperations) {
  const QByteArray base = qgetenv(kBaseVariable);
  if (!base.isEmpty()) {  // the child
    RunKindsTimesOperations(base.toStdString() + "/table", qgetenv(kOthersVariable).toStdString());
    return;
  }
  if (::geteuid() != 0) {
    QTemporaryDir dir;
    // A file of root's that everyone may read: another user's file for anyone but root.
    RunKindsTimesOperations(dir.path().toStdString() + "/table", "/etc/hostname");
    return;
  }
  const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
  if (setpriv.isEmpty()) GTEST_SKIP() << "no setpriv to run the table as a user other than root";
  QTemporaryDir dir;
  ASSERT_EQ(::chmod(dir.path().toLocal8Bit().constData(), 0777), 0);
  // Root's file, writable by all: only the rule keeps it from being replaced.
  const std::string others = dir.path().toStdString() + "/others";
  Put(others, "root's own\n");
  ASSERT_EQ(::chmod(others.c_str(), 0666), 0);

  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QString::fromLatin1(kBaseVariable), dir.path());
  env.insert(QString::fromLatin1(kOthersVariable), QString::fromStdString(others));
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(setpriv,
              {QStringLiteral("--reuid=%1").arg(kNobody), QStringLiteral("--regid=%1").arg(kNobody),
               QStringLiteral("--clear-groups"), QCoreApplication::applicationFilePath(),
               QStringLiteral("--gtest_filter=SafeFileTest.KindsTimesOperations")});
  ASSERT_TRUE(child.waitForFinished(-1));
  const std::string output = child.readAll().toStdString();
  if (child.exitCode() != 0 && output.find("[  PASSED  ]") == std::string::npos &&
      output.find("FAILED") == std::string::npos) {
    GTEST_SKIP() << "the test program cannot run as nobody:\n" << output;
  }
  EXPECT_EQ(child.exitCode(), 0) << output;
  EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
  EXPECT_EQ(Slurp(others), "root's own\n");
}

// The case of the report: root runs the editor, and another user planted a link to one of
// root's files. The target is root's own, but the link is not: nothing is written through it.
TEST(SafeFileTest, ALinkPlantedByAnotherUserIsNotFollowedByRoot) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can make a link of another user's";
  QTemporaryDir dir;
  const std::string target = dir.path().toStdString() + "/root-only";
  const std::string link = dir.path().toStdString() + "/Language.ini";
  Put(target, "secret");
  ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
  ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
  ASSERT_EQ(::lchown(link.c_str(), kNobody, kNobody), 0);

  EXPECT_EQ(WriteFileBytes(link, "new").problem, FileProblem::ForeignLink);
  EXPECT_EQ(Slurp(target), "secret");
  EXPECT_TRUE(IsLink(link));
}

// Every writer of the editor's files keeps to the rules: none makes a file through a link to
// nothing, each says why.
TEST(SafeFileTest, EveryWriterRefusesALinkToNothing) {
  const struct {
    const char* what;
    const char* name;
    std::function<std::string(const std::string& folder, const std::string& path)> write;
  } writers[] = {
      {"channel names", kChannelNamesFileName,
       [](const std::string& folder, const std::string&) {
         std::string reason;
         ChannelNames names;
         names[0] = "Front";
         return SaveChannelNames(folder, names, &reason) == ChannelNamesStatus::Ok ? "" : reason;
       }},
      {"channel names at start-up", kChannelNamesFileName,
       [](const std::string& folder, const std::string&) {
         std::string reason;
         ChannelNames names;
         return LoadChannelNames(folder, names, &reason) == ChannelNamesStatus::Ok ? "" : reason;
       }},
      {"effect file export", "room.eff",
       [](const std::string&, const std::string& path) {
         const EffectFileResult r = WriteEffectFile(path, EditorState{});
         return r.ok ? "" : r.reason;
       }},
      {"profile save", "room.eff",
       [](const std::string&, const std::string& path) {
         const ProfileIoResult r = ProfileFile().Save(path);
         return r.Ok() ? "" : r.reason;
       }},
  };
  for (const auto& w : writers) {
    SCOPED_TRACE(w.what);
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    const std::string path = folder + "/" + w.name;
    const std::string victim = folder + "/victim";
    ASSERT_EQ(::symlink(victim.c_str(), path.c_str()), 0);
    const std::string reason = w.write(folder, path);
    EXPECT_NE(reason.find("does not exist"), std::string::npos) << reason;
    EXPECT_FALSE(Exists(victim));
    EXPECT_TRUE(IsLink(path));
  }
}

}  // namespace
}  // namespace vemora
#endif
