// The Vemora editor: one fixed window whose surface is the main page.
#include <QApplication>
#include <QFont>
#include <QStringList>
#include <cstdio>
#include <string>

#include "app/app_language.h"
#include "app/app_options.h"
#include "app/child_frame.h"
#include "app/main_frame.h"
#include "app/message_service.h"
#include "app/single_instance.h"
#include "controls/language.h"
#include "controls/look.h"
#include "link/clock.h"
#include "presets/user_settings.h"
#include "simulator/virtual_processor.h"

int main(int argc, char** argv) {
  // Before QApplication, so --help and --version work without a display.
  QStringList args;
  for (int i = 0; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
  const vemora::AppOptions options = vemora::ParseCommandLine(args);
  if (!options.error.isEmpty()) {
    std::fprintf(stderr, "%s\n\n%s", qPrintable(options.error), qPrintable(vemora::HelpText()));
    return 2;
  }
  if (options.help) {
    std::fputs(qPrintable(vemora::HelpText()), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  if (options.version) {
    std::printf("%s\n", qPrintable(vemora::VersionText()));
    return std::fflush(stdout) == 0 ? 0 : 1;
  }

  // The desktop's token for bringing a window forward; Qt takes it from the environment, so it
  // is read first, for a hand-over.
  vemora::HandOver handOver;
  handOver.activationToken = qEnvironmentVariable("XDG_ACTIVATION_TOKEN");
  if (!options.file.isEmpty()) handOver.files << options.file;

  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Vemora"));
  // One editor per user: a second start hands its file to the first and ends; never to a
  // socket that may not be the user's own editor.
  const vemora::InstancePlace place = vemora::FindInstancePlace();
  vemora::CInstanceServer instances;
  bool handOverSafe = place.problem.isEmpty();
  if (!handOverSafe) {
    std::fprintf(stderr, "vemora: %s; starting as a new editor, without hand-over.\n",
                 qPrintable(place.problem));
  } else {
    const vemora::HandOverResult handed = vemora::HandOverToRunningEditor(place.socket, handOver);
    if (handed.Taken()) {
      std::fputs("vemora: the editor is already running; its window was brought to the front.\n",
                 stderr);
      return 0;
    }
    if (handed.status == vemora::HandOverResult::Status::Untrusted) {
      std::fprintf(stderr, "vemora: %s; nothing was handed over, starting as a new editor.\n",
                   qPrintable(handed.problem));
      handOverSafe = false;
    }
  }
  if (handOverSafe && !instances.Listen(place.socket)) {
    // Two starts at once: the other one listens now.
    if (vemora::HandOverToRunningEditor(place.socket, handOver).Taken()) return 0;
    std::fprintf(stderr, "vemora: cannot listen for a second start (%s); starting anyway.\n",
                 qPrintable(instances.ErrorText()));
  }
  // Desktops match the window to the installed launcher and its icon by this name.
  QGuiApplication::setDesktopFileName(QStringLiteral("invalid.vemora.Editor"));
  QApplication::setPalette(vemora::look::DarkPalette());
  QApplication::setFont(vemora::look::CaptionFont(10));
  std::string languageProblem;
  const int language = vemora::ApplyStartupLanguage(&languageProblem);
  vemora::FollowLanguageWithQtTexts();

  vemora::Clock& clock = vemora::SystemClock();
  auto* child =
      new vemora::CVemoraChildFrame(vemora::ChooseTransport(options.simulate, clock), clock);
  if (options.trace) child->EnableTrace(stderr);
  if (options.simulatedPassword && child->Simulator() != nullptr) {
    child->Simulator()->SetPassword(vemora::kLoginUser, *options.simulatedPassword);
    child->Simulator()->SetPassword(vemora::kLoginSupervisor, *options.simulatedPassword);
    child->Simulator()->SetLocked(true);
  }
  const vemora::UserSettingsLoad settings =
      vemora::LoadUserSettings(vemora::UserSettingsPath(), vemora::IsChineseLanguage(language));
  child->SetUserSettings(settings.settings);
  vemora::CMainFrame frame(child);
  if (!child->StartHidService())
    std::fputs(
        "vemora: cannot watch for the processor being plugged in; use the connect "
        "button.\n",
        stderr);
  frame.show();
  vemora::AcceptHandOvers(instances, frame);
  if (!languageProblem.empty())
    vemora::Messages().ShowMessage(QString::fromStdString(languageProblem));
  for (const std::string& problem : settings.problems)
    vemora::Messages().ShowMessage(QString::fromStdString(problem));
  // Once the window shows: its values become the working values, compared on connect.
  if (!options.file.isEmpty()) {
    QMetaObject::invokeMethod(
        &frame, [&frame, file = options.file] { frame.OpenEffectFileFromOutside(file); },
        Qt::QueuedConnection);
  }
  return QApplication::exec();
}
