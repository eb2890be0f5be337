// Every command's --help: what it does, its options and examples, in one place so the list of
// commands, the help texts and the shell completion are kept side by side.
#include <cstdio>
#include <string>

#include "cli_commands.h"
#include "cli_connection.h"
#include "link/hid_transport.h"
#include "presets/name_codec.h"

namespace vemora::cli {

namespace {

// Fills up to three unsigned values into a printf-style format. Formats with fewer conversions
// simply ignore the trailing zero defaults. Devices passes three values; the timeout texts pass
// one.
std::string Format(const char* format, unsigned a, unsigned b = 0, unsigned c = 0) {
  // Formatted text beyond 1023 characters is cut off by snprintf, which still terminates the
  // buffer. Help texts that go through Format must therefore stay within this size once their
  // numbers are filled in.
  char text[1024];
  // The return value of snprintf is not checked, so an over-long result is truncated silently
  // rather than reported.
  std::snprintf(text, sizeof text, format, a, b, c);
  return text;
}

// The --trace option line shared by sync, export, push, diff, presets, recall, store, filters,
// serve and fit. Keeping it in one place keeps its wording identical in every help text.
constexpr const char* kTraceLine =
    "  --trace          print every report sent (>) and received (<) on stderr, hex with ms\n";
// The --simulate option line, appended to the help of the same commands as kTraceLine. Curve
// describes --simulate in its own wording instead, because there it only applies together with
// --channel.
constexpr const char* kSimulateLine =
    "  --simulate       the built-in virtual processor instead of the one on USB\n";

// Built at run time rather than as one literal, because kDefaultNameCodePage is joined in with
// operator+. Used only by presets, recall and store, the commands that encode or decode memory
// names.
std::string CodePageLines() {
  // The std::string wrapper makes the first operand a string, so the following + appends to a
  // string instead of trying to add two pointers.
  return std::string(
             "  --code-page CP   code page of the names (default: the user setting, else ") +
         kDefaultNameCodePage + ")\n";
}

// The shared exit-status paragraph for commands that connect to a processor. The timeout is shown
// in whole seconds by integer division: a timeout of 2500 ms would read "2 s".
std::string ConnectionFailure() {
  return Format(
      "Exit status 1 when the device cannot be opened, no processor answers within %u s or\n"
      "the processor is locked; 2 for bad arguments.\n",
      kSyncTimeoutMs / 1000);
}

}  // namespace

// The list the top-level usage prints, in this order. The names must match the branches of
// CommandHelp and the kRunners table in main.cpp. A command left out here still runs but is not
// listed. Every name is at most 8 characters, so the %-8s column in PrintUsage stays aligned.
const std::vector<CommandSummary>& Commands() {
  // A function-local static, built once on first use and returned by reference, so repeated calls
  // do not copy the table.
  static const std::vector<CommandSummary> commands = {
      {"curve", "response of one band or crossover filter, or of a channel's EQ, as CSV"},
      {"devices", "list matching USB processors"},
      {"sync", "read every setting of a processor (or --simulate)"},
      {"decode", "hex reply bytes on stdin to decoded replies"},
      {"export", "save the processor's settings as an effect file"},
      {"push", "load an effect file into the processor"},
      {"show", "the settings of an effect file, readable"},
      {"diff", "the settings two effect files, or a file and the processor, differ in"},
      {"presets", "names of the processor's preset memories"},
      {"recall", "make the processor load memory N (8: factory setup)"},
      {"store", "save the processor's setup into memory N [--name NAME]"},
      {"filters", "a measurement program's filter list into a channel's EQ, or out of it"},
      {"fit", "a channel's bands fitted so that a measurement meets a target"},
      {"serve", "serve the session over HTTP and a WebSocket for remote control"},
      {"token", "add, list or revoke the access tokens of remote clients"},
  };
  return commands;
}

// Compares the name with each command in turn. The order of the branches does not matter because
// every comparison is exact. A name with no branch gets an empty string.
std::string CommandHelp(const std::string& name) {
  // A single literal, since nothing is substituted. Adjacent string literals are joined by the
  // compiler into one text.
  if (name == "curve")
    return "usage: vemora-cli curve peq --type TYPE --freq HZ [--q Q] [--gain DB] [--bypass]\n"
           "       vemora-cli curve hpf|lpf --type TYPE --freq HZ\n"
           "       vemora-cli curve --channel N|mic [--csv] [--simulate] [--trace]\n\n"
           "The response of one EQ band (peq) or one high-pass or low-pass filter as CSV.\n"
           "Values are resolved as the editor's entries resolve them.\n"
           "  --type TYPE      peq: Peak, Losh, Hish, Pass or Noch (Notch), or 0..4;\n"
           "                   hpf, lpf: 0..12 or a label such as \"LR 24dB\" or \"BW 12dB\"\n"
           "  --freq HZ        corner or centre frequency, moved to the nearest point of the\n"
           "                   editor's frequency scale\n"
           "  --q Q            peq: quality (default 1.0)\n"
           "  --gain DB        peq: gain in dB (default 0)\n"
           "  --bypass         peq: the band switched off (a flat response)\n"
           "  --channel N|mic  the whole EQ of output channel N (1..12) or of the microphone as\n"
           "                   the processor reports it: every band with the high-pass and\n"
           "                   low-pass, as the plot draws it (the volume is not in it)\n"
           "  --csv            with --channel: the form of the headphone database, the header\n"
           "                   frequency,raw and one row per point (the only form)\n"
           "  --simulate       with --channel: the built-in virtual processor\n"
           "Output: comment lines (#) with the stored codes, the header index,hz,db and one\n"
           "row for each of the 821 points from 10 Hz to 32 kHz.\n\n"
           "examples:\n"
           "  vemora-cli curve peq --type Peak --freq 1000 --q 1.4 --gain 6\n"
           "  vemora-cli curve hpf --type \"LR 24dB\" --freq 80 > hpf.csv\n"
           "  vemora-cli curve --channel 2 --csv > ch2.csv\n";
  // Goes through Format so the IDs come from the constants the transport uses. %04x prints each as
  // four zero-padded lowercase hex digits. The three arguments fill the three conversions in
  // order.
  if (name == "devices")
    return Format(
        "usage: vemora-cli devices\n\n"
        "Lists the USB HID interfaces with the processor's vendor and product IDs (%04x:%04x),\n"
        "shows their release and tries to open each processor (release %04x) once. When one\n"
        "cannot be opened for lack of permission, it says how to grant access.\n"
        "Exit status 1 when no processor is found.\n\n"
        "example:\n"
        "  vemora-cli devices\n",
        kVendorId, kProductId, kReleaseNumber);
  // Wrapped in std::string because the shared option lines are plain pointers: without a string on
  // the left, + would not join them. Each + then appends to that string.
  if (name == "sync")
    return std::string(
               "usage: vemora-cli sync [--simulate] [--json] [--trace]\n\n"
               "Connects to the processor, asks it for every parameter and prints what it\n"
               "reports: Hz, Q, dB and ms as the editor's pages show them.\n") +
           kSimulateLine +
           "  --json           the editor state as JSON instead (record codes, not units)\n" +
           kTraceLine + ConnectionFailure() +
           "\nexamples:\n"
           "  vemora-cli sync\n"
           "  vemora-cli sync --simulate --json > room.json\n";
  // Decode only reads stdin and never opens a device, so it adds no simulate, trace or connection
  // lines.
  if (name == "decode")
    return "usage: vemora-cli decode [--json | --state] < hex\n\n"
           "Reads reply bytes as hex from stdin (whitespace is ignored, e.g. a USB capture),\n"
           "or the lines --trace prints: the received (<) reports are decoded, the sent (>)\n"
           "ones passed over. It prints one line per reply the editor assembles:\n"
           "  code=N flag=N w1=N w2=N w3=N w4=N extra=N\n"
           "Fields a reply does not carry keep the previous reply's values, as the editor\n"
           "sees them. Replies are printed as the input is read, so those before a bad\n"
           "character stay printed.\n"
           "  --json           a JSON array with one object per reply: its fields, what it\n"
           "                   reports (\"reports\") and the parameter with its values;\n"
           "                   \"index\" counts from 0 (channel, band, source, ...)\n"
           "  --state          apply the replies to a fresh editor state and print that state\n"
           "                   as JSON, once all of the input was read\n"
           "Exit status 2 for input that cannot be read: a character that is not a hex digit,\n"
           "an odd number of digits, stdin that cannot be read.\n\n"
           "examples:\n"
           "  echo 'FC FD 0A 01 02 01 03 E8 FE FF' | vemora-cli decode\n"
           "  vemora-cli decode --json < capture.hex\n"
           "  vemora-cli decode --state < capture.hex > state.json\n"
           "  vemora-cli sync --trace 2> capture.txt; vemora-cli decode < capture.txt\n";
  // The shared lines follow the description, so the --simulate and --trace entries come after the
  // file-writing rules.
  if (name == "export")
    return std::string(
               "usage: vemora-cli export FILE [--simulate] [--trace]\n\n"
               "Reads every setting of the processor and writes the effect file as the editor's\n"
               "\"Save As PC Presets File\" does: keys of an existing file that the editor does\n"
               "not write are kept, and the file is replaced in one step. Exit status 1 when\n"
               "the file cannot be written (a file already there is left as it is).\n") +
           kSimulateLine + kTraceLine + ConnectionFailure() +
           "\nexample:\n"
           "  vemora-cli export room.eff\n";
  // The --changed entry sits inside the wrapped literal; the shared option lines come after it.
  if (name == "push")
    return std::string(
               "usage: vemora-cli push FILE [--changed] [--simulate] [--trace]\n\n"
               "Reads the processor's settings, then loads the effect file into it as the\n"
               "editor's \"Load PC Presets File\" does, with the same frames and pacing (about\n"
               "9 s); a line of progress on stderr, after the values that are not plain\n"
               "integers. Exit status 2 when the file cannot be read, is no effect file or\n"
               "holds no setting the editor knows (nothing is sent then).\n"
               "  --changed        send only the settings that differ from what the processor\n"
               "                   reports (those 'vemora-cli diff FILE' lists), each in the\n"
               "                   frame, order and pacing of the whole push, with ganging\n"
               "                   switched off around output channels' frames; when nothing\n"
               "                   differs nothing is sent (exit status 0)\n") +
           kSimulateLine + kTraceLine + ConnectionFailure() +
           "\nexamples:\n"
           "  vemora-cli push room.eff\n"
           "  vemora-cli push room.eff --changed\n";
  // Show works from the file alone, so it carries no connection options or timeout text.
  if (name == "show")
    return "usage: vemora-cli show FILE\n\n"
           "Every setting of an effect file by page, as the editor reads it: values in Hz, dB,\n"
           "Q and ms, \"(default)\" where the file lacks the key, then the\n"
           "values that are not plain integers (such as 0x3E8 or 1e3) with what they were\n"
           "read as, then the keys of the file's [VEMORA] section that the editor does not\n"
           "know; control characters are shown escaped (\\x1B) and a value longer than 40\n"
           "characters is cut (…). Exit status 2 when the file cannot be read, is no\n"
           "effect file or holds no setting the editor knows.\n\n"
           "example:\n"
           "  vemora-cli show room.eff\n";
  // Has two usage forms; only the one-file form talks to a processor, and only that form takes the
  // shared option lines.
  if (name == "diff")
    return std::string(
               "usage: vemora-cli diff A B\n"
               "       vemora-cli diff FILE [--simulate] [--trace]\n\n"
               "The settings that differ between two effect files, by page, in readable units, "
               "as\n"
               "the editor would read them (a missing key counts as its default): A's value,\n"
               "then B's.\n"
               "With one file, the processor's settings are A and the file's are B: the file is\n"
               "read as push reads it (values out of range are limited and listed on stderr),\n"
               "and what 'vemora-cli push FILE --changed' would send is compared. Keys no\n"
               "command sets (the echo and reverb high-pass, the reverb's second diffusers) and\n"
               "keys of no setting (mix spare slots, input flags) are left out.\n") +
           kSimulateLine + kTraceLine +
           Format(
               "Exit status: 0 equal, 1 different, 2 a file could not be read or bad "
               "arguments.\n"
               "With one file also 1 when the device cannot be opened or no processor answers\n"
               "within %u s; then nothing is printed on stdout and stderr says why.\n",
               kSyncTimeoutMs / 1000) +
           "\nexamples:\n"
           "  vemora-cli diff before.eff after.eff\n"
           "  vemora-cli diff room.eff --simulate\n";
  // The code-page line goes between --simulate and --trace, the same order recall and store use.
  if (name == "presets")
    return std::string(
               "usage: vemora-cli presets [--simulate] [--code-page CP] [--trace]\n\n"
               "Lists the names of the processor's memories 1..7 and its factory setup (8).\n") +
           kSimulateLine + CodePageLines() + kTraceLine + ConnectionFailure() +
           "\nexample:\n"
           "  vemora-cli presets\n";
  // Its range text, 1..7 plus 8, matches what Parse in presets.cpp allows for recall through
  // kRecallMemoryCount.
  if (name == "recall")
    return std::string(
               "usage: vemora-cli recall N [--simulate] [--code-page CP] [--trace]\n\n"
               "Makes the processor load memory N: 1..7, or 8 for its factory setup.\n") +
           kSimulateLine + CodePageLines() + kTraceLine + ConnectionFailure() +
           "\nexamples:\n"
           "  vemora-cli recall 3\n"
           "  vemora-cli recall 8\n";
  // Only memories 1..7 are offered. The --name rules described here are applied by
  // RenameDialogModel in RunStore.
  if (name == "store")
    return std::string(
               "usage: vemora-cli store N [--name NAME] [--simulate] [--code-page CP] "
               "[--trace]\n\n"
               "Saves the processor's running setup into memory N (1..7).\n"
               "  --name NAME      also name the memory (16 bytes in the code page, cut between\n"
               "                   characters; \"@\" is left out)\n") +
           kSimulateLine + CodePageLines() + kTraceLine + ConnectionFailure() +
           "\nexamples:\n"
           "  vemora-cli store 3\n"
           "  vemora-cli store 3 --name \"Room 3\"\n";
  // States its exit statuses inline without the timeout seconds, because a file with no usable
  // filter also exits with status 1.
  if (name == "filters")
    return std::string(
               "usage: vemora-cli filters import FILE --channel N|mic [--preamp] [--simulate] "
               "[--trace]\n"
               "       vemora-cli filters export --channel N|mic [FILE] [--simulate] [--trace]\n"
               "       vemora-cli filters show FILE --channel N|mic [--preamp]\n\n"
               "Filter lists of room-measurement and headphone-correction programs (\"Filter 1:\n"
               "ON PK Fc 63 Hz Gain -5.5 dB Q 4\" lines) into the EQ of output channel N (1..12,\n"
               "12 bands) or of the microphone (11 bands), and the channel's EQ out as such a "
               "list.\n"
               "  import           filter i of the file becomes band i; bands the file does not\n"
               "                   use are switched off; HP/LP lines set the channel's high-pass\n"
               "                   and low-pass. Each value takes the processor's nearest step;\n"
               "                   the list of what the processor gets is printed, with every\n"
               "                   value that had to be limited. The bands go out paced, as one\n"
               "                   transfer.\n"
               "  export           the channel's bands, high-pass and low-pass as filter lines\n"
               "                   (to FILE, or stdout); switched-off bands as OFF\n"
               "  show             what an import would send, without a processor\n"
               "  --channel N|mic  output channel 1..12 (or CH3), or the microphone\n"
               "  --preamp         add the file's Preamp to the channel's volume\n") +
           kSimulateLine + kTraceLine +
           "Exit status 1 when the file holds no usable filter or more than the channel's bands\n"
           "(nothing changes), when the device cannot be opened, no processor answers or it is\n"
           "locked; 2 for bad arguments or a file that cannot be read.\n"
           "\nexamples:\n"
           "  vemora-cli filters show room.txt --channel 3\n"
           "  vemora-cli filters import room.txt --channel 3\n"
           "  vemora-cli filters import headphones.txt --channel mic --preamp\n"
           "  vemora-cli filters export --channel 3 ch3.txt\n";
  // No ConnectionFailure paragraph: a failure to read the processor and a failure to listen share
  // exit status 1, stated inline.
  if (name == "serve")
    return std::string(
               "usage: vemora-cli serve [--listen ADDR:PORT] [--config FILE] [--simulate] "
               "[--trace]\n\n"
               "Opens and reads the processor, then serves its session without windows: the HTTP\n"
               "API under /api/v1/ (described at /api/v1/openapi.json) and the change events on\n"
               "the WebSocket /api/v1/events. A change from a client is one edit, limited to its\n"
               "range, sent, in the history and told to every client. Stops on SIGTERM or ^C.\n"
               "  --listen A:P     address and port (default 127.0.0.1:8080; port 0 picks a free\n"
               "                   one). An address beyond loopback needs access tokens.\n"
               "  --config FILE    the access tokens file (default: remote-tokens.json in the\n"
               "                   configuration folder)\n") +
           kSimulateLine + kTraceLine +
           "\nWith tokens, every request needs \"Authorization: Bearer TOKEN\".\n"
           "Exit status 1 when the processor cannot be read or the address not listened on.\n"
           "\nexamples:\n"
           "  vemora-cli serve --simulate --listen 127.0.0.1:8080\n"
           "  curl -X PATCH -d '{\"changes\":{\"outputs.4.volume\":-12}}' "
           "http://127.0.0.1:8080/api/v1/setup\n";
  // Token only edits the tokens file, so it has no connection options. It is wrapped in
  // std::string only to match the return type.
  if (name == "token")
    return std::string(
        "usage: vemora-cli token add NAME --role admin|operator|viewer [--config FILE]\n"
        "       vemora-cli token list | token revoke NAME [--config FILE]\n"
        "       vemora-cli token max VALUE-NAME LIMIT|none [--config FILE]\n\n"
        "A token lets a remote client in with its role: admin everything; operator output\n"
        "volumes and mutes, microphone and music levels, echo and reverb levels, preset\n"
        "recall; viewer reads only. 'add' prints the new token once: only a salted hash of it\n"
        "is kept. Adding a name again replaces its token. 'max' sets the highest value an\n"
        "operator may set (outputs.4.volume -6: CH5 at most -6 dB); above it the change is\n"
        "refused (403).\n"
        "  --role ROLE      admin, operator or viewer (add; default viewer)\n"
        "  --config FILE    the access tokens file (default: remote-tokens.json in the\n"
        "                   configuration folder)\n"
        "\nexamples:\n"
        "  vemora-cli token add bar --role operator\n"
        "  vemora-cli token max outputs.4.volume -6\n"
        "  vemora-cli token revoke bar\n");
  // Listed last, although Commands places it after filters. That order only affects the top-level
  // usage.
  if (name == "fit")
    return std::string(
               "usage: vemora-cli fit MEASUREMENT --target TARGET --channel N|mic\n"
               "         [--range LOW-HIGH] [--max-boost DB] [--max-cut DB] [--bands LIST]\n"
               "         [--align best|none|HZ] [--column NAME] [--target-column NAME]\n"
               "         [--dry-run] [--simulate] [--trace]\n\n"
               "Sets the bands of output channel N (1..12) or of the microphone so that the\n"
               "measured response plus the channel's whole EQ and crossover comes closest to the\n"
               "target over the range: type, frequency, Q and gain from the processor's own steps\n"
               "and band shapes. Prints the bands and the error before and after (RMS and\n"
               "largest, in dB), then sends the changed bands paced, as one transfer.\n"
               "MEASUREMENT and TARGET: a room-measurement text export (\"*\" comments,\n"
               "frequency, SPL, phase), the headphone database's CSV (its \"raw\" column), any\n"
               "CSV, FRD, or a house curve as lines of frequency and dB; comma, tab, space or\n"
               "semicolon separated, decimal commas allowed. Lines that give no point are listed.\n"
               "  --target FILE    the response to meet\n"
               "  --channel N|mic  output channel 1..12 (or CH3), or the microphone\n"
               "  --range LOW-HIGH frequencies the error is taken over (default 20-16000)\n"
               "  --max-boost DB   no band and no sum of bands lifts more (default 6)\n"
               "  --max-cut DB     nor lowers more (default 12)\n"
               "  --bands LIST     the bands the fit may set, such as 1-10 or 1,3,5-7 (default:\n"
               "                   all); the others stay as they are and count in the prediction\n"
               "  --align MODE     how the measurement is lined up with the target: best (least\n"
               "                   mean square over the range, the default), none, or a frequency\n"
               "                   in Hz at which the two are made equal\n"
               "  --column NAME    the measurement's level column, by its name in the file's "
               "header\n"
               "                   (such as smoothed) or its number (default: raw, else the\n"
               "                   second)\n"
               "  --target-column NAME  the same for the target\n"
               "  --dry-run        print the fit, send nothing\n") +
           kSimulateLine + kTraceLine +
           "Exit status 1 when the device cannot be opened, no processor answers or it is\n"
           "locked, or the files share no frequency in the range; 2 for bad arguments or a file\n"
           "that cannot be read or holds no point.\n"
           "\nexamples:\n"
           "  vemora-cli fit speaker.txt --target flat.txt --channel 2 --range 100-16000\n"
           "  vemora-cli fit phones.csv --target target.csv --channel mic --dry-run\n";
  // Reached only for names with no branch. main calls this only with names from kRunners, each of
  // which has a branch here.
  return std::string();
}

// Reports a usage error on stderr, naming the command and pointing to its --help. Returning 2 lets
// callers write return BadArguments(...), giving the "bad arguments" exit status the help texts
// document.
int BadArguments(const char* command, const std::string& message) {
  std::fprintf(stderr, "vemora-cli %s: %s (see vemora-cli %s --help)\n", command, message.c_str(),
               command);
  return 2;
}

}  // namespace vemora::cli
