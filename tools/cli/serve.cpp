// vemora-cli serve and token: the editor's session served over HTTP and a WebSocket, without
// windows, and the access tokens that let clients beyond loopback in.
#include <QCoreApplication>
#include <QHostAddress>
#include <QTimer>
#include <atomic>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "cli_commands.h"
#include "cli_connection.h"
#include "presets/user_settings.h"
#include "remote/access_tokens.h"
#include "remote/param_names.h"
#include "remote/remote_api.h"
#include "remote/remote_server.h"

namespace vemora::cli {

namespace {

// Written by OnStopSignal and read by the poll timer in RunServe. Being atomic, the handler's
// store is seen by the event loop without a data race.
std::atomic<bool> g_stop{false};

// Only sets the flag. Quitting the Qt loop is left to the 100 ms poll timer in RunServe, not done
// inside the signal handler.
void OnStopSignal(int) {
  g_stop = true;
}

// "ADDR:PORT", "[v6]:PORT" or "PORT".
bool ParseListen(const std::string& text, QHostAddress& address, quint16& port) {
  std::string host = "127.0.0.1";
  std::string portText = text;
  const std::size_t colon = text.rfind(':');
  if (colon != std::string::npos) {
    host = text.substr(0, colon);
    portText = text.substr(colon + 1);
    // Brackets are removed only when both are present, so "[::1]" reaches setAddress as "::1".
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
      host = host.substr(1, host.size() - 2);
  }
  bool ok = false;
  const uint p = QString::fromStdString(portText).toUInt(&ok);
  // The port must parse as an unsigned number no greater than 65535, and the host must be an
  // address rather than a name. Port 0 passes this check; the port actually bound comes back from
  // Listen.
  if (!ok || p > 65535 || !address.setAddress(QString::fromStdString(host))) return false;
  port = static_cast<quint16>(p);
  return true;
}

// An empty --config means the tokens file at AccessTokens::DefaultPath().
QString TokensPath(const std::string& config) {
  return config.empty() ? AccessTokens::DefaultPath() : QString::fromStdString(config);
}

}  // namespace

// Parses options, loads the tokens, and refuses a non-loopback address when no token exists. It
// then syncs the connection, applies operator maximums, listens, runs the Qt loop until SIGINT or
// SIGTERM, and flushes the connection on the way out.
int RunServe(const std::vector<std::string>& args) {
  bool simulate = false;
  std::string listen = "127.0.0.1:8080";
  std::string config;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // When "--listen" or "--config" is the last argument, hasValue is false, so it falls through
    // to the "needs a value" branch.
    const bool hasValue = i + 1 < args.size();
    if (a == "--simulate") {
      simulate = true;
    } else if (a == "--listen" && hasValue) {
      listen = args[++i];
    } else if (a == "--config" && hasValue) {
      config = args[++i];
    } else if (a == "--listen" || a == "--config") {
      return BadArguments("serve", a + " needs a value");
    } else {
      return BadArguments("serve", "unexpected argument '" + a + "'");
    }
  }
  QHostAddress address;
  quint16 port = 0;
  if (!ParseListen(listen, address, port))
    return BadArguments("serve",
                        "--listen: ADDR:PORT expected, not '" + PrintableName(listen) + "'");
  App();
  AccessTokens tokens;
  QString error;
  // A tokens file that cannot be loaded stops serve with status 1 before the processor is opened.
  if (!tokens.Load(TokensPath(config), &error)) {
    std::fprintf(stderr, "vemora-cli serve: %s\n", PrintableName(error.toStdString()).c_str());
    return 1;
  }
  // Checked before the processor is opened, so a refused start touches nothing.
  if (!IsLoopback(address) && tokens.Empty()) {
    std::fprintf(stderr,
                 "vemora-cli serve: %s is beyond loopback: add an access token first "
                 "(vemora-cli token add NAME --role ROLE)\n",
                 address.toString().toStdString().c_str());
    return 1;
  }
  const auto codec = UserNameCodec("serve");
  Connection connection("serve", simulate);
  // The session must finish its sync before RemoteApi is built on it; a failed sync ends serve
  // with status 1.
  if (!connection.Sync()) return 1;
  RemoteApi api(connection.Session(), codec);
  // The maximums stored with the tokens are handed to the API before any client can connect. A
  // maximum the API rejects stops the start.
  if (!api.SetOperatorMaximums(tokens.Maximums(), &error)) {
    std::fprintf(stderr, "vemora-cli serve: %s\n", PrintableName(error.toStdString()).c_str());
    return 1;
  }
  // The tokens are moved into the server, so the local tokens object must not be used after this
  // line.
  RemoteServer server(api, std::move(tokens));
  // Listen returns the port it bound, or 0 with error set. When port 0 was asked for, bound holds
  // the real port, and that is the one printed.
  const quint16 bound = server.Listen(address, port, &error);
  if (bound == 0) {
    std::fprintf(stderr, "vemora-cli serve: %s\n", error.toStdString().c_str());
    return 1;
  }
  QString shown = address.toString();
  if (address.protocol() == QAbstractSocket::IPv6Protocol) shown = '[' + shown + ']';
  std::printf("serving on http://%s:%u/api/v1/\n", shown.toStdString().c_str(), bound);
  // The flush lets a process reading a pipe see the URL line at once, since stdout is fully
  // buffered when it is not a terminal.
  std::fflush(stdout);

  std::signal(SIGINT, OnStopSignal);
  std::signal(SIGTERM, OnStopSignal);
  QTimer stopPoll;
  QObject::connect(&stopPoll, &QTimer::timeout, [] {
    if (g_stop) QCoreApplication::quit();
  });
  // A stop signal takes effect within about 100 ms, at the next timer tick.
  stopPoll.start(100);
  QCoreApplication::exec();
  // Runs only after the loop has quit, so pending work on the connection is flushed before
  // "stopped" is printed.
  connection.Flush();
  std::printf("stopped\n");
  return FinishOutput("serve");
}

// Options may appear anywhere among the words. The first word picks the action; the rest are a
// name and, for max, a limit.
int RunToken(const std::vector<std::string>& args) {
  std::string config;
  std::vector<std::string> words;
  std::string roleText = "viewer";
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == "--config" && hasValue) {
      config = args[++i];
    } else if (a == "--role" && hasValue) {
      roleText = args[++i];
    } else if (a == "--config" || a == "--role") {
      return BadArguments("token", a + " needs a value");
    } else if (a.size() > 1 && a[0] == '-' && !std::isdigit(static_cast<unsigned char>(a[1]))) {
      // A negative number is a maximum's value, not an option.
      return BadArguments("token", "unexpected argument '" + a + "'");
    } else {
      words.push_back(a);
    }
  }
  if (words.empty()) return BadArguments("token", "add, list or revoke?");
  const std::string& action = words[0];
  const bool takesName = action == "add" || action == "revoke";
  // The word count includes the action: "max outputs.4.volume -6" needs 3 words, add and revoke
  // need 2, and list needs 1.
  const std::size_t wordCount = action == "max" ? 3u : (takesName ? 2u : 1u);
  if ((action != "list" && action != "max" && !takesName) || words.size() != wordCount) {
    return BadArguments("token",
                        "token add NAME --role ROLE | token list | token revoke NAME | "
                        "token max VALUE-NAME LIMIT|none");
  }
  // --role is checked for every action, not only add, so a bad role fails even list. It defaults
  // to viewer.
  RemoteRole role = RemoteRole::Viewer;
  if (!RoleFromName(QString::fromStdString(roleText), role))
    return BadArguments("token", "--role: admin, operator or viewer");
  App();
  const QString path = TokensPath(config);
  AccessTokens tokens;
  QString error;
  if (!tokens.Load(path, &error)) {
    std::fprintf(stderr, "vemora-cli token: %s\n", PrintableName(error.toStdString()).c_str());
    return 1;
  }
  // Only names, roles and maximums are listed; token values themselves are never stored in a form
  // that can be printed.
  if (action == "list") {
    for (const StoredToken& t : tokens.Tokens())
      std::printf("%s  %s\n", t.name.toStdString().c_str(), RoleName(t.role));
    for (const auto& [name, value] : tokens.Maximums())
      std::printf("operator maximum  %s  %g\n", name.c_str(), value);
    return FinishOutput("token");
  }
  if (action == "max") {
    // "none" removes a maximum, and removing a maximum that was never set is an error.
    if (words[2] == "none") {
      if (!tokens.ClearMaximum(words[1])) {
        std::fprintf(stderr, "vemora-cli token: no maximum for %s\n",
                     PrintableName(words[1]).c_str());
        return 1;
      }
    } else {
      bool ok = false;
      const double value = QString::fromStdString(words[2]).toDouble(&ok);
      std::map<std::string, double> one{{words[1], value}};
      const RemoteName* n = FindRemoteName(words[1]);
      ParamValue parsed;
      // A limit is accepted only if it parses as a number and the name is a known remote name.
      // When no field is given (field < 0), the parameter's kind must be Value. ParseRemoteValue
      // must also accept the number.
      if (!ok || n == nullptr || (n->field < 0 && Info(n->ref.param).kind != ParamKind::Value) ||
          !ParseRemoteValue(*n, QJsonValue(value), false, parsed, nullptr)) {
        return BadArguments("token",
                            "max: a value's name (outputs.4.volume) and a number of "
                            "its unit, or none");
      }
      tokens.SetMaximum(words[1], value);
    }
    // With the default path, the user config directory is created first, because the file may not
    // exist yet.
    if (config.empty()) MakeUserConfigDirectory();
    if (!tokens.Save(path, &error)) {
      std::fprintf(stderr, "vemora-cli token: %s\n", PrintableName(error.toStdString()).c_str());
      return 1;
    }
    return FinishOutput("token");
  }
  const QString name = QString::fromStdString(words[1]);
  // Name rules are checked only for add and revoke, after list and max have already returned.
  if (!AccessTokens::ValidName(name))
    return BadArguments("token", "a name is 1 to 64 letters, digits, '-', '_' or '.'");
  QString token;
  if (action == "add") {
    if (config.empty()) MakeUserConfigDirectory();
    // Add returns the plain token; the file receives only what Save writes from tokens.
    token = tokens.Add(name, role);
  } else if (!tokens.Revoke(name)) {
    std::fprintf(stderr, "vemora-cli token: no token named %s\n", words[1].c_str());
    return 1;
  }
  // If saving fails after an add, the new token is never printed, so it cannot be used.
  if (!tokens.Save(path, &error)) {
    std::fprintf(stderr, "vemora-cli token: %s\n", PrintableName(error.toStdString()).c_str());
    return 1;
  }
  if (action == "add") {
    // Shown this once: only its hash is kept.
    std::printf("%s\n", token.toStdString().c_str());
  } else {
    std::printf("revoked %s\n", words[1].c_str());
  }
  return FinishOutput("token");
}

}  // namespace vemora::cli
