// vemora-cli export, push, show and diff: effect files written, pushed and read as the editor
// does it.
#include <QEventLoop>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "cli_commands.h"
#include "cli_connection.h"
#include "model/effect_keys.h"
#include "model/setup.h"
#include "presets/effect_file.h"
#include "presets/profile_file.h"

namespace vemora::cli {

namespace {

// Loads an effect file; false, with the reason on stderr, when it is none (an input that
// cannot be read: exit status 2).
bool LoadEffect(const char* command, const std::string& path, ProfileFile& profile) {
  const ProfileIoResult io = profile.Load(path);
  if (!io.Ok()) {
    std::fprintf(stderr, "vemora-cli %s: %s\n", command, PrintableName(io.Message()).c_str());
    return false;
  }
  if (!profile.HasSection(kEffectFileSection)) {
    std::fprintf(stderr, "vemora-cli %s: %s: no [%s] section: not an effect file\n", command,
                 PrintableName(io.path).c_str(), kEffectFileSection);
    return false;
  }
  return true;
}

// Every value of the file that was limited to its range, on stderr.
void ReportLimited(const char* command, const std::string& path,
                   const std::vector<LimitedKey>& limited) {
  for (const LimitedKey& l : limited) {
    std::fprintf(stderr, "vemora-cli %s: %s: %s\n", command, PrintableName(path).c_str(),
                 LimitedKeyText(l).c_str());
  }
}

// An argument that looks like an option is one: a file named "-x" is given as "./-x".
bool IsOption(const std::string& arg) {
  return arg.size() > 1 && arg[0] == '-';
}

// FILE and --simulate, and --changed where `changed` is given; false (and the reason on stderr)
// otherwise.
bool ParseFileArgs(const char* command, const std::vector<std::string>& args, std::string& file,
                   bool& simulate, bool* changed = nullptr) {
  simulate = false;
  file.clear();
  if (changed != nullptr) *changed = false;
  for (const std::string& a : args) {
    if (a == "--simulate") {
      simulate = true;
    } else if (a == "--changed" && changed != nullptr) {
      *changed = true;
    } else if (IsOption(a)) {
      BadArguments(command, "unknown option '" + a + "'");
      return false;
    } else if (file.empty() && !a.empty()) {
      file = a;
    } else {
      BadArguments(command, a.empty() ? "an empty file name" : "one file only");
      return false;
    }
  }
  if (file.empty()) {
    BadArguments(command, "which file?");
    return false;
  }
  return true;
}

// Exactly `count` file names and no options; false (and the reason on stderr) otherwise.
bool ParseFileNames(const char* command, const std::vector<std::string>& args, std::size_t count) {
  for (const std::string& a : args) {
    if (IsOption(a)) {
      BadArguments(command, "unknown option '" + a + "'");
      return false;
    }
  }
  if (args.size() != count) {
    BadArguments(command, count == 1 ? "one file name, please" : "two file names, please");
    return false;
  }
  return true;
}

// Prints by page each key whose two values differ, "KEY  a -> b" in readable units; `values`
// gives a key's two values, or false for a key left out. Returns how many differ.
int PrintKeyDifferences(const std::function<bool(const EffectFileKey&, int&, int&)>& values) {
  int differences = 0;
  std::string page;
  for (const EffectFileKey& key : EffectFileKeys()) {
    int va = 0;
    int vb = 0;
    if (!values(key, va, vb) || va == vb) continue;
    const std::string heading = EffectPageName(key);
    if (heading != page) {
      std::printf("%s\n", heading.c_str());
      page = heading;
    }
    std::printf("  %-20s %s -> %s\n", key.key.c_str(), ReadableEffectValue(key, va).c_str(),
                ReadableEffectValue(key, vb).c_str());
    ++differences;
  }
  return differences;
}

int DiffFiles(const std::vector<std::string>& args) {
  ProfileFile a;
  ProfileFile b;
  if (!LoadEffect("diff", args[0], a) || !LoadEffect("diff", args[1], b)) return 2;
  const int differences = PrintKeyDifferences([&a, &b](const EffectFileKey& key, int& va, int& vb) {
    va = a.GetInt(kEffectFileSection, key.key, key.defaultValue);
    vb = b.GetInt(kEffectFileSection, key.key, key.defaultValue);
    if (key.nonZeroIsOne) {
      va = va != 0 ? 1 : 0;
      vb = vb != 0 ? 1 : 0;
    }
    return true;
  });
  if (FinishOutput("diff") != 0) return 2;
  return differences == 0 ? 0 : 1;
}

// The processor as A, the file as B: the file read as push reads it, compared over what push
// --changed would send.
int DiffWithProcessor(const std::string& path, bool simulate) {
  // Read before connecting: a file that cannot be used needs no processor to say so.
  Setup file;
  const EffectFileResult read = ReadEffectFile(path, file);
  if (!read.ok) {
    std::fprintf(stderr, "vemora-cli diff: %s\n", PrintableName(read.Message()).c_str());
    return 2;
  }
  const std::string nonPlain = NonPlainValuesText(read.nonPlain, false, PrintableName);
  if (!nonPlain.empty()) std::fprintf(stderr, "vemora-cli diff: %s", nonPlain.c_str());
  ReportLimited("diff", read.path, read.limited);
  App();
  Connection connection("diff", simulate);
  if (!connection.Sync()) return 1;
  Setup processor = connection.Session().State().processor;
  Setup mine = processor;
  for (const ParamRef& ref : FiledParams()) SetParam(mine, ref, GetParam(file, ref));
  const std::vector<ParamRef> differing = DifferingFromProcessor(processor, mine);
  const int differences = PrintKeyDifferences([&](const EffectFileKey& key, int& va, int& vb) {
    if (KeyValueField(key) < 0) return false;
    if (std::find(differing.begin(), differing.end(), key.param) == differing.end()) {
      return false;
    }
    va = *EffectKeyField(processor, key);
    vb = *EffectKeyField(mine, key);
    return true;
  });
  if (FinishOutput("diff") != 0) return 2;
  return differences == 0 ? 0 : 1;
}

}  // namespace

int RunExport(const std::vector<std::string>& args) {
  std::string file;
  bool simulate = false;
  if (!ParseFileArgs("export", args, file, simulate)) return 2;
  App();
  Connection connection("export", simulate);
  if (!connection.Sync()) return 1;
  const EffectFileResult result = connection.Session().ExportEffectFile(file);
  if (!result.ok) {
    std::fprintf(stderr, "vemora-cli export: %s\n", result.Message().c_str());
    return 1;
  }
  std::printf("saved %s\n", result.path.c_str());
  return FinishOutput("export");
}

int RunPush(const std::vector<std::string>& args) {
  std::string file;
  bool simulate = false;
  bool changed = false;
  if (!ParseFileArgs("push", args, file, simulate, &changed)) return 2;
  App();
  Connection connection("push", simulate);
  if (!connection.Sync()) return 1;
  EditorSession& session = connection.Session();
  if (RefuseLocked("push", session.State())) return 1;
  QEventLoop loop;
  bool completed = false;
  int shown = -1;
  QObject::connect(&session, &EditorSession::taskProgress, &loop, [&shown](int done, int total) {
    const int percent = total > 0 ? done * 100 / total : 100;
    if (percent == shown) return;
    shown = percent;
    std::fprintf(stderr, "\rpush: %3d%%", percent);
  });
  const auto finished = [&](bool ok) {
    completed = ok;
    loop.quit();
  };
  const EffectFileResult result =
      changed ? session.LoadEffectFile(file) : session.ImportEffectFile(file, finished);
  if (!result.ok) {
    // A file that cannot be read, is no effect file or holds no setting: input that cannot be
    // used (nothing else runs in this session to stand in the way).
    std::fprintf(stderr, "vemora-cli push: %s\n", PrintableName(result.Message()).c_str());
    return 2;
  }
  const std::string nonPlain = NonPlainValuesText(result.nonPlain, false, PrintableName);
  if (!nonPlain.empty()) std::fprintf(stderr, "vemora-cli push: %s", nonPlain.c_str());
  ReportLimited("push", result.path, result.limited);
  if (changed) {
    const std::size_t differing = session.DifferingFromProcessor().size();
    if (differing == 0) {
      std::printf("nothing differs from the processor; nothing sent\n");
      return FinishOutput("push");
    }
    std::fprintf(stderr, "vemora-cli push: %zu parameter%s differ%s from the processor\n",
                 differing, differing == 1 ? "" : "s", differing == 1 ? "s" : "");
    if (!session.PushDifferences(finished)) {
      std::fprintf(stderr, "vemora-cli push: another transfer is still running\n");
      return 1;
    }
  }
  loop.exec();
  std::fprintf(stderr, "\n");
  if (!completed || !connection.Flush()) return 1;
  std::printf("%s\n", session.TaskResult().c_str());
  return FinishOutput("push");
}

int RunShow(const std::vector<std::string>& args) {
  if (!ParseFileNames("show", args, 1)) return 2;
  ProfileFile profile;
  if (!LoadEffect("show", args[0], profile)) return 2;
  // What an import would load: every value limited to its range.
  Setup setup;
  const EffectKeysRead read = ReadEffectKeys(profile, setup);
  if (read.keysFound == 0) {
    // No effect file to show, as for diff and push: unusable input.
    std::fprintf(stderr, "vemora-cli show: %s: no setting in its [%s] section\n",
                 PrintableName(args[0]).c_str(), kEffectFileSection);
    return 2;
  }
  std::string page;
  for (const EffectFileKey& key : EffectFileKeys()) {
    const std::string heading = EffectPageName(key);
    if (heading != page) {
      std::printf("%s%s\n", page.empty() ? "" : "\n", heading.c_str());
      page = heading;
    }
    const bool present = profile.HasKey(kEffectFileSection, key.key);
    const int32_t* field = EffectKeyField(setup, key);
    const int value = field != nullptr ? *field : key.defaultValue;
    const bool limited = std::any_of(read.limited.begin(), read.limited.end(),
                                     [&key](const LimitedKey& l) { return l.key == key.key; });
    std::printf("  %-20s %6d  %s%s\n", key.key.c_str(), value,
                ReadableEffectValue(key, value).c_str(),
                present ? (limited ? "  (limited)" : "") : "  (default)");
  }
  ReportLimited("show", args[0], read.limited);
  const std::string nonPlain =
      NonPlainValuesText(NonPlainEffectValues(profile), false, PrintableName);
  if (!nonPlain.empty()) std::printf("\n%s", nonPlain.c_str());
  // Whatever else the file holds reaches the terminal escaped.
  const std::vector<std::string> unknown = UnknownEffectKeys(profile);
  if (!unknown.empty()) {
    std::printf("\nKeys the editor does not know\n");
    for (std::size_t i = 0; i < unknown.size() && i < kReportLines; ++i) {
      const std::string& key = unknown[i];
      std::printf("  %s=%s\n", PrintableName(ShownValue(key)).c_str(),
                  PrintableName(ShownValue(profile.GetString(kEffectFileSection, key))).c_str());
    }
    if (unknown.size() > kReportLines)
      std::printf("  … and %zu more\n", unknown.size() - kReportLines);
  }
  return FinishOutput("show");
}

int RunDiff(const std::vector<std::string>& args) {
  std::vector<std::string> files;
  bool simulate = false;
  for (const std::string& a : args) {
    if (a == "--simulate") {
      simulate = true;
    } else if (IsOption(a)) {
      return BadArguments("diff", "unknown option '" + a + "'");
    } else {
      files.push_back(a);
    }
  }
  if (files.size() == 2 && !simulate) return DiffFiles(files);
  if (files.size() != 1) {
    return BadArguments("diff", simulate ? "one file to compare with the processor, please"
                                         : "two file names, or one to compare with the processor");
  }
  if (files[0].empty()) return BadArguments("diff", "an empty file name");
  return DiffWithProcessor(files[0], simulate);
}

}  // namespace vemora::cli
