#pragma once
// Shared pieces of the window tests: a recorder of the boxes the window would
// show, a recorder of the addresses it would open, and a fixture holding one
// shown main window.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QObject>
#include <QPushButton>
#include <QString>
#include <QUrl>
#include <QtTest/QTest>
#include <memory>
#include <ostream>
#include <vector>

#include "app/Unit1.h"
#include "app/UserDialogs.h"

// Shows a QString in a failure message as quoted UTF-8, line breaks escaped.
inline void PrintTo(const QString& text, std::ostream* out) {
  QString shown = text;
  shown.replace(u'\r', QStringLiteral("\\r")).replace(u'\n', QStringLiteral("\\n"));
  *out << '"' << shown.toStdString() << '"';
}

namespace QuorvaneTest {

// Records every box in place of showing it; returns at once.
class TRecordingDialogs : public Quorvane::IUserDialogs {
 public:
  enum class TKind { Information, Error };
  struct TBox {
    TKind Kind;
    QString Text;
  };

  void ShowInformation(const QString& message) override { FBoxes.push_back({TKind::Information, message}); }
  void ShowError(const QString& message) override { FBoxes.push_back({TKind::Error, message}); }

  const std::vector<TBox>& Boxes() const { return FBoxes; }
  void Clear() { FBoxes.clear(); }

 private:
  std::vector<TBox> FBoxes;
};

// Stands in for the default browser: QDesktopServices hands it every http
// address while it lives.
class TUrlRecorder : public QObject {
  Q_OBJECT

 public:
  TUrlRecorder();
  ~TUrlRecorder() override;
  const std::vector<QUrl>& Urls() const { return FUrls; }

 public slots:
  void Open(const QUrl& url) { FUrls.push_back(url); }

 private:
  std::vector<QUrl> FUrls;
};

// Sets the environment variable `name` to `value` (removes it for a null
// value) while it lives, then puts back what was there.
class TScopedEnvironment {
 public:
  TScopedEnvironment(const char* name, const QString& value)
      : FName(name), FOld(qgetenv(name)), FHadOld(qEnvironmentVariableIsSet(name)) {
    if (value.isNull()) {
      qunsetenv(name);
    } else {
      qputenv(name, value.toLocal8Bit());
    }
  }
  ~TScopedEnvironment() {
    if (FHadOld) {
      qputenv(FName, FOld);
    } else {
      qunsetenv(FName);
    }
  }
  TScopedEnvironment(const TScopedEnvironment&) = delete;
  TScopedEnvironment& operator=(const TScopedEnvironment&) = delete;

 private:
  const char* FName;
  QByteArray FOld;
  bool FHadOld;
};

// One main window, shown, with recorded boxes.
class TFormTest : public testing::Test {
 protected:
  void SetUp() override {
    FForm = std::make_unique<Quorvane::TForm1>(FDialogs);
    FForm->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(FForm.get()));
  }
  void TearDown() override { FForm.reset(); }

  // Clicks `button` and, when that starts a job (a fetch, a link command),
  // waits until the window has shown its outcome.
  void ClickAndWait(QPushButton* button) {
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !FForm->Busy(); }, 120000)) << "the command never ended";
  }
  void ClickFetchAndWait() { ClickAndWait(FForm->Button3); }

  TRecordingDialogs FDialogs;
  std::unique_ptr<Quorvane::TForm1> FForm;
};

}  // namespace QuorvaneTest
