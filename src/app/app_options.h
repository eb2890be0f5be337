#pragma once
// The editor's command line: --simulate, --simulate-locked, --trace, --help, --version and an
// effect file to open.
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace vemora {

struct AppOptions {
  bool simulate = false;  // the virtual processor instead of the USB device
  bool trace = false;     // every report sent and received on stderr
  bool help = false;      // print HelpText and stop
  bool version = false;   // print VersionText and stop
  QString error;          // an unknown option or a stray argument; print it with the help
  // --simulate-locked: the virtual processor starts locked with this password (both roles).
  std::optional<std::array<int, 4>> simulatedPassword;
  // The effect file named on the command line, absolute (relative to the working folder the
  // program started in); empty for none.
  QString file;
};

// args as QCoreApplication::arguments(), the program name first.
AppOptions ParseCommandLine(const QStringList& args);
QString HelpText();
// "vemora 0.9.0": the program and the project's version.
QString VersionText();

}  // namespace vemora
