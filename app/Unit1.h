#pragma once
// Unit1: the program's only window, Form1 of class TForm1, with its controls,
// its identity texts and its command handlers.

#include <QString>
#include <QWidget>
#include <atomic>
#include <cstdint>
#include <thread>

#include "core/links/LinkKinds.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTabWidget;

namespace Quorvane {

class IUserDialogs;
class TMemo;

// The program's identity texts: empty until FormCreate sets them
// ("Tevrosk" and "Quorvane"), emptied again at program end (FinalizeUnit1).
extern QString ProgramId;
extern QString ProgramTitle;

// Module shutdown of Unit1: empties the identity texts.
void FinalizeUnit1();

// The main window. Client area 922 x 554 at 96 dpi, fixed size, minimise only,
// centred on the screen; every control sits where the window designer put it.
// Every handler runs inside one guard: an error that escapes it ends the
// handler and goes to the error box; Qt never sees it.
//
// Everything runs on the window's thread but the download of a fetch, which
// runs on a thread of its own so that the window keeps answering; its outcome
// comes back as a queued call. While it runs, "抓取" and the four link
// buttons take no clicks. Closing the window ends a running fetch (within
// kCancelWaitMs) and waits for its thread; so does the destructor.
class TForm1 : public QWidget {
  Q_OBJECT

 public:
  // `dialogs` shows the information and error boxes; not owned, must outlive the window.
  explicit TForm1(IUserDialogs& dialogs, QWidget* parent = nullptr);
  ~TForm1() override;

  // The text of the status bar's only panel.
  QString StatusText() const;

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

 protected:
  void FormCreate();
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateControls();
  // Places the window, frame included, in the centre of the screen.
  void CentreOnScreen();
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

  // What the fetch thread hands back: the page or the error that ended it.
  struct TFetchOutcome;
  // Enables or disables "抓取" and the four link buttons; notes whether a fetch is under way.
  void SetFetching(bool fetching);
  // Starts fetch number `serial` of `address` on the fetch thread.
  void StartFetch(std::uint64_t serial, const QString& address);
  // Shows the outcome of fetch number `serial`, unless it was stopped.
  void FetchDone(std::uint64_t serial, const TFetchOutcome& outcome);
  // Cancels the running fetch, if any, and waits for its thread; its outcome
  // is dropped. A fetch being started is called off.
  void StopFetch();

  IUserDialogs& FDialogs;  // not owned
  QLabel* FStatusPanel;    // the status bar's only panel; owned by StatusBar1
  bool FShown = false;     // shown once already
  bool FFetching = false;  // from the address check's pass to the outcome shown
  // Numbers the fetches: an outcome whose number is no longer this one is dropped.
  std::uint64_t FFetchSerial = 0;
  std::thread FFetchThread;                // the running fetch's thread, until its outcome is shown
  std::atomic<bool> FCancelFetch = false;  // the running fetch's cancel flag
};

}  // namespace Quorvane
