// vemora-cli presets, recall and store: the processor's preset memories, as the editor's
// recall and store dialogs work them.
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "cli_commands.h"
#include "cli_connection.h"
#include "link/clock.h"
#include "link/device_link.h"
#include "link/hidapi_transport.h"
#include "link/trace.h"
#include "pages/editor_session.h"
#include "pages/preset_memory.h"
#include "presets/name_codec.h"
#include "presets/profile_file.h"
#include "presets/user_settings.h"
#include "simulator/virtual_processor.h"

namespace vemora::cli {

namespace {

// memory keeps the number as typed (1-based); 0 means none was given. hasName is separate so that
// an empty --name value still counts as given.
struct PresetArgs {
  bool simulate = false;
  std::string codePage;
  int memory = 0;
  bool hasName = false;
  std::string name;
};

// 0 when parsed; 2 after a message.
int Parse(const char* command, const std::vector<std::string>& args, bool wantsMemory,
          bool takesName, PresetArgs& out) {
  bool haveMemory = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // An option after --name or --code-page means its value is missing.
    const bool hasValue = i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0;
    if (a == "--simulate") {
      out.simulate = true;
    } else if (a == "--code-page" && hasValue) {
      out.codePage = args[++i];
    } else if (a == "--name" && takesName && hasValue) {
      out.hasName = true;
      out.name = args[++i];
    } else if (wantsMemory && !haveMemory && !a.empty() && a[0] != '-') {
      char* end = nullptr;
      const long n = std::strtol(a.c_str(), &end, 10);
      // The upper bound depends on the command: recall uses kRecallMemoryCount and store uses
      // kStoreMemoryCount.
      const int last = std::string(command) == "recall" ? kRecallMemoryCount : kStoreMemoryCount;
      // A non-empty *end rejects trailing text such as "3x" and words with no digits such as "x".
      // An out-of-range strtol result fails the bounds.
      if (*end != '\0' || n < 1 || n > last) {
        std::fprintf(stderr, "vemora-cli %s: memory '%s' is not 1..%d\n", command, a.c_str(), last);
        return 2;
      }
      out.memory = static_cast<int>(n);
      haveMemory = true;
    } else if ((a == "--code-page" || (a == "--name" && takesName)) && !hasValue) {
      return BadArguments(command, a + " needs a value");
    } else {
      return BadArguments(command, "unexpected argument '" + a + "'");
    }
  }
  // recall and store cannot run without a memory number.
  if (wantsMemory && !haveMemory) return BadArguments(command, "which memory?");
  return 0;
}

// Control characters and bytes that are no UTF-8 shown escaped.
std::string Printable(const std::string& text) {
  return EscapedText(text);
}

// The code page given on the command line, else the user's setting.
std::shared_ptr<const PresetNameCodec> Codec(const char* command, const std::string& codePage) {
  // No --code-page given means the codec comes from the user settings file.
  if (codePage.empty()) return UserNameCodec(command);
  std::string reason;
  std::shared_ptr<const PresetNameCodec> codec = CodePageNameCodec::Open(codePage, &reason);
  // A code page that cannot be opened yields no codec. The reason is escaped before printing, and
  // callers then exit with status 2.
  if (!codec)
    std::fprintf(stderr, "vemora-cli %s: --code-page: %s\n", command, Printable(reason).c_str());
  return codec;
}

}  // namespace

std::shared_ptr<const PresetNameCodec> UserNameCodec(const char* command) {
  const UserSettingsLoad load = LoadUserSettings(UserSettingsPath());
  // The problems quote the settings file (a code page it names, say): escaped line by line,
  // so the file cannot reach the terminal raw.
  for (const std::string& p : load.problems) {
    std::size_t from = 0;
    // Splits each problem at newlines so every line gets the command prefix. "a\nb" prints "a",
    // then with from = 2 and to = npos prints "b" and stops.
    for (std::size_t to = p.find('\n');; to = p.find('\n', from)) {
      std::fprintf(stderr, "vemora-cli %s: %s\n", command,
                   Printable(p.substr(from, to == std::string::npos ? to : to - from)).c_str());
      if (to == std::string::npos) break;
      from = to + 1;
    }
  }
  return load.settings.nameCodec;
}

std::string PrintableName(const std::string& text) {
  return Printable(text);
}

int RunPresets(const std::vector<std::string>& args) {
  PresetArgs a;
  // Arguments and the code page are both checked before the connection is made, so bad input exits
  // with status 2 without touching the device.
  const int parsed = Parse("presets", args, false, false, a);
  if (parsed != 0) return parsed;
  App();
  const auto codec = Codec("presets", a.codePage);
  if (!codec) return 2;
  Connection connection("presets", a.simulate);
  if (!connection.Sync()) return 1;
  for (const PresetRow& row : PresetRows(connection.Session().State(), true, *codec, true))
    std::printf("%s  %s\n", row.id.c_str(), Printable(row.name).c_str());
  // A locked processor only draws a warning here: the names already read are still printed.
  if (connection.Session().State().lock.state != 0)
    std::fprintf(stderr, "vemora-cli presets: the processor is locked\n");
  return FinishOutput("presets");
}

int RunRecall(const std::vector<std::string>& args) {
  PresetArgs a;
  const int parsed = Parse("recall", args, true, false, a);
  if (parsed != 0) return parsed;
  App();
  const auto codec = Codec("recall", a.codePage);
  if (!codec) return 2;
  Connection connection("recall", a.simulate);
  if (!connection.Sync()) return 1;
  EditorSession& session = connection.Session();
  // Refuses before anything is sent, so a locked processor gets no recall frame.
  if (RefuseLocked("recall", session.State())) return 1;
  // The rows come from the state read by Sync, before the recall. Memory N is row N - 1.
  const std::vector<PresetRow> rows = PresetRows(session.State(), true, *codec, true);
  RecallMemory(session.Link(), a.memory);
  // The recall only counts as done once the link has been flushed; a failure there gives exit
  // status 1.
  if (!connection.Flush()) return 1;
  std::printf("recalled memory %d  %s\n", a.memory, Printable(rows[a.memory - 1].name).c_str());
  return FinishOutput("recall");
}

int RunStore(const std::vector<std::string>& args) {
  PresetArgs a;
  const int parsed = Parse("store", args, true, true, a);
  if (parsed != 0) return parsed;
  App();
  const auto codec = Codec("store", a.codePage);
  if (!codec) return 2;
  Connection connection("store", a.simulate);
  if (!connection.Sync()) return 1;
  EditorSession& session = connection.Session();
  if (RefuseLocked("store", session.State())) return 1;
  // The dialog model starts from the synced state, so its rows hold the current names.
  StoreDialogModel dialog(session.State(), true, *codec);
  if (a.hasName) {
    // As the store dialog's "命名": the rename dialog's rules, then its OK.
    RenameDialogModel rename(a.memory, a.name, *codec);
    // Any difference between the accepted name and the typed one is reported as a dropped "@".
    if (rename.Name() != a.name)
      std::fprintf(stderr, "vemora-cli store: a name cannot hold \"@\"; it was left out\n");
    if (rename.Encoded().cut || rename.Encoded().replaced)
      std::fprintf(stderr, "vemora-cli store: %s\n", rename.StatusText(false).c_str());
    // The rename is finished before Save, so the name is sent ahead of the store itself.
    dialog.FinishRename(rename, session.Link());
  }
  // Save takes a 0-based memory index.
  dialog.Save(a.memory - 1, session.Link());
  if (!connection.Flush()) return 1;
  // The name is read from the dialog's rows after the rename, so it shows the name the memory
  // received.
  std::printf("stored into memory %d  %s\n", a.memory,
              Printable(dialog.Rows()[a.memory - 1].name).c_str());
  return FinishOutput("store");
}

}  // namespace vemora::cli
