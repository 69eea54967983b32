#pragma once
// Unit1: the program's only window, Form1 of class TForm1, with its controls,
// its identity texts and its command handlers.

#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "WindowJob.h"
#include "core/links/LinkKinds.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QShortcut;
class QStatusBar;
class QTabWidget;

namespace Quorvane {

class IUserDialogs;
class TMemo;
struct TPreparedText;

// The steps of the window's work off its thread, in order, for a caller
// that watches them (tests, benchmarks).
enum class TWorkStep {
  Download,       // the fetch's download
  Decode,         // its body into text
  PrepareSource,  // the page made ready for the source box
  Parse,          // a link command parses (a piece of) the source
  List,           // and lists its links
  PrepareLinks,   // the list made ready for the link box
};

// The program's identity texts: empty until FormCreate sets them
// ("Tevrosk" and "Quorvane"), emptied again at program end (FinalizeUnit1).
extern QString ProgramId;
extern QString ProgramTitle;

// Module shutdown of Unit1: empties the identity texts.
void FinalizeUnit1();

// The main window. Client area 922 x 554 at 96 dpi, centred on the screen;
// every control sits where the window designer put it. It may be made larger
// (not smaller), maximised included: the boxes then grow, the source box and
// the link box sharing the added height, and the buttons keep their places
// from the right and bottom edges.
// Every handler runs inside one guard: an error that escapes it ends the
// handler and goes to the error box; Qt never sees it.
//
// The window's thread only shows: the fetch (download, decoding, making the
// page ready for the box) and the link commands (parsing, listing, making
// the list ready for the box) run as a job on a thread of their own
// (TWindowJob), whose results come back as queued calls; a long page or list
// is shown read-only (TMemo). While a job runs, "抓取" and the four link
// buttons take no clicks. Escape stops a running fetch. Closing the window
// stops a running job; so does the destructor.
//
// Keys: Tab and Shift+Tab go through the controls in the order they are
// seen, top to bottom and left to right (both boxes included; Ctrl+Tab types
// a tab in the source box); Space, Enter or Return press a focused button;
// no button is the default or the cancel button, so Enter elsewhere and
// Escape start nothing (Escape only stops a fetch).
class TForm1 : public QWidget {
  Q_OBJECT

 public:
  // `dialogs` shows the information and error boxes; not owned, must outlive the window.
  explicit TForm1(IUserDialogs& dialogs, QWidget* parent = nullptr);
  ~TForm1() override;

  // The text of the status bar's only panel.
  QString StatusText() const;
  // Whether a job (a fetch or a link command) runs.
  bool Busy() const { return FJob != nullptr; }
  // Shows the window, restored if minimised, in front of the others and active.
  void BringToFront();

  // Told of each step of the work off the window's thread, on that thread;
  // may be empty. Read when a job starts.
  std::function<void(TWorkStep)> WorkObserver;

  // The controls, named as in the window designer. All are owned by the window
  // (Qt's parent chain).
  QTabWidget* PageControl1;
  QWidget* TabSheet1;
  QGroupBox* GroupBox1;
  QLabel* Label2;
  QLineEdit* EditUrl;
  QPushButton* Button3;
  QGroupBox* GroupBox2;
  TMemo* Memo1;
  QPushButton* Button10;
  QGroupBox* GroupBox4;
  QPushButton* Button6;
  QPushButton* Button4;
  QPushButton* Button7;
  QPushButton* Button8;
  QGroupBox* GroupBox3;
  TMemo* Memo2;
  QPushButton* Button9;
  QWidget* TabSheet2;
  QLabel* Label1;
  QLabel* LabelVersion;  // the version and revision, below the maker's address
  QPushButton* Button5;
  QPushButton* Button2;
  QPushButton* Button1;
  QLineEdit* Edit_SoftVer;
  QStatusBar* StatusBar1;

 public slots:
  void Button1Click();
  void Button10Click();
  void Button9Click();
  void EditUrlDblClick();
  void Button2Click();
  void Button5Click();
  void Button3Click();
  void Button6Click();
  void Button4Click();
  void Button7Click();
  void Button8Click();
  // Escape while a fetch runs: stops it; status "已停止抓取".
  void StopFetch();

 protected:
  void FormCreate();
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateControls();
  // Places the window, frame included, in the centre of the screen.
  void CentreOnScreen();
  // Places the controls for the window's size (the designer's places at 922 x 554).
  void LayOutWindow();
  void LayOutWorkingPage();
  // Runs `body`; an error escaping it is shown in the error box.
  template <class TBody>
  void Guard(TBody&& body) noexcept;
  // Sets the status panel's text, then lets the window process pending events once.
  void SetStatusText(const QString& text);
  // Opens the outside page `base` + ProgramId + version text in the default browser.
  void OpenMakerPage(const char16_t* base);
  // The link command of `kind`.
  void RunLinkCommand(TLinkKind kind);

  // Enables or disables "抓取" and the four link buttons.
  void SetButtonsForJob(bool running);
  // Starts `work` as the window's job; "抓取" and the link buttons wait for it.
  void StartJob(std::function<void(const TWindowJob::TControl&)> work);
  // Ends the job after its last result has come (its thread is ending).
  void JobDone();
  // Stops the running job, if any: its results are dropped.
  void StopJob();
  // Frees a long text off the window's thread (freeing hundreds of
  // megabytes takes a while).
  static void ReleaseOffThread(QString text);

  IUserDialogs& FDialogs;    // not owned
  QLabel* FStatusPanel;      // the status bar's only panel; owned by StatusBar1
  QShortcut* FStopShortcut;  // Escape, enabled while a fetch runs; owned by the window
  bool FShown = false;       // shown once already
  // Numbers the commands: one whose number is no longer this one after
  // events were processed (the window closed meanwhile) goes no further.
  std::uint64_t FCommandSerial = 0;
  std::unique_ptr<TWindowJob> FJob;  // the running job, until its last result is shown
};

}  // namespace Quorvane
