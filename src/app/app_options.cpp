/*
 * Parses the editor's command line with a QCommandLineParser. The Parser struct holds that parser
 * together with its options and description, so ParseCommandLine and HelpText each build a fresh
 * one with the same set. ParseCommandLine fills AppOptions field by field. It returns early on a
 * parse error or a bad password, leaving every later field at its default. A surplus or empty file
 * argument sets error, but the flags already read are kept. HelpText swaps the parser's own usage
 * line for a fixed one.
 */
#include "app/app_options.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include "model/version.h"
#include "presets/login_password.h"

namespace vemora {

namespace {

struct Parser {
  QCommandLineParser parser;
  QCommandLineOption simulate{QStringLiteral("simulate"),
                              QStringLiteral("Run against the built-in virtual processor and its "
                                             "demo room instead of a processor on USB.")};
  // The third argument is the value name, so this option needs a value: "--simulate-locked" given
  // alone makes parse fail.
  QCommandLineOption simulateLocked{
      QStringLiteral("simulate-locked"),
      QStringLiteral("As --simulate, with the virtual processor locked until <password> (four "
                     "hexadecimal digits) arrives with a login."),
      QStringLiteral("password")};
  QCommandLineOption trace{
      QStringLiteral("trace"),
      QStringLiteral("Print every report sent (>) and received (<) on stderr, as hex with "
                     "millisecond times.")};
  // The option is added by hand rather than through addHelpOption: parse only records it, and the
  // caller decides whether to print and stop.
  QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                          QStringLiteral("Show this help and exit.")};
  QCommandLineOption version{QStringLiteral("version"),
                             QStringLiteral("Show the program's version and exit.")};

  Parser() {
    parser.setApplicationDescription(QStringLiteral(
        "Vemora editor: edits every setting of a Vemora karaoke processor.\n"
        "\n"
        "Without --simulate the editor looks for the processor on USB (HID, vendor 0405,\n"
        "product A0C0, release 0300). Press the connect button to open it and read its\n"
        "settings; a processor plugged in while the editor runs connects by itself.\n"
        "On Linux, a user needs access to its hidraw node: the package installs the udev\n"
        "rule 70-vemora.rules for this; from the sources, install\n"
        "packaging/linux/70-vemora.rules into /etc/udev/rules.d/.\n"
        "\n"
        "The interface language is kept in Language.ini and the output channel names in\n"
        "dsp.txt, in the configuration folder (on Linux ~/.config/Vemora/), beside the\n"
        "settings file vemora.ini."));
    parser.addOption(simulate);
    parser.addOption(simulateLocked);
    parser.addOption(trace);
    parser.addOption(help);
    parser.addOption(version);
    parser.addPositionalArgument(
        QStringLiteral("file"),
        QStringLiteral("An effect file (.eff) to open: its values become the working values, "
                       "compared with the processor's when one connects, or sent after a "
                       "question when one is connected. With the editor already running, "
                       "its window comes to the front and opens the file instead."),
        QStringLiteral("[FILE.eff]"));
  }
};

}  // namespace

AppOptions ParseCommandLine(const QStringList& args) {
  Parser p;
  AppOptions options;
  // Fails on an unknown option or a missing value; error then holds the parser's text and every
  // other field keeps its default.
  if (!p.parser.parse(args)) {
    options.error = p.parser.errorText();
    return options;
  }
  options.simulate = p.parser.isSet(p.simulate);
  if (p.parser.isSet(p.simulateLocked)) {
    const QString password = p.parser.value(p.simulateLocked);
    const std::string text = password.toStdString();
    // The length check runs first, so "123" or "12345" is refused before the characters are looked
    // at.
    if (text.size() != kPasswordDigits || !IsPasswordEntryText(text)) {
      options.error = QStringLiteral("--simulate-locked: the password is four hexadecimal digits");
      return options;
    }
    // --simulate-locked implies --simulate even when that option is not given.
    options.simulate = true;
    options.simulatedPassword = PasswordWords(text);
  }
  options.trace = p.parser.isSet(p.trace);
  options.help = p.parser.isSet(p.help);
  options.version = p.parser.isSet(p.version);
  const QStringList files = p.parser.positionalArguments();
  // For "a.eff b.eff" the error names "b.eff" and file stays empty; only the second surplus name
  // is reported.
  if (files.size() > 1) {
    options.error = QStringLiteral("One effect file at a time; also given: ") + files[1];
  } else if (files.size() == 1) {
    if (files[0].isEmpty()) {
      options.error = QStringLiteral("The effect file's name is empty");
    } else {
      // A file manager may hand over a file:// address.
      const QUrl url(files[0]);
      const QString path = url.isLocalFile() ? url.toLocalFile() : files[0];
      options.file = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    }
  }
  return options;
}

QString HelpText() {
  Parser p;
  // The parser names the program after the running executable, or not at all before the
  // application object exists.
  const QString text = p.parser.helpText();
  // mid starts at the first newline, so everything after the parser's own first line is kept, that
  // newline included.
  return QStringLiteral("Usage: vemora [options] [FILE.eff]") +
         text.mid(text.indexOf(QLatin1Char('\n')));
}

QString VersionText() {
  // Adjacent literals join at compile time, so VEMORA_VERSION must expand to a string literal.
  return QStringLiteral("vemora " VEMORA_VERSION);
}

}  // namespace vemora
