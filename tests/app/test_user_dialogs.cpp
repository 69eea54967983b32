// The boxes the window speaks through, the error box's text rules, and the
// "Luna" style.

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QTimer>
#include <functional>
#include <stdexcept>

#include "GuiTestSupport.h"
#include "app/LunaStyle.h"
#include "core/fetch/PageFetch.h"
#include "htmlparser/HtmlError.h"

namespace QuorvaneTest {
namespace {

using Quorvane::ErrorBoxText;
using Quorvane::ErrorMessageOf;

// The error `raise` throws, caught.
std::exception_ptr Caught(const std::function<void()>& raise) {
  // The catch-all also takes thrown values that are not std::exception, which the row throwing 42
  // needs.
  try {
    raise();
  } catch (...) {
    // The returned pointer keeps the exception alive after this handler ends, so its message can
    // be read later.
    return std::current_exception();
  }
  // Reached only when `raise` threw nothing. ErrorMessageOf turns the null pointer into an empty
  // text, so a row expecting a message fails instead of passing unnoticed.
  return nullptr;
}

// Throws `outer` with the error being handled nested inside it.
template <class TOuter>
void RaiseNested(const std::function<void()>& inner, TOuter outer) {
  try {
    inner();
  } catch (...) {
    // This must run inside the handler: throw_with_nested stores the exception being handled at
    // that moment. What leaves here is both a TOuter and a std::nested_exception. When `inner`
    // throws nothing, the function simply returns.
    std::throw_with_nested(outer);
  }
}

TEST(TErrorBoxTextTest, MessageOfTheInnermostErrorWithAFinalFullStop) {
  struct TRow {
    const char* Name;
    std::function<void()> Raise;
    QString Text;
  };
  // The rows mark the edges of the full stop rule by the last character's code: blank (32), '!'
  // (33), ')' (41), '-' (45) and '.' (46) are left alone, while '/' (47), digits, letters and
  // Chinese characters get a stop.
  const std::vector<TRow> rows = {
      {"plain error gets a full stop", [] { throw std::runtime_error("boom"); }, "boom."},
      {"parser error keeps its UTF-16 message", [] { HtmlTree::RaiseParseError(u"标签未结束 (第 3 行)"); },
       "标签未结束 (第 3 行)"},
      {"Chinese ending gets a full stop", [] { throw HtmlTree::Exception(u"标签未结束"); }, "标签未结束."},
      {"fetch error's UTF-8 message", [] { throw Quorvane::EFetchError("Couldn't connect: \xe6\x8b\x92"); },
       "Couldn't connect: 拒."},
      {"ends in a full stop", [] { throw std::runtime_error("done."); }, "done."},
      {"ends in a blank", [] { throw std::runtime_error("done "); }, "done "},
      {"ends in a bracket", [] { throw std::runtime_error("line (3)"); }, "line (3)"},
      {"ends in '!' (33)", [] { throw std::runtime_error("stop!"); }, "stop!"},
      {"ends in '-' (45)", [] { throw std::runtime_error("a-"); }, "a-"},
      {"ends in '/' (47)", [] { throw std::runtime_error("http://h.com/"); }, "http://h.com/."},
      {"ends in a digit", [] { throw std::runtime_error("port 80"); }, "port 80."},
      {"empty message stays empty", [] { throw std::runtime_error(""); }, ""},
      {"nested: the inner message",
       [] { RaiseNested([] { throw std::runtime_error("inner"); }, std::runtime_error("outer")); }, "inner."},
      {"nested: an empty inner message gives the outer one",
       [] { RaiseNested([] { throw std::runtime_error(""); }, std::runtime_error("outer")); }, "outer."},
      {"three deep: the innermost",
       [] {
         // The inner call wraps the parser error in "middle", and this one wraps that in "outer",
         // so the message lies two steps down and looking one level deep would give "middle.".
         RaiseNested(
             [] { RaiseNested([] { throw HtmlTree::Exception(u"最里面"); }, std::logic_error("middle")); },
             std::runtime_error("outer"));
       },
       "最里面."},
      {"something that is no exception", [] { throw 42; }, "未知错误."},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    EXPECT_EQ(ErrorBoxText(ErrorMessageOf(Caught(row.Raise))), row.Text);
  }
  // No error at all gives an empty text; rethrowing a null exception_ptr to read it would be
  // undefined behaviour.
  EXPECT_EQ(ErrorMessageOf(nullptr), QString());
}

// Shows a real box through TMessageBoxDialogs, reads it and closes it.
struct TShownBox {
  // Stays false when no box was seen; the other fields then hold only their defaults and say
  // nothing about a box.
  bool Found = false;
  QString Text;
  QString Caption;
  QMessageBox::Icon Icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons Buttons;
  bool Modal = false;
  // The centre of the box with its frame, in screen coordinates, so it can be compared with the
  // screen's centre.
  QPoint Centre;
  int Width = 0;
  int WidthForCaption = 0;  // what the caption needs beside the title bar's icon and buttons
};

TShownBox ShowAndRead(const std::function<void(Quorvane::IUserDialogs&)>& show) {
  TShownBox shown;
  QTimer poll;
  poll.setInterval(10);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // Until the box is up there is nothing to read, and its place and size may not be final; the
    // next tick, 10 ms later, looks again.
    if (box == nullptr || !box->isVisible()) return;
    shown.Found = true;
    shown.Text = box->text();
    shown.Caption = box->windowTitle();
    shown.Icon = box->icon();
    shown.Buttons = box->standardButtons();
    shown.Modal = box->isModal();
    shown.Centre = box->frameGeometry().center();
    shown.Width = box->width();
    shown.WidthForCaption = box->fontMetrics().horizontalAdvance(box->windowTitle()) + 150;
    // The click comes last because it closes the box and lets `show` return; everything must be
    // read before that.
    box->button(QMessageBox::Ok)->click();
  });
  // The timer has to run before `show` is called: that call blocks until the box closes, and it is
  // a tick during the box's own event loop that closes it.
  poll.start();
  Quorvane::TMessageBoxDialogs dialogs;
  show(dialogs);  // returns once the box is closed
  return shown;
}

TEST(TMessageBoxDialogsTest, RealBoxesAreModalCaptionedCentredWithOneOkButton) {
  struct TRow {
    const char* Name;
    std::function<void(Quorvane::IUserDialogs&)> Show;
    QString Text;
    QMessageBox::Icon Icon;
  };
  // The length 7 counts a, ':', U+0000, b, U+0000, c and '.'; without it the string would end at
  // the first U+0000, as "a:".
  const std::vector<TRow> rows = {
      {"information box: no icon",
       [](Quorvane::IUserDialogs& d) { d.ShowInformation(QStringLiteral("空空如也")); }, "空空如也",
       QMessageBox::NoIcon},
      {"error box: stop icon", [](Quorvane::IUserDialogs& d) { d.ShowError(QStringLiteral("标签未结束.")); },
       "标签未结束.", QMessageBox::Critical},
      {"error box: a message holding U+0000, whole",
       [](Quorvane::IUserDialogs& d) { d.ShowError(QString::fromUtf16(u"a:\0b\0c.", 7)); },
       QString::fromUtf16(u"a:\0b\0c.", 7), QMessageBox::Critical},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    const TShownBox shown = ShowAndRead(row.Show);
    ASSERT_TRUE(shown.Found);
    EXPECT_EQ(shown.Text, row.Text);
    EXPECT_EQ(shown.Icon, row.Icon);
    EXPECT_EQ(shown.Caption, "Quorvane");
    EXPECT_EQ(shown.Buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    EXPECT_TRUE(shown.Modal);
    const QPoint screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
    // The two axes' distances are added: one pixel off on both gives 2 and passes, which leaves
    // room for halving odd sizes; 2 and 1 give 3 and fail.
    EXPECT_LE((shown.Centre - screenCentre).manhattanLength(), 2);
    EXPECT_GE(shown.Width, shown.WidthForCaption) << "the caption would be cut short";
  }
}

TEST(TLunaStyleTest, LunaIsCarriedAndAMissingStyleIsReportedByName) {
  // main() has applied "Luna" as the program does.
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  ASSERT_NE(app, nullptr);
  // Fusion's light palette under the sheet.
  const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
  ASSERT_NE(fusion, nullptr);
  EXPECT_EQ(QApplication::palette().color(QPalette::Window),
            fusion->standardPalette().color(QPalette::Window));
  EXPECT_EQ(QApplication::palette().color(QPalette::Base), fusion->standardPalette().color(QPalette::Base));
  // Lightness runs from 0 to 255. The comparisons above would also hold if both palettes were
  // dark, so this checks that the colour really is light.
  EXPECT_GT(QApplication::palette().color(QPalette::Window).lightness(), 200);
  const QString luna = app->styleSheet();
  EXPECT_FALSE(luna.isEmpty());
  EXPECT_TRUE(luna.contains("QPushButton"));

  TRecordingDialogs dialogs;
  EXPECT_FALSE(Quorvane::ApplyStyle(*app, QStringLiteral("Aero"), dialogs));
  // An assertion that ends the test, since the next lines read the first entry.
  ASSERT_EQ(dialogs.Boxes().size(), 1u);
  EXPECT_EQ(dialogs.Boxes()[0].Kind, TRecordingDialogs::TKind::Error);
  EXPECT_EQ(dialogs.Boxes()[0].Text, "找不到样式 Aero.");
  // A style that is not found leaves the sheet in use untouched.
  EXPECT_EQ(app->styleSheet(), luna);

  // Drops the "Aero" report, so the check for no boxes covers the second call alone.
  dialogs.Clear();
  EXPECT_TRUE(Quorvane::ApplyStyle(*app, QStringLiteral("Luna"), dialogs));
  EXPECT_TRUE(dialogs.Boxes().empty());
  // Applying the same style again gives the identical sheet, not one added to the other.
  EXPECT_EQ(app->styleSheet(), luna);
}

}  // namespace
}  // namespace QuorvaneTest
