// The window program's start-up routine.

#include <QApplication>

#include "LunaStyle.h"
#include "Unit1.h"
#include "UserDialogs.h"
#include "core/fetch/Random.h"
#include "core/platform/Platform.h"

// Start-up, in this order:
// 1. Module start-up: seed the shared random generator (the parser's tables
//    are constants and need no start-up step); memory freed is kept for reuse
//    (Platform.h).
// 2. One instance per user logon: when the guard "Quorvane" is held already,
//    or cannot be made, end at once, silently, with exit code 0.
// 3. Initialise the application; the main window gets a taskbar button of its own.
// 4. Apply the style "Luna" carried among the resources; a missing style is
//    reported by the error box and the system look stays.
// 5. Set the application title "Quorvane": the caption of the boxes.
// 6. Create the main window (its FormCreate runs during creation).
// 7. Run the message loop until the main window closes; then module shutdown
//    empties the identity texts. The exit code is 0 on every path.
int main(int argc, char* argv[]) {
  Quorvane::Randomize();
  Quorvane::KeepFreedMemoryForReuse();
  if (!Quorvane::ClaimSingleInstance(u"Quorvane")) return 0;

  QApplication app(argc, argv);
  Quorvane::TMessageBoxDialogs dialogs;
  Quorvane::ApplyStyle(app, QStringLiteral("Luna"), dialogs);
  // The application name, not the display name: Qt would append a display
  // name to every window caption ("Quorvane1.0 - Quorvane").
  QCoreApplication::setApplicationName(QStringLiteral("Quorvane"));
  {
    Quorvane::TForm1 form1(dialogs);
    form1.show();
    QApplication::exec();
  }
  Quorvane::FinalizeUnit1();
  return 0;
}
