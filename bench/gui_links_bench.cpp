// From a click on "获取网址链接" with a 10 MB page of 100,000 links in the
// source box to the status "数量…" shown, offscreen; then the same command
// split into its steps: reading the box, parsing, selecting, the rules and
// filling the link box. Prints milliseconds (median of several runs).

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/Memo.h"
#include "app/QtText.h"
#include "app/Unit1.h"
#include "app/UserDialogs.h"
#include "core/links/LinkCommand.h"
#include "core/platform/MemoryReuse.h"
#include "htmlparser/HtmlTree.h"

namespace {

class TSilentDialogs final : public Quorvane::IUserDialogs {
 public:
  void ShowInformation(const QString& message) override {
    std::fprintf(stderr, "info: %s\n", qPrintable(message));
  }
  void ShowError(const QString& message) override {
    std::fprintf(stderr, "error: %s\n", qPrintable(message));
  }
};

// About 100 bytes per link: relative and absolute values, some duplicates in
// other letter case, text and markup between the links.
QString GeneratedPage(int links) {
  std::string html = "<!DOCTYPE html><html><head><title>Links</title></head><body>\r\n";
  for (int i = 0; i < links; ++i) {
    const std::string n = std::to_string(i);
    html += "<div class=\"entry\"><a href=\"";
    html += i % 10 == 0 ? "/Articles/" + std::to_string(i - 10) + ".HTML" : "/articles/" + n + ".html";
    html += "\" title=\"Entry " + n + "\">Entry " + n + "</a> <i>new</i></div>\r\n";
  }
  html += "</body></html>\r\n";
  return QString::fromStdString(html);
}

double MedianMs(int runs, const std::function<void()>& step) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer timer;
    timer.start();
    step();
    times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  Quorvane::KeepFreedMemoryForReuse();  // as the window program's start-up does
  QApplication app(argc, argv);
  TSilentDialogs dialogs;
  Quorvane::TForm1 form(dialogs);
  form.show();
  QApplication::processEvents();

  const QString page = GeneratedPage(100000);
  form.Memo1->SetText(page);
  form.EditUrl->setText(QStringLiteral("http://www.example.com"));
  std::printf("page: %.1f MB (UTF-8), 100000 links\n", page.toUtf8().size() / 1e6);

  constexpr int kRuns = 5;
  const double click = MedianMs(kRuns, [&] {
    form.StatusBar1->clearMessage();
    QTest::mouseClick(form.Button6, Qt::LeftButton);
    while (form.Busy())
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);  // the list is made off the window's thread
  });
  std::printf("click to \"%s\": %.0f ms (median of %d)\n", qPrintable(form.StatusText()), click, kRuns);

  QString source;
  const double read = MedianMs(kRuns, [&] { source = form.Memo1->Text(); });
  const std::u16string_view view = Quorvane::ToU16View(source);
  HtmlTree::Ref<HtmlTree::IHtmlElement> document;
  const double parse = MedianMs(kRuns, [&] { document = HtmlTree::ParseHtml(view); });
  HtmlTree::Ref<HtmlTree::IHtmlElementList> anchors;
  const double select = MedianMs(kRuns, [&] { anchors = document->Select(u"a"); });
  std::vector<std::u16string> lines;
  const double all = MedianMs(kRuns, [&] {
    lines = Quorvane::ExtractLinks(Quorvane::TLinkKind::Page, view, u"http://www.example.com").TakeLines();
  });
  QStringList qlines;
  for (const std::u16string& line : lines) qlines.append(Quorvane::ToQString(line));
  const double fill = MedianMs(kRuns, [&] { form.Memo2->SetLines(qlines); });
  std::printf(
      "split: read source box %.0f ms, parse %.0f ms, select %.0f ms, rules and list %.0f ms, "
      "fill link box %.0f ms\n",
      read, parse, select, all - parse - select, fill);
  return 0;
}
