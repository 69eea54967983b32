// The window program's start-up routine.

#include <QApplication>
#include <QIcon>
#include <QPointer>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "InstanceChannel.h"
#include "LunaStyle.h"
#include "Unit1.h"
#include "UserDialogs.h"
#include "WindowEndWatch.h"
#include "WindowJob.h"
#include "core/Version.h"
#include "core/fetch/Random.h"
#include "core/platform/MemoryReuse.h"
#include "core/platform/SingleInstance.h"

namespace {

constexpr const char* kHelp =
    "usage: quorvane [--help | --version]\n"
    "\n"
    "Quorvane collects the links of one web page: type an address, press \"抓取\", and list the\n"
    "page's page, image, script or style-sheet links. One window runs per user: a second\n"
    "start brings the running window to the front. The command line's counterpart is\n"
    "quorvane-cli.\n"
    "\n"
    "options:\n"
    "  -h, --help            this text\n"
    "  --version             the program's version\n"
    "\n"
    "Qt's own options (-platform NAME, -style NAME, ...) are taken too.\n";

// "--help" or "-h", and "--version", as the first argument: the text on
// standard output, and the program ends (no window, no guard).
bool AnswerInformationOption(int argc, char* argv[]) {
  if (argc < 2) return false;
  const std::string_view option = argv[1];
  if (option == "--help" || option == "-h") {
    std::fputs(kHelp, stdout);
  } else if (option == "--version") {
    std::printf("quorvane %s\n", Quorvane::VersionText().c_str());
  } else {
    return false;
  }
  std::fflush(stdout);
  return true;
}

}  // namespace

// Start-up, in this order:
// 0. "--help" or "--version" print their text and end the program.
// 1. Module start-up: seed the shared random generator (the parser's tables
//    are constants and need no start-up step); memory freed is kept for reuse
//    (MemoryReuse.h).
// 2. One instance per user logon, under the guard "Quorvane":
//    - held by a running instance: ask it, through the channel beside the
//      guard, to bring its window to the front, and end with exit code 0
//      (when that fails, standard error says why);
//    - cannot be made safely: say why on standard error and go on without it;
//    - made: go on.
// 3. Initialise the application; the main window gets a taskbar button of its own.
// 4. Apply the style "Luna" carried among the resources; a missing style is
//    reported by the error box and the system look stays.
// 5. Set the application title "Quorvane": the caption of the boxes.
// 6. Create the main window (its FormCreate runs during creation), listen
//    for later starts, and watch the window: when it is gone in any way,
//    the program ends.
// 7. Run the message loop until the main window closes; then module shutdown
//    empties the identity texts. A job thread still running then (a step
//    that cannot be interrupted) is not waited for: the process ends at
//    once. The exit code is 0 on every path.
int main(int argc, char* argv[]) {
  if (AnswerInformationOption(argc, argv)) return 0;
  Quorvane::Randomize();
  Quorvane::KeepFreedMemoryForReuse();
  const Quorvane::TSingleInstance instance = Quorvane::ClaimSingleInstance(u"Quorvane");
  if (instance.Claim == Quorvane::TInstanceClaim::HeldElsewhere) {
    QCoreApplication core(argc, argv);
    Quorvane::AllowInstanceToComeToFront();
    const QString problem =
        Quorvane::TInstanceChannel::AskToComeToFront(QString::fromStdString(instance.Channel));
    if (!problem.isEmpty()) {
      std::fprintf(stderr, "Quorvane is running already; its window could not be brought to the front: %s\n",
                   qPrintable(problem));
    }
    return 0;
  }
  if (instance.Claim == Quorvane::TInstanceClaim::Unavailable) {
    std::fprintf(stderr, "Quorvane: cannot make sure that only one window runs (%s); starting anyway\n",
                 instance.Problem.c_str());
  }

  QApplication app(argc, argv);
  Quorvane::TMessageBoxDialogs dialogs;
  Quorvane::ApplyStyle(app, QStringLiteral("Luna"), dialogs);
  // The application name, not the display name: Qt would append a display
  // name to every window caption ("Quorvane1.0 - Quorvane").
  QCoreApplication::setApplicationName(QStringLiteral("Quorvane"));
  QCoreApplication::setApplicationVersion(QString::fromStdString(Quorvane::VersionText()));
  // The desktop entry it is installed with (its icon, on desktops that look it up by this name).
  QGuiApplication::setDesktopFileName(QStringLiteral("com.tevrosk.Quorvane"));
  QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("com.tevrosk.Quorvane")));
  {
    QPointer<Quorvane::TForm1> form1 = new Quorvane::TForm1(dialogs);
    form1->show();
    Quorvane::TInstanceChannel channel;
    if (instance) {
      const QString problem = channel.Listen(QString::fromStdString(instance.Channel), [form1] {
        if (form1) form1->BringToFront();
      });
      if (!problem.isEmpty())
        std::fprintf(stderr, "Quorvane: a second start cannot reach this window: %s\n", qPrintable(problem));
    }
    {
      Quorvane::TWindowEndWatch watch(form1);
      QApplication::exec();
    }
    delete form1;
  }
  Quorvane::FinalizeUnit1();
  if (Quorvane::TWindowJob::AnyLetGo()) {
    std::fflush(nullptr);
    std::_Exit(0);
  }
  return 0;
}
