#include "Unit1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QShowEvent>
#include <QStatusBar>
#include <QStringList>
#include <QTabBar>
#include <QTabWidget>
#include <QUrl>
#include <cstdint>
#include <exception>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "FetchedText.h"
#include "Memo.h"
#include "QtText.h"
#include "UserDialogs.h"
#include "core/Settings.h"
#include "core/Version.h"
#include "core/fetch/FetchRules.h"
#include "core/fetch/PageFetch.h"
#include "core/links/LinkCommand.h"
#include "core/platform/SingleInstance.h"

namespace Quorvane {

QString ProgramId;
QString ProgramTitle;

void FinalizeUnit1() {
  ProgramId.clear();
  ProgramTitle.clear();
}

namespace {

// "宋体" (SimSun) at `pixelSize` pixels, regular; where it is missing, another
// font with Chinese characters at the same height.
QFont SongFont(int pixelSize) {
  QFont font;
  font.setFamilies({QStringLiteral("SimSun"), QStringLiteral("宋体"), QStringLiteral("NSimSun"),
                    QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
                    QStringLiteral("Source Han Sans SC")});
  font.setPixelSize(pixelSize);
  font.setWeight(QFont::Normal);
  font.setItalic(false);
  return font;
}

// The page control draws its tabs as buttons, and its pages sit 4 pixels in
// from its left, right and bottom edges below a 27-pixel row of tabs: a page
// of 914 x 467 in a control of 922 x 498. Colours come from the theme.
constexpr char kButtonTabsSheet[] =
    "QTabWidget#PageControl1::pane { border: none; margin: 0px 4px 4px 4px; }"
    "QTabBar::tab { height: 21px; padding: 0px 8px; margin: 2px 1px 2px 4px;"
    " border-width: 1px; border-style: solid; border-radius: 3px; }";

QPushButton* NewButton(QWidget* parent, const char* name, const QString& caption, const QRect& place) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QLatin1String(name));
  button->setGeometry(place);
  // No default and no cancel button: Enter and Escape start nothing.
  button->setAutoDefault(false);
  button->setDefault(false);
  return button;
}

// The client area the window designer laid out, and the room below the
// page control for the three buttons of the window and the status bar.
constexpr int kDesignWidth = 922;
constexpr int kDesignHeight = 554;

QGroupBox* NewGroupBox(QWidget* parent, const char* name, const QString& caption) {
  auto* box = new QGroupBox(caption, parent);
  box->setObjectName(QLatin1String(name));
  return box;
}

TMemo* NewMemo(QWidget* parent, const char* name, const QRect& place, bool wrap) {
  auto* memo = new TMemo(parent);
  memo->setObjectName(QLatin1String(name));
  memo->setGeometry(place);
  memo->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo->setHorizontalScrollBarPolicy(wrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
  return memo;
}

}  // namespace

TForm1::TForm1(IUserDialogs& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                          Qt::WindowCloseButtonHint),
      FDialogs(dialogs) {
  setObjectName(QStringLiteral("Form1"));
  setFont(SongFont(12));
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Button);
  setMinimumSize(kDesignWidth, kDesignHeight);
  resize(kDesignWidth, kDesignHeight);
  CreateControls();

  CentreOnScreen();
  FormCreate();
}

void TForm1::CentreOnScreen() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  QRect frame(QPoint(0, 0), frameGeometry().size());
  frame.moveCenter(screen->availableGeometry().center());
  move(frame.topLeft());  // a window's position is its frame's
}

void TForm1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The frame's size is known once the window is shown the first time.
  if (!FShown && !event->spontaneous()) {
    FShown = true;
    CentreOnScreen();
  }
}

TForm1::~TForm1() { StopJob(); }

void TForm1::CreateControls() {
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  PageControl1->setStyleSheet(QLatin1String(kButtonTabsSheet));
  PageControl1->setGeometry(0, 0, 922, 498);

  // The working page: address row, source box, link commands, link box.
  TabSheet1 = new QWidget(PageControl1);
  TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
  PageControl1->addTab(TabSheet1, QString());

  GroupBox1 = NewGroupBox(TabSheet1, "GroupBox1", QString());
  Label2 = new QLabel(QStringLiteral("请输入查询的域名: "), GroupBox1);
  Label2->setObjectName(QStringLiteral("Label2"));
  Label2->move(16, 20);
  EditUrl = new QLineEdit(ToQString(Settings::kDefaultAddress), GroupBox1);
  EditUrl->setObjectName(QStringLiteral("EditUrl"));
  EditUrl->setMaxLength(std::numeric_limits<int>::max());  // no limit but memory, like the memos
  EditUrl->setGeometry(16, 38, 259, 20);
  EditUrl->installEventFilter(this);  // its double-click
  Button3 = NewButton(GroupBox1, "Button3", QStringLiteral("抓取"), {281, 36, 75, 25});

  GroupBox2 = NewGroupBox(TabSheet1, "GroupBox2", QStringLiteral("源代码"));
  Memo1 = NewMemo(GroupBox2, "Memo1", {2, 14, 823, 89}, true);
  Button10 = NewButton(GroupBox2, "Button10", QStringLiteral("复制"), {831, 16, 75, 25});

  GroupBox4 = NewGroupBox(TabSheet1, "GroupBox4", QStringLiteral("选项"));
  Button6 = NewButton(GroupBox4, "Button6", QStringLiteral("获取网址链接"), {16, 20, 89, 25});
  Button4 = NewButton(GroupBox4, "Button4", QStringLiteral("获取图片链接"), {111, 20, 98, 25});
  Button7 = NewButton(GroupBox4, "Button7", QStringLiteral("获取脚本链接"), {215, 20, 98, 25});
  Button8 = NewButton(GroupBox4, "Button8", QStringLiteral("获取CSS链接"), {319, 20, 98, 25});

  GroupBox3 = NewGroupBox(TabSheet1, "GroupBox3", QStringLiteral("链接列表"));
  Memo2 = NewMemo(GroupBox3, "Memo2", {2, 14, 823, 220}, false);
  Button9 = NewButton(GroupBox3, "Button9", QStringLiteral("复制"), {831, 16, 75, 25});

  TabSheet1->installEventFilter(this);  // its size places the aligned group boxes
  LayOutWorkingPage();

  // The About page.
  TabSheet2 = new QWidget(PageControl1);
  TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
  PageControl1->addTab(TabSheet2, QStringLiteral("关于"));
  Label1 = new QLabel(ToQString(Settings::kMakerAddress), TabSheet2);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setWordWrap(true);
  Label1->move(376, 208);
  // The version the build gives, with the revision it comes from.
  LabelVersion = new QLabel(QStringLiteral("Quorvane ") + QString::fromStdString(VersionText()), TabSheet2);
  LabelVersion->setObjectName(QStringLiteral("LabelVersion"));

  PageControl1->setCurrentIndex(0);

  Button5 = NewButton(this, "Button5", QStringLiteral("在线文本处理"), {645, 503, 88, 25});
  Button2 = NewButton(this, "Button2", QStringLiteral("软件更新"), {749, 504, 75, 25});
  Button1 = NewButton(this, "Button1", QStringLiteral("退出"), {839, 504, 75, 25});

  Edit_SoftVer = new QLineEdit(QString::fromUtf8(ProgramVersion().data(), ProgramVersion().size()), this);
  Edit_SoftVer->setObjectName(QStringLiteral("Edit_SoftVer"));
  Edit_SoftVer->setGeometry(445, 508, 121, 20);
  Edit_SoftVer->hide();

  StatusBar1 = new QStatusBar(this);
  StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
  StatusBar1->setSizeGripEnabled(false);
  StatusBar1->setGeometry(0, 535, 922, 19);
  FStatusPanel = new QLabel(StatusBar1);
  FStatusPanel->setObjectName(QStringLiteral("StatusBar1Panel0"));
  StatusBar1->addWidget(FStatusPanel, 1);  // the one panel spans the bar

  // Every control takes the window's font itself: under a style sheet, the
  // page control's inner stack passes no font on to the pages.
  for (QWidget* control : findChildren<QWidget*>()) control->setFont(font());
  Label1->setFont(SongFont(16));
  const int labelWidth = Label1->fontMetrics().horizontalAdvance(Label1->text()) + 2;
  Label1->setGeometry(376, 208, labelWidth, Label1->heightForWidth(labelWidth));
  LabelVersion->adjustSize();
  LabelVersion->move(376, Label1->geometry().bottom() + 12);
  Label2->adjustSize();

  connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
  connect(Button10, &QPushButton::clicked, this, &TForm1::Button10Click);
  connect(Button9, &QPushButton::clicked, this, &TForm1::Button9Click);
  connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
  connect(Button5, &QPushButton::clicked, this, &TForm1::Button5Click);
  connect(Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
  connect(Button6, &QPushButton::clicked, this, &TForm1::Button6Click);
  connect(Button4, &QPushButton::clicked, this, &TForm1::Button4Click);
  connect(Button7, &QPushButton::clicked, this, &TForm1::Button7Click);
  connect(Button8, &QPushButton::clicked, this, &TForm1::Button8Click);

  // Ctrl+Tab types a tab in the source box (pasted HTML is edited there);
  // long texts the boxes let go of are freed off the window's thread.
  Memo1->SetTypesTabOnCtrlTab(true);
  for (TMemo* memo : {Memo1, Memo2}) connect(memo, &TMemo::LongTextReleased, &TForm1::ReleaseOffThread);
  // Enter and Return press a focused button, as Space does.
  for (QPushButton* button : findChildren<QPushButton*>()) button->installEventFilter(this);
  // Tab goes through the controls as they are seen: top to bottom, left to right.
  QWidget* const order[] = {PageControl1->tabBar(),
                            EditUrl,
                            Button3,
                            Memo1,
                            Button10,
                            Button6,
                            Button4,
                            Button7,
                            Button8,
                            Memo2,
                            Button9,
                            Button5,
                            Button2,
                            Button1};
  for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

  // Escape stops a running fetch, wherever the focus is in the window; it
  // is taken only while one runs.
  FStopShortcut = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  FStopShortcut->setContext(Qt::WindowShortcut);
  FStopShortcut->setEnabled(false);
  connect(FStopShortcut, &QShortcut::activated, this, &TForm1::StopFetch);
  LayOutWindow();
}

// The page control spans the window above a row of 56 pixels that holds the
// three buttons, at their places from the right edge, and the status bar
// along the bottom.
void TForm1::LayOutWindow() {
  const int width = qMax(kDesignWidth, this->width());
  const int height = qMax(kDesignHeight, this->height());
  PageControl1->setGeometry(0, 0, width, height - 56);
  Button5->setGeometry(width - 277, height - 51, 88, 25);
  Button2->setGeometry(width - 173, height - 50, 75, 25);
  Button1->setGeometry(width - 83, height - 50, 75, 25);
  Edit_SoftVer->setGeometry(width - 477, height - 46, 121, 20);
  StatusBar1->setGeometry(0, height - 19, width, 19);
}

// The working page's group boxes span its width: GroupBox1 (75 high) and
// GroupBox2 (105 high) are aligned to its top, GroupBox3 (236 high) to its
// bottom, and GroupBox4 fills the room between GroupBox2 and GroupBox3. On a
// page higher than the designer's 467 pixels, GroupBox2 and GroupBox3 share
// the added height. Each box fills its group but for 2 pixels on the left
// and its copy button's column on the right.
void TForm1::LayOutWorkingPage() {
  const int width = TabSheet1->width();
  const int added = qMax(0, TabSheet1->height() - 467);
  const int sourceHeight = 105 + added / 2;
  const int linksHeight = 236 + (added - added / 2);
  const int linksTop = qMax(75 + sourceHeight, TabSheet1->height() - linksHeight);
  GroupBox1->setGeometry(0, 0, width, 75);
  GroupBox2->setGeometry(0, 75, width, sourceHeight);
  GroupBox3->setGeometry(0, linksTop, width, linksHeight);
  GroupBox4->setGeometry(0, 75 + sourceHeight, width, linksTop - 75 - sourceHeight);
  Memo1->setGeometry(2, 14, width - 91, sourceHeight - 16);
  Button10->move(width - 83, 16);
  Memo2->setGeometry(2, 14, width - 91, linksHeight - 16);
  Button9->move(width - 83, 16);
}

void TForm1::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayOutWindow();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (watched == TabSheet1 && event->type() == QEvent::Resize) {
    LayOutWorkingPage();
  } else if (event->type() == QEvent::KeyPress && qobject_cast<QPushButton*>(watched) != nullptr) {
    const auto* key = static_cast<QKeyEvent*>(event);
    auto* button = static_cast<QPushButton*>(watched);
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
        (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
      if (button->isEnabled()) button->click();
      return true;
    }
  } else if (watched == EditUrl && event->type() == QEvent::MouseButtonDblClick) {
    EditUrlDblClick();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

template <class TBody>
void TForm1::Guard(TBody&& body) noexcept {
  try {
    body();
  } catch (...) {
    try {
      FDialogs.ShowError(ErrorBoxText(ErrorMessageOf(std::current_exception())));
    } catch (...) {
      // The box itself failed (out of memory): nothing more can be shown.
    }
  }
}

QString TForm1::StatusText() const { return FStatusPanel->text(); }

void TForm1::SetStatusText(const QString& text) {
  FStatusPanel->setText(text);
  QCoreApplication::processEvents();
}

// 1. ProgramId becomes "Tevrosk".
// 2. ProgramTitle becomes "Quorvane".
// 3. The window caption becomes ProgramTitle followed directly by the version text.
// 4. The first page's caption becomes ProgramTitle.
void TForm1::FormCreate() {
  Guard([this] {
    ProgramId = QStringLiteral("Tevrosk");
    ProgramTitle = QStringLiteral("Quorvane");
    setWindowTitle(ProgramTitle + Edit_SoftVer->text());
    PageControl1->setTabText(PageControl1->indexOf(TabSheet1), ProgramTitle);
  });
}

void TForm1::Button1Click() {
  Guard([this] { close(); });
}

void TForm1::closeEvent(QCloseEvent* event) {
  StopJob();
  QWidget::closeEvent(event);
}

void TForm1::BringToFront() {
  if (isMinimized()) {
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
  }
  show();
  raise();
  RaiseAboveOtherPrograms(static_cast<std::uintptr_t>(winId()));
  activateWindow();
}

void TForm1::Button10Click() {
  Guard([this] { Memo1->CopyAll(); });
}

void TForm1::Button9Click() {
  Guard([this] { Memo2->CopyAll(); });
}

void TForm1::EditUrlDblClick() {
  Guard([this] { EditUrl->clear(); });
}

void TForm1::OpenMakerPage(const char16_t* base) {
  const QString address = ToQString(base) + ProgramId + Edit_SoftVer->text();
  QDesktopServices::openUrl(QUrl(address));  // the outcome is not examined
}

void TForm1::Button2Click() {
  Guard([this] { OpenMakerPage(Settings::kUpdatePageBase); });
}

void TForm1::Button5Click() {
  Guard([this] { OpenMakerPage(Settings::kTextToolPageBase); });
}

namespace {

void Tell(const std::function<void(TWorkStep)>& observer, TWorkStep step) {
  if (observer) observer(step);
}

}  // namespace

// The fetch:
// 1. An address the fetch command refuses (an empty one, one that fails the
//    check): the information box with the refusal; end.
// 2. "抓取" and the link buttons take no clicks; Escape stops the fetch
//    (StopFetch). The source box keeps what it holds until a body comes:
//    text typed or pasted there is not lost to a fetch that fails.
// 3. Status "正在抓取请稍后...", pending events processed once. (Should they
//    close the window, the fetch is called off here.)
// 4. Read the address box again and start the job, off the window's thread:
//    download it, following at most 2 redirects, decoding the body as it
//    comes, and add CR LF (TFetchedTextSink, FetchedText); make the text
//    ready for the source box. A long page the source box shows (read-only,
//    as a fetch brought it) is let go once this page has grown long too, so
//    that two such pages never take memory at once; the box is then empty
//    until the page comes.
// Then, back on the window's thread:
// 5. The buttons take clicks again; Escape is free.
// 6. A failed fetch: status "抓取失败", pending events processed once; the
//    error box with the client's message; end (the source box as it was).
// 7. Put the text into the source box in place of what it held: the body,
//    its line breaks as they came, followed by CR LF.
// 8. Status "...", pending events processed once.
void TForm1::Button3Click() {
  Guard([this] {
    if (Busy()) return;
    const QString checked = EditUrl->text();
    if (const std::optional<std::u16string> refusal = AddressRefusal(ToU16View(checked))) {
      FDialogs.ShowInformation(ToQString(*refusal));
      return;
    }
    SetButtonsForJob(true);
    FStopShortcut->setEnabled(true);
    const std::uint64_t serial = ++FCommandSerial;
    SetStatusText(QStringLiteral("正在抓取请稍后..."));
    if (serial != FCommandSerial) return;  // the window was closed or the fetch stopped meanwhile
    StartJob([this, address = std::u16string(ToU16View(EditUrl->text())),
              observer = WorkObserver](const TWindowJob::TControl& control) {
      std::optional<TPreparedText> prepared;
      std::exception_ptr error;
      try {
        // A long page in the source box gives way once this one has grown
        // long too: two such pages are never held at once.
        TFetchedTextSink sink(TMemo::kLongTextUnits, [this, &control] {
          control.Deliver([this] {
            if (Memo1->ShowsLongText()) Memo1->clear();
          });
        });
        TFetchOptions options;
        options.Cancel = &control.Cancel();
        options.BodySink = &sink;
        Tell(observer, TWorkStep::Download);
        TFetchedBody body = FetchBody(address, options);
        if (control.Cancelled()) return;
        Tell(observer, TWorkStep::Decode);
        QString text = body.Streamed ? sink.Finish() : FetchedText(std::move(body), &control.Cancel());
        Tell(observer, TWorkStep::PrepareSource);
        prepared = TMemo::Prepare(std::move(text), true, &control.Cancel());
        if (!prepared) return;  // cancelled
      } catch (...) {
        if (control.Cancelled()) return;
        error = std::current_exception();
      }
      control.Deliver([this, error, prepared = std::move(prepared)]() mutable {
        JobDone();
        Guard([&] {
          if (error) {
            SetStatusText(QStringLiteral("抓取失败"));
            std::rethrow_exception(error);
          }
          Memo1->SetPrepared(std::move(*prepared));
          SetStatusText(QStringLiteral("..."));
        });
      });
    });
  });
}

// Escape during a fetch:
// 1. Stop the job: its download ends within a tenth of a second, and
//    nothing it would still deliver is shown.
// 2. The buttons take clicks again; the source box keeps what it held.
// 3. Status "已停止抓取", pending events processed once.
void TForm1::StopFetch() {
  Guard([this] {
    if (!FStopShortcut->isEnabled()) return;  // no fetch runs
    StopJob();
    SetStatusText(QStringLiteral("已停止抓取"));
  });
}

void TForm1::SetButtonsForJob(bool running) {
  for (QPushButton* button : {Button3, Button6, Button4, Button7, Button8}) button->setEnabled(!running);
}

void TForm1::StartJob(std::function<void(const TWindowJob::TControl&)> work) {
  try {
    FJob = std::make_unique<TWindowJob>(this, std::move(work));
  } catch (...) {
    SetButtonsForJob(false);  // no thread: the buttons must not stay dead
    throw;
  }
}

void TForm1::JobDone() {
  FJob.reset();  // its thread has delivered its last result and is ending
  SetButtonsForJob(false);
  FStopShortcut->setEnabled(false);
}

void TForm1::StopJob() {
  ++FCommandSerial;
  if (FJob) {
    FJob->Stop();
    FJob.reset();
  }
  SetButtonsForJob(false);
  FStopShortcut->setEnabled(false);
}

void TForm1::ReleaseOffThread(QString text) {
  if (text.isEmpty()) return;
  try {
    std::thread([text = std::move(text)]() mutable { text = QString(); }).detach();
  } catch (...) {
    // No thread: the text is freed here, as it goes out of scope.
  }
}

// A link command:
// 1. Empty the link box.
// 2. Off the window's thread: list the links of `kind` in the source box's
//    whole text, joined to the address box's text, piece by piece
//    (ExtractLinks, core/links/LinkCommand.h); make the list ready for the link box, each line
//    followed by CR LF.
// Then, back on the window's thread:
// 3. A parse error: the error box; the link box stays empty and the status
//    as it was; end.
// 4. Fill the link box with the list in one go.
// 5. Status "数量" and the number of lines, pending events processed once.
void TForm1::RunLinkCommand(TLinkKind kind) {
  if (Busy()) return;
  Memo2->clear();
  SetButtonsForJob(true);
  StartJob([this, kind, source = Memo1->Text(), address = EditUrl->text(),
            observer = WorkObserver](const TWindowJob::TControl& control) {
    std::optional<TPreparedText> prepared;
    qsizetype count = 0;
    std::exception_ptr error;
    try {
      TLinkCommandOptions options;
      options.Cancel = &control.Cancel();
      options.OnStep = [&observer](bool listing) {
        Tell(observer, listing ? TWorkStep::List : TWorkStep::Parse);
      };
      TLinkList list = ExtractLinks(kind, ToU16View(source), ToU16View(address), options);
      Tell(observer, TWorkStep::PrepareLinks);
      const std::vector<std::u16string> lines = list.TakeLines();
      count = static_cast<qsizetype>(lines.size());
      qsizetype size = 0;
      for (const std::u16string& line : lines) size += static_cast<qsizetype>(line.size()) + 2;
      QString text;
      text.reserve(size);
      for (const std::u16string& line : lines) {
        text.append(reinterpret_cast<const QChar*>(line.data()), static_cast<qsizetype>(line.size()));
        text.append(QStringLiteral("\r\n"));
      }
      prepared = TMemo::Prepare(std::move(text), false, &control.Cancel());
      if (!prepared) return;  // cancelled
    } catch (...) {
      if (control.Cancelled()) return;
      error = std::current_exception();
    }
    control.Deliver([this, error, count, prepared = std::move(prepared)]() mutable {
      JobDone();
      Guard([&] {
        if (error) std::rethrow_exception(error);
        Memo2->SetPrepared(std::move(*prepared));
        SetStatusText(QStringLiteral("数量") + QString::number(count));
      });
    });
  });
}

void TForm1::Button6Click() {
  Guard([this] { RunLinkCommand(TLinkKind::Page); });
}

void TForm1::Button4Click() {
  Guard([this] { RunLinkCommand(TLinkKind::Image); });
}

void TForm1::Button7Click() {
  Guard([this] { RunLinkCommand(TLinkKind::Script); });
}

void TForm1::Button8Click() {
  Guard([this] { RunLinkCommand(TLinkKind::Css); });
}

}  // namespace Quorvane
