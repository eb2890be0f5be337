// vemora-cli filters: filter lists of measurement programs into a channel's EQ and out of it.
#include <QEventLoop>
#include <cstdio>
#include <string>
#include <vector>

#include "cli_commands.h"
#include "cli_connection.h"
#include "pages/filter_import.h"
#include "presets/safe_file.h"

namespace vemora::cli {

namespace {

// Parsed options of one filters action. `channel` stays -1 until `--channel` gives a valid value.
// `preamp` is accepted only for import and show, and `simulate` only for import and export.
struct FilterArgs {
  std::string action;  // import, export, show
  std::string file;
  int channel = -1;
  bool channelGiven = false;
  bool preamp = false;
  bool simulate = false;
};

// The options of one action; false (and the reason on stderr) for anything else.
bool ParseFilterArgs(const std::vector<std::string>& args, FilterArgs& out) {
  // No action at all is refused. The caller turns every false from here into exit status 2.
  if (args.empty()) {
    BadArguments("filters", "import, export or show?");
    return false;
  }
  out.action = args[0];
  if (out.action != "import" && out.action != "export" && out.action != "show") {
    BadArguments("filters", "unknown action '" + out.action + "'");
    return false;
  }
  // The loop starts at 1 because args[0] is the action checked above.
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--channel") {
      // `--channel` as the last argument has no value to read.
      if (i + 1 >= args.size()) {
        BadArguments("filters", "--channel needs 1..12 or mic");
        return false;
      }
      // The pre-increment consumes the value, so the loop does not also take it as the file name.
      out.channel = FilterChannelFromText(args[++i]);
      out.channelGiven = true;
      if (out.channel < 0) {
        BadArguments("filters", "--channel '" + PrintableName(args[i]) + "': 1..12 or mic");
        return false;
      }
    } else if (a == "--preamp" && out.action != "export") {
      out.preamp = true;
    } else if (a == "--simulate" && out.action != "show") {
      out.simulate = true;
    } else if (a.size() > 1 && a[0] == '-') {
      BadArguments("filters", "unknown option '" + PrintableName(a) + "' for " + out.action);
      return false;
    } else if (out.file.empty() && !a.empty()) {
      out.file = a;
    } else {
      BadArguments("filters", a.empty() ? "an empty file name" : "one file only");
      return false;
    }
  }
  // Every action needs a channel, even export.
  if (!out.channelGiven) {
    BadArguments("filters", "which channel? (--channel 1..12 or mic)");
    return false;
  }
  // Export may leave the file empty, and then writes the list to stdout (see RunExportFilters).
  if (out.file.empty() && out.action != "export") {
    BadArguments("filters", "which file?");
    return false;
  }
  return true;
}

// Reads and parses the list; false with the reason on stderr.
bool LoadList(const FilterArgs& a, FilterFile& file) {
  const FileResult read = ReadFilterFile(a.file, file);
  if (!read.Ok()) {
    std::fprintf(stderr, "vemora-cli filters: %s: %s\n", PrintableName(a.file).c_str(),
                 read.Reason(false).c_str());
    return false;
  }
  return true;
}

// The preview on stdout; false (with the refusal on stderr) when the fit was refused.
bool PrintPreview(const FilterPreview& preview, const std::string& path) {
  // A refused fit is reported on stderr with the files it included and the skipped lines that
  // WarnsOf selects. Nothing goes to stdout.
  if (!preview.fit.Ok()) {
    std::fprintf(stderr, "vemora-cli filters: %s: %s\n", PrintableName(path).c_str(),
                 FitProblemText(preview.fit, false).c_str());
    for (const IncludedFile& included : preview.file.included) {
      std::fprintf(stderr, "  included %s\n",
                   PrintableName(IncludedText(preview.file, included, false)).c_str());
    }
    for (const SkippedLine& line : preview.file.skipped) {
      if (WarnsOf(line)) {
        std::fprintf(stderr, "  skipped %s\n",
                     PrintableName(SkippedText(line, preview.file, false)).c_str());
      }
    }
    return false;
  }
  // Line by line: the text holds the file's own words, which must not reach the terminal raw.
  const std::string text = PreviewText(preview, path, false);
  // Splits on '\n' and escapes each line separately. Example: "a\nb" prints "a", then from=2 and
  // `end` is npos, so "b" is printed and from=4 ends the loop. A trailing newline yields no extra
  // empty line.
  std::size_t from = 0;
  while (from < text.size()) {
    const std::size_t end = text.find('\n', from);
    const std::size_t stop = end == std::string::npos ? text.size() : end;
    std::printf("%s\n", PrintableName(text.substr(from, stop - from)).c_str());
    from = stop + 1;
  }
  return true;
}

int RunShowFilters(const FilterArgs& a) {
  FilterFile file;
  if (!LoadList(a, file)) return 2;
  // Fitted onto the setup a processor starts with: the rows do not depend on it.
  const EditorState state;
  if (!PrintPreview(PreviewFilters(std::move(file), state, a.channel, a.preamp), a.file)) return 1;
  return FinishOutput("filters");
}

int RunImportFilters(const FilterArgs& a) {
  FilterFile file;
  if (!LoadList(a, file)) return 2;
  {
    // A list the channel cannot take is refused before a processor is asked.
    const EditorState blank;
    // The list is first fitted onto a blank state, so a refusal is known before any connection is
    // made.
    const FilterFit fit = FitFilters(file, blank, a.channel, a.preamp);
    if (!fit.Ok()) {
      // Called only for its stderr report. The fit is already known to be refused, so its result
      // is ignored.
      PrintPreview(PreviewFilters(file, blank, a.channel, a.preamp), a.file);
      return 1;
    }
  }
  App();
  Connection connection("filters", a.simulate);
  if (!connection.Sync()) return 1;
  EditorSession& session = connection.Session();
  // A locked processor ends the import with status 1 before anything is sent.
  if (RefuseLocked("filters", session.State())) return 1;
  // The list is fitted again, now onto the processor's real state. The file is moved because it is
  // not needed afterwards.
  const FilterPreview preview =
      PreviewFilters(std::move(file), session.State(), a.channel, a.preamp);
  if (!PrintPreview(preview, a.file)) return 1;
  QEventLoop loop;
  // `completed` starts true because, when ImportFilters sends nothing, the loop is not run and no
  // callback result is awaited.
  bool completed = true;
  bool pushed = false;
  // ImportFilters returning false means another transfer is still running.
  if (!ImportFilters(session, preview.fit, &pushed, [&](bool ok) {
        completed = ok;
        loop.quit();
      })) {
    std::fprintf(stderr, "vemora-cli filters: another transfer is still running\n");
    return 1;
  }
  // The event loop runs until the completion callback quits it.
  if (pushed) loop.exec();
  // A failed transfer or a failed final flush both give status 1.
  if (!completed || !connection.Flush()) return 1;
  std::printf("%s\n", pushed ? session.TaskResult().c_str()
                             : "the channel already holds these bands; nothing sent");
  return FinishOutput("filters");
}

int RunExportFilters(const FilterArgs& a) {
  App();
  Connection connection("filters", a.simulate);
  if (!connection.Sync()) return 1;
  // ExportFiltersText fills this with the pass-type codes it could write only approximately. Each
  // one is reported on stderr below.
  std::vector<int> approximated;
  const std::string text =
      ExportFiltersText(connection.Session().State(), a.channel, &approximated);
  for (int code : approximated) {
    // An unknown code is named "?".
    const PassTypeInfo* info = FindPassType(code);
    std::fprintf(stderr,
                 "vemora-cli filters: %s is written as the 12 dB/oct filter of its family: its "
                 "first-order section has no line of its own\n",
                 info ? info->label : "?");
  }
  // With no file given, the text goes to stdout unescaped, as a list for other programs to read.
  if (a.file.empty()) {
    std::fputs(text.c_str(), stdout);
    return FinishOutput("filters");
  }
  const FileResult written = WriteFileBytes(a.file, text);
  if (!written.Ok()) {
    std::fprintf(stderr, "vemora-cli filters: %s: %s\n", PrintableName(a.file).c_str(),
                 written.Reason(false).c_str());
    return 1;
  }
  std::printf("saved %s\n", PrintableName(written.path).c_str());
  return FinishOutput("filters");
}

}  // namespace

// Parse errors give 2. Export is the only action left here, because the parser admits just three.
int RunFilters(const std::vector<std::string>& args) {
  FilterArgs a;
  if (!ParseFilterArgs(args, a)) return 2;
  if (a.action == "show") return RunShowFilters(a);
  if (a.action == "import") return RunImportFilters(a);
  return RunExportFilters(a);
}

}  // namespace vemora::cli
