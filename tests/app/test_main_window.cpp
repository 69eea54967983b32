// The main window: its controls, places, texts and fonts, and the simple
// commands (exit, copy, clearing the address box, the outside pages).

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <tuple>

#include "GuiTestSupport.h"
#include "app/Memo.h"
#include "core/Settings.h"
#include "core/Version.h"

namespace QuorvaneTest {
namespace {

using Quorvane::TForm1;
using Quorvane::TMemo;

// Drives the main window by simulated clicks and keys and compares it with a table of its designed
// controls. The table is used again after the window has been enlarged and shrunk, and the font
// test walks the same names. TextOf finds the caption or content by the control's kind, so one
// comparison serves the different classes. What the commands do is read from the recorded dialogs
// and page requests, the clipboard, the status text and the boxes. FForm and FDialogs come from
// the fixture.
QString TextOf(const QWidget* widget) {
  if (auto* box = qobject_cast<const QGroupBox*>(widget)) return box->title();
  if (auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
  if (auto* edit = qobject_cast<const QLineEdit*>(widget)) return edit->text();
  if (auto* button = qobject_cast<const QPushButton*>(widget)) return button->text();
  if (auto* memo = qobject_cast<const TMemo*>(widget)) return memo->Text();
  return QString();
}

// One expected control. A row with a null Text has no text check, while an empty but non-null Text
// demands an empty caption. Place is relative to the parent; for a tab page it is relative to the
// tab widget.
struct TControlRow {
  const char* Name;
  const char* Parent;
  const char* Kind;  // a class the control inherits
  QRect Place;       // width -1: only the position is fixed (labels size to their text)
  QString Text;      // caption or text; tabs: the tab's caption
};

// In this table {} makes a null text and "" an empty one that is not null, so the two must not be
// swapped. TabSheet2 has width -1 and is a page, so its place is not compared, only its tab and
// caption.
const std::vector<TControlRow> kControls = {
    {"PageControl1", "Form1", "QTabWidget", {0, 0, 922, 498}, {}},
    {"TabSheet1", "PageControl1", "QWidget", {4, 27, 914, 467}, "Quorvane"},
    {"GroupBox1", "TabSheet1", "QGroupBox", {0, 0, 914, 75}, ""},
    {"Label2", "GroupBox1", "QLabel", {16, 20, -1, -1}, "请输入查询的域名: "},
    {"EditUrl",
     "GroupBox1",
     "QLineEdit",
     {16, 38, 259, 20},
     QString::fromUtf16(Quorvane::Settings::kDefaultAddress)},
    {"Button3", "GroupBox1", "QPushButton", {281, 36, 75, 25}, "抓取"},
    {"GroupBox2", "TabSheet1", "QGroupBox", {0, 75, 914, 105}, "源代码"},
    {"Memo1", "GroupBox2", "QPlainTextEdit", {2, 14, 823, 89}, ""},
    {"Button10", "GroupBox2", "QPushButton", {831, 16, 75, 25}, "复制"},
    {"GroupBox4", "TabSheet1", "QGroupBox", {0, 180, 914, 51}, "选项"},
    {"Button6", "GroupBox4", "QPushButton", {16, 20, 89, 25}, "获取网址链接"},
    {"Button4", "GroupBox4", "QPushButton", {111, 20, 98, 25}, "获取图片链接"},
    {"Button7", "GroupBox4", "QPushButton", {215, 20, 98, 25}, "获取脚本链接"},
    {"Button8", "GroupBox4", "QPushButton", {319, 20, 98, 25}, "获取CSS链接"},
    {"GroupBox3", "TabSheet1", "QGroupBox", {0, 231, 914, 236}, "链接列表"},
    {"Memo2", "GroupBox3", "QPlainTextEdit", {2, 14, 823, 220}, ""},
    {"Button9", "GroupBox3", "QPushButton", {831, 16, 75, 25}, "复制"},
    {"TabSheet2", "PageControl1", "QWidget", {-1, -1, -1, -1}, "关于"},
    {"Label1",
     "TabSheet2",
     "QLabel",
     {376, 208, -1, -1},
     QString::fromUtf16(Quorvane::Settings::kMakerAddress)},
    {"Button5", "Form1", "QPushButton", {645, 503, 88, 25}, "在线文本处理"},
    {"Button2", "Form1", "QPushButton", {749, 504, 75, 25}, "软件更新"},
    {"Button1", "Form1", "QPushButton", {839, 504, 75, 25}, "退出"},
    {"Edit_SoftVer", "Form1", "QLineEdit", {445, 508, 121, 20}, "1.0"},
    {"StatusBar1", "Form1", "QStatusBar", {0, 535, 922, 19}, {}},
};

using TMainWindowTest = TFormTest;

// Every control of the table has its name, kind, parent, place and text.
void ExpectDesignedControls(TForm1& form) {
  // The tab captions belong to the tab widget and not to the pages, so it is looked up before the
  // loop. A failed ASSERT here leaves this helper, not the test that called it.
  auto* pages = form.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
  ASSERT_NE(pages, nullptr);
  for (const TControlRow& row : kControls) {
    SCOPED_TRACE(row.Name);
    // The search goes down through all levels, so finding the name proves nothing about the
    // parent, which is checked separately below.
    auto* control = form.findChild<QWidget*>(QLatin1String(row.Name));
    ASSERT_NE(control, nullptr);
    // A subclass passes too: a TMemo satisfies the row that says QPlainTextEdit. On failure the
    // real class name is printed.
    EXPECT_TRUE(control->inherits(row.Kind)) << control->metaObject()->className();
    // QTabWidget puts its pages into an inner stacked widget, so a page's parentWidget is not
    // PageControl1. Membership is therefore tested through the tab index.
    if (QLatin1String(row.Parent) == QLatin1String("PageControl1")) {
      const int index = pages->indexOf(control);
      ASSERT_GE(index, 0);
      EXPECT_EQ(pages->tabText(index), row.Text);
      if (row.Place.width() > 0) {
        // The page's own geometry is relative to that inner widget; mapped to the tab widget it
        // includes the tab bar and frame, which gives the 4, 27 of TabSheet1.
        EXPECT_EQ(QRect(control->mapTo(pages, QPoint(0, 0)), control->size()), row.Place);
      }
      continue;
    }
    ASSERT_NE(control->parentWidget(), nullptr);
    EXPECT_EQ(control->parentWidget()->objectName(), QLatin1String(row.Parent));
    if (row.Place.width() > 0) {
      EXPECT_EQ(control->geometry(), row.Place);
    } else {
      EXPECT_EQ(control->pos(), row.Place.topLeft());
    }
    // PageControl1 and StatusBar1 have a null text and are skipped; GroupBox1 has an empty one and
    // must really have no caption.
    if (!row.Text.isNull()) {
      EXPECT_EQ(TextOf(control), row.Text);
    }
  }
}

TEST_F(TMainWindowTest, EveryControlHasItsNameKindParentPlaceAndText) { ExpectDesignedControls(*FForm); }

// Made larger (maximised, say), the window gives the boxes the room: they
// grow, the copy buttons and the three buttons below keep their places from
// the right and bottom edges, and everything stays inside. Back at its
// designed size (the smallest it takes), every control is where it was.
TEST_F(TMainWindowTest, ResizingGrowsTheBoxesAndTheDesignedSizeIsTheSmallest) {
  // The designed places are taken before the resize, as the growth is measured against them.
  const QRect memo1 = FForm->Memo1->geometry();
  const QRect memo2 = FForm->Memo2->geometry();
  FForm->resize(1400, 900);
  // Runs the event loop for a moment, so that pending resize and layout events are handled before
  // anything is measured.
  QTest::qWait(20);
  ASSERT_EQ(FForm->size(), QSize(1400, 900));
  // The window went from 922 to 1400 wide, and both boxes take the whole difference of 478.
  EXPECT_EQ(FForm->Memo1->width(), memo1.width() + 478);
  EXPECT_EQ(FForm->Memo2->width(), memo2.width() + 478);
  EXPECT_GT(FForm->Memo1->height(), memo1.height());
  EXPECT_GT(FForm->Memo2->height(), memo2.height());
  // The height gained is 900 - 554 = 346. The two boxes share it without a pixel lost, but how
  // they divide it is left open.
  EXPECT_EQ(FForm->Memo1->height() - memo1.height() + FForm->Memo2->height() - memo2.height(), 346);
  // The designed distance from the group's right edge is 914 - 831 = 83 for both copy buttons.
  for (QPushButton* button : {FForm->Button10, FForm->Button9}) {
    SCOPED_TRACE(button->objectName().toStdString());
    EXPECT_EQ(button->parentWidget()->width() - button->x(), 83);
  }
  // The distances are measured from the button's top left corner and follow from the table:
  // Button5 has 922 - 645 = 277 and 554 - 503 = 51. A button moved in the table needs new numbers
  // here.
  for (auto [button, fromRight, fromBottom] :
       {std::tuple{FForm->Button5, 277, 51}, std::tuple{FForm->Button2, 173, 50},
        std::tuple{FForm->Button1, 83, 50}}) {
    SCOPED_TRACE(button->objectName().toStdString());
    EXPECT_EQ(1400 - button->x(), fromRight);
    EXPECT_EQ(900 - button->y(), fromBottom);
  }
  // The bar keeps its height of 19 and sits on the bottom edge: 900 - 19 = 881.
  EXPECT_EQ(FForm->StatusBar1->geometry(), QRect(0, 881, 1400, 19));
  for (QWidget* control : FForm->TabSheet1->findChildren<QWidget*>()) {
    if (!control->isVisible()) continue;
    SCOPED_TRACE(control->objectName().toStdString());
    // The children found are nested at different depths, so each rectangle is mapped to the page
    // before it is compared with the page's own.
    EXPECT_TRUE(FForm->TabSheet1->rect().contains(
        QRect(control->mapTo(FForm->TabSheet1, QPoint(0, 0)), control->size())));
  }

  // Less than the minimum is asked for on purpose; Qt holds the window at 922 by 554.
  FForm->resize(600, 400);
  QTest::qWait(20);
  EXPECT_EQ(FForm->size(), QSize(922, 554));
  ExpectDesignedControls(*FForm);
}

TEST_F(TMainWindowTest, WindowHasItsDesignedSizeCaptionAndButtonsAndShowsItsFirstPage) {
  EXPECT_EQ(FForm->objectName(), "Form1");
  EXPECT_EQ(FForm->windowTitle(), "Quorvane1.0");
  EXPECT_EQ(Quorvane::ProgramId, "Tevrosk");
  EXPECT_EQ(Quorvane::ProgramTitle, "Quorvane");
  EXPECT_EQ(FForm->size(), QSize(922, 554));
  EXPECT_EQ(FForm->minimumSize(), QSize(922, 554));
  const Qt::WindowFlags flags = FForm->windowFlags();
  EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
  // The frame, with the title bar, is centred in the part of the screen that panels and task bars
  // leave free.
  EXPECT_EQ(FForm->frameGeometry().center(), FForm->screen()->availableGeometry().center());

  EXPECT_EQ(FForm->PageControl1->currentWidget(), FForm->TabSheet1);
  // isHidden asks whether the control itself was hidden, whatever the state of its parents. It
  // still carries the version, which is checked below.
  EXPECT_TRUE(FForm->Edit_SoftVer->isHidden());
  EXPECT_EQ(FForm->EditUrl->text(), QString::fromUtf16(Quorvane::Settings::kDefaultAddress));
  EXPECT_TRUE(FForm->Label1->wordWrap());
  // The About page shows the version the build gives, as the programs' --version does.
  EXPECT_EQ(FForm->LabelVersion->parentWidget(), FForm->TabSheet2);
  EXPECT_EQ(FForm->LabelVersion->text().toStdString(), "Quorvane " + Quorvane::VersionText());
  // The control table, the window caption and the page addresses below spell the version out as
  // 1.0, so a new program version has to be changed in those places too.
  EXPECT_EQ(FForm->Edit_SoftVer->text().toStdString(), Quorvane::ProgramVersion());

  // A default or auto-default button can be pressed by Enter while the focus is elsewhere in a
  // dialog. With both off, Enter presses just the focused one.
  for (QPushButton* button : FForm->findChildren<QPushButton*>()) {
    SCOPED_TRACE(button->objectName().toStdString());
    EXPECT_FALSE(button->isDefault());
    EXPECT_FALSE(button->autoDefault());
  }

  // The source box wraps, so it needs no horizontal bar; the link box keeps a long line on one row
  // and has both bars.
  EXPECT_EQ(FForm->Memo1->lineWrapMode(), QPlainTextEdit::WidgetWidth);
  EXPECT_EQ(FForm->Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(FForm->Memo1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_EQ(FForm->Memo2->lineWrapMode(), QPlainTextEdit::NoWrap);
  EXPECT_EQ(FForm->Memo2->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(FForm->Memo2->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_FALSE(FForm->Memo1->isReadOnly());
  EXPECT_FALSE(FForm->Memo2->isReadOnly());

  // One text panel, empty, spanning the bar.
  const QList<QLabel*> panels = FForm->StatusBar1->findChildren<QLabel*>();
  // Stops here when the count is wrong, because panels[0] is read below.
  ASSERT_EQ(panels.size(), 1);
  EXPECT_TRUE(FForm->StatusText().isEmpty());
  EXPECT_GE(panels[0]->width(), FForm->StatusBar1->width() - 12);

  // The picture is left in the build directory to be looked at; the test itself only requires that
  // it could be written.
  const QImage shot = FForm->grab().toImage();
  EXPECT_TRUE(shot.save(QStringLiteral(QUORVANE_BUILD_DIR "/main-window.png")));
}

TEST_F(TMainWindowTest, EveryControlUsesSongTwelvePixelsOrAChineseFallback) {
  // The window and the tab bar have no row in the table and are added by hand.
  std::vector<QWidget*> controls = {FForm.get(), FForm->PageControl1->tabBar()};
  for (const TControlRow& row : kControls)
    controls.push_back(FForm->findChild<QWidget*>(QLatin1String(row.Name)));
  for (QWidget* control : controls) {
    SCOPED_TRACE(control->objectName().toStdString());
    const QFont font = control->font();
    EXPECT_EQ(font.pixelSize(), control == FForm->Label1 ? 16 : 12);
    ASSERT_FALSE(font.families().isEmpty());
    // This is the family asked for first, which need not be installed on the machine.
    EXPECT_EQ(font.families().first(), "SimSun");
    EXPECT_EQ(font.weight(), QFont::Normal);
    EXPECT_FALSE(font.italic());
    // QFontInfo tells which font is really used. Where SimSun is absent, the substitute must still
    // cover Simplified Chinese, or the captions could not be read.
    const QString shown = QFontInfo(font).family();
    EXPECT_TRUE(QFontDatabase::writingSystems(shown).contains(QFontDatabase::SimplifiedChinese))
        << shown.toStdString();
  }
}

// The keyboard alone: Tab and Shift+Tab go through every control in the
// order they are seen (the two boxes pass the focus on like the others);
// Escape and Enter in a box start nothing; Space, Enter and Return press the
// focused button.
TEST_F(TMainWindowTest, TabGoesThroughEveryControlInOrderAndBoxesPassItOn) {
  FForm->activateWindow();
  FForm->EditUrl->setFocus();
  // Activation is answered by the window system at its own pace, and the keys below go to
  // whichever widget has the focus, so the test waits up to two seconds for it.
  ASSERT_TRUE(QTest::qWaitFor([this] { return FForm->EditUrl->hasFocus(); }, 2000));
  // Starts with the control that has the focus now. The indexes below count from it, so a new
  // control must be put in at its place in the Tab order.
  const std::vector<QWidget*> order = {FForm->EditUrl, FForm->Button3,
                                       FForm->Memo1,   FForm->Button10,
                                       FForm->Button6, FForm->Button4,
                                       FForm->Button7, FForm->Button8,
                                       FForm->Memo2,   FForm->Button9,
                                       FForm->Button5, FForm->Button2,
                                       FForm->Button1, FForm->PageControl1->tabBar()};
  // Both boxes get a text so that a Tab typed into one of them would show in the comparison after
  // the two rounds.
  FForm->Memo1->SetText(QStringLiteral("<p>source</p>\r\n"));
  FForm->Memo2->SetText(QStringLiteral("http://h.com/a\r\n"));
  // There are 14 stops. Tab number 1 leads to order[1], and number 14 gives 14 % 14 = 0, back in
  // the address box.
  for (size_t i = 1; i <= order.size(); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), order[i % order.size()]) << "after Tab number " << i;
  }
  // The test comes before the decrement, so the unsigned index runs from 13 down to 0 without
  // wrapping. The first step goes back from the address box to the tab bar, the last one ends in
  // the address box.
  for (size_t i = order.size(); i-- > 0;) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), order[i]) << "after Shift+Tab back to " << i;
  }
  EXPECT_EQ(FForm->Memo1->Text(), QStringLiteral("<p>source</p>\r\n"));
  EXPECT_EQ(FForm->Memo2->Text(), QStringLiteral("http://h.com/a\r\n"));

  // Ctrl+Tab types a tab in the source box only.
  FForm->Memo1->setFocus();
  // At the end of the text the typed tab lands behind the last CR LF, and the expected text is
  // simply the old one plus a tab.
  FForm->Memo1->moveCursor(QTextCursor::End);
  QTest::keyClick(FForm->Memo1, Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(FForm->Memo1->Text(), QStringLiteral("<p>source</p>\r\n\t"));
  EXPECT_TRUE(FForm->Memo1->hasFocus());
  EXPECT_TRUE(FDialogs.Boxes().empty());
}

// The loss users met: the copy button leaves the whole source selected; a
// click in the address box and three Tabs then replaced it all by a tab.
TEST_F(TMainWindowTest, TabsAfterCopyingTheSourceLeaveItWhole) {
  const QString source = QStringLiteral("<html>\r\n<a href=\"/x\">x</a>\r\n</html>\r\n");
  FForm->Memo1->SetText(source);
  QTest::mouseClick(FForm->Button10, Qt::LeftButton);
  // Without a selection the Tabs below would have nothing to replace and the test would prove
  // nothing.
  ASSERT_TRUE(FForm->Memo1->textCursor().hasSelection());
  QTest::mouseClick(FForm->EditUrl, Qt::LeftButton);
  // The Tabs lead to Button3, Memo1 and Button10. The third is pressed inside the source box while
  // its text may still be selected.
  for (int i = 0; i < 3; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(FForm->Memo1->Text(), source);
  EXPECT_EQ(QApplication::focusWidget(), FForm->Button10);
}

TEST_F(TMainWindowTest, EnterAndEscapeInTheBoxesStartNothingAndKeysPressAFocusedButton) {
  // Were a command started, this address would answer with the error box.
  FForm->EditUrl->setText(QStringLiteral("http://127.0.0.1:1/"));
  FForm->Memo1->SetText(QStringLiteral("<a href=\"/x\">"));
  for (QWidget* target : {static_cast<QWidget*>(FForm->EditUrl), static_cast<QWidget*>(FForm.get())}) {
    target->setFocus();
    // Key_Return is the main key and Key_Enter the one on the number pad; Qt reports them as
    // different keys.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) QTest::keyClick(target, key);
  }
  for (QWidget* target : FForm->findChildren<QWidget*>()) {
    if (target->focusPolicy() != Qt::NoFocus) QTest::keyClick(target, Qt::Key_Escape);
  }
  EXPECT_TRUE(FDialogs.Boxes().empty());
  EXPECT_TRUE(FForm->StatusText().isEmpty());
  EXPECT_TRUE(FForm->Memo2->Text().isEmpty());
  EXPECT_TRUE(FForm->isVisible());

  // Space, Enter and Return each press the focused button once.
  TUrlRecorder browser;
  for (Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
    // The focus is set anew for each key, so that a press does not depend on where the one before
    // left it.
    FForm->Button2->setFocus();
    QTest::keyClick(FForm->Button2, key);
  }
  EXPECT_EQ(browser.Urls().size(), 3u);
  FForm->Button6->setFocus();
  QTest::keyClick(FForm->Button6, Qt::Key_Return);
  // The result does not have to be there when the key click returns, so the status text is awaited
  // for up to ten seconds. The source holds one link, hence the count of 1.
  EXPECT_TRUE(QTest::qWaitFor([this] { return FForm->StatusText() == "数量1"; }, 10000));
  // The address ends in a slash and the link begins with one; the expected line keeps both.
  EXPECT_EQ(FForm->Memo2->Text(), QStringLiteral("http://127.0.0.1:1//x\r\n"));
}

TEST_F(TMainWindowTest, DoubleClickEmptiesTheAddressBoxAndAFetchThenReportsIt) {
  // A box that was empty from the start would make the double click look as if it had worked.
  ASSERT_FALSE(FForm->EditUrl->text().isEmpty());
  QTest::mouseDClick(FForm->EditUrl, Qt::LeftButton);
  EXPECT_TRUE(FForm->EditUrl->text().isEmpty());

  QTest::mouseClick(FForm->Button3, Qt::LeftButton);
  // The size is asserted before the first box is read; a missing message ends the test instead of
  // reading past the list.
  ASSERT_EQ(FDialogs.Boxes().size(), 1u);
  EXPECT_EQ(FDialogs.Boxes()[0].Kind, TRecordingDialogs::TKind::Information);
  EXPECT_EQ(FDialogs.Boxes()[0].Text, "空空如也");
}

TEST_F(TMainWindowTest, CopyButtonsCopyTheWholeTextAndLeaveItSelected) {
  // Line breaks of every kind, a no-break space and a final line break all
  // reach the clipboard as they are in the box.
  const QString source = QStringLiteral("<p>a\u00a0b</p>\r\n<p>c</p>\n\r\n");
  const QString links = QStringLiteral("http://h.com/x\r\nhttp://h.com/y\r\n");
  struct TRow {
    const char* Name;
    TMemo* Memo;
    QPushButton* Button;
    QString Text;
  } rows[] = {{"source box", FForm->Memo1, FForm->Button10, source},
              {"link box", FForm->Memo2, FForm->Button9, links}};
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    row.Memo->SetText(row.Text);
    // A known text replaces what the row before left, so a button that copies nothing cannot pass.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::mouseClick(row.Button, Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(), row.Text);
    const QTextCursor cursor = row.Memo->textCursor();
    EXPECT_EQ(cursor.selectionStart(), 0);
    // characterCount includes the document's closing paragraph mark, so the last cursor position
    // is one less. A CR LF takes one position: the link text has 32 characters, but its selection
    // ends at 14 + 1 + 14 + 1 = 30.
    EXPECT_EQ(cursor.selectionEnd(), row.Memo->document()->characterCount() - 1);
    EXPECT_EQ(row.Memo->Text(), row.Text);
  }
  EXPECT_TRUE(FDialogs.Boxes().empty());
}

// An empty box copied empties the clipboard: the previous copy (here the
// image links) is not pasted in place of an empty list.
TEST_F(TMainWindowTest, CopyingAnEmptyBoxEmptiesTheClipboard) {
  struct TRow {
    const char* Name;
    TMemo* Memo;
    QPushButton* Button;
  } rows[] = {{"source box", FForm->Memo1, FForm->Button10}, {"link box", FForm->Memo2, FForm->Button9}};
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    row.Memo->SetText(QStringLiteral("http://h.com/a.png\r\nhttp://h.com/b.png\r\n"));
    QTest::mouseClick(row.Button, Qt::LeftButton);
    // Makes sure that the clipboard holds this box's text before the box is emptied; otherwise
    // there would be nothing to clear.
    ASSERT_EQ(QApplication::clipboard()->text(), row.Memo->Text());
    row.Memo->clear();
    QTest::mouseClick(row.Button, Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(), QString());
    const QMimeData* held = QApplication::clipboard()->mimeData();
    // An empty string put on the clipboard would also read back as empty, but would still offer a
    // text format. No format at all may remain.
    EXPECT_TRUE(held == nullptr || held->formats().isEmpty());
  }
  EXPECT_TRUE(FDialogs.Boxes().empty());
}

TEST_F(TMainWindowTest, OutsidePageButtonsOpenTheMakersPagesWithIdAndVersion) {
  // Has to exist before the clicks, since it takes down the pages they ask for.
  TUrlRecorder browser;
  QTest::mouseClick(FForm->Button2, Qt::LeftButton);
  QTest::mouseClick(FForm->Button5, Qt::LeftButton);
  ASSERT_EQ(browser.Urls().size(), 2u);
  EXPECT_EQ(browser.Urls()[0].toString(),
            QString::fromUtf16(Quorvane::Settings::kUpdatePageBase) + "Tevrosk1.0");
  EXPECT_EQ(browser.Urls()[1].toString(),
            QString::fromUtf16(Quorvane::Settings::kTextToolPageBase) + "Tevrosk1.0");
  // The query is what follows the question mark, so the update page's base has to end in the v=
  // that the program id and version complete.
  EXPECT_EQ(browser.Urls()[0].query(), "v=Tevrosk1.0");
  EXPECT_TRUE(FDialogs.Boxes().empty());
}

TEST_F(TMainWindowTest, ExitButtonClosesTheWindow) {
  QTest::mouseClick(FForm->Button1, Qt::LeftButton);
  EXPECT_FALSE(FForm->isVisible());
}

}  // namespace
}  // namespace QuorvaneTest
