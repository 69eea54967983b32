// One instance per user logon: the guard and the folder it lives in, the
// channel through which a second start brings the running window to the
// front, and the window program started twice. Every test points
// XDG_RUNTIME_DIR, HOME and XDG_CACHE_HOME at temporary folders: the user's
// own folders are never touched.

#include <sys/stat.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <future>
#include <iostream>
#include <optional>

#include "GuiTestSupport.h"
#include "app/InstanceChannel.h"
#include "core/platform/SingleInstance.h"

namespace QuorvaneTest {
namespace {

using Quorvane::TInstanceClaim;

// A user id that is not this process's, for folders "another user" made
// (only root may give a file away).
constexpr uid_t kOtherUser = 65534;

// Temporary runtime, home and cache settings while it lives; the runtime
// folder unset when `runtime` is empty.
struct TFolders {
  QTemporaryDir Root;
  std::optional<TScopedEnvironment> Runtime, Home, Cache;
  explicit TFolders(bool withRuntime) {
    QDir(Root.path()).mkpath(QStringLiteral("runtime"));
    QDir(Root.path()).mkpath(QStringLiteral("home"));
    ::chmod(RuntimePath().toLocal8Bit().constData(), 0700);
    Runtime.emplace("XDG_RUNTIME_DIR", withRuntime ? RuntimePath() : QString());
    Home.emplace("HOME", Root.filePath(QStringLiteral("home")));
    Cache.emplace("XDG_CACHE_HOME", QString());
  }
  QString RuntimePath() const { return Root.filePath(QStringLiteral("runtime")); }
  QString CachePath() const { return Root.filePath(QStringLiteral("home/.cache/quorvane")); }
};

mode_t ModeOf(const QString& path) {
  struct stat info {};
  if (::lstat(path.toLocal8Bit().constData(), &info) != 0) return 0;
  return info.st_mode;
}

TEST(TSingleInstanceTest, SecondClaimIsRefusedWhileTheFirstHoldsTheGuard) {
  TFolders folders(true);
  const Quorvane::TSingleInstance first = Quorvane::ClaimSingleInstance(u"QuorvaneTest");
  EXPECT_EQ(first.Claim, TInstanceClaim::Claimed);
  EXPECT_TRUE(QFile::exists(folders.RuntimePath() + "/QuorvaneTest.lock"));
  EXPECT_EQ(first.Channel, (folders.RuntimePath() + "/QuorvaneTest.socket").toStdString());
  const Quorvane::TSingleInstance second = Quorvane::ClaimSingleInstance(u"QuorvaneTest");
  EXPECT_EQ(second.Claim, TInstanceClaim::HeldElsewhere);
  EXPECT_EQ(second.Channel, first.Channel);
  EXPECT_TRUE(Quorvane::ClaimSingleInstance(u"QuorvaneOther"));  // another name is another guard
}

// Where the guard goes: the runtime folder when it is this user's alone,
// else the cache folder's "quorvane", made private; a folder another user
// made, one open to others or a link is never used, and when no folder
// serves the answer says why.
TEST(TSingleInstanceTest, GuardFolderIsOneOnlyThisUserControls) {
  const bool root = ::getuid() == 0;
  struct TRow {
    const char* Name;
    bool WithRuntime;
    std::function<bool(TFolders&)> Spoil;  // false: cannot be made here (not root)
    bool InCache;                          // else Unavailable
    const char* Problem;                   // a part of the reason, when Unavailable
  };
  const std::vector<TRow> rows = {
      {"no runtime folder: the cache folder", false, [](TFolders&) { return true; }, true, ""},
      {"a runtime folder open to others", true,
       [](TFolders& f) { return ::chmod(f.RuntimePath().toLocal8Bit().constData(), 0755) == 0; }, true, ""},
      {"a runtime folder of another user", true,
       [root](TFolders& f) {
         return root && ::chown(f.RuntimePath().toLocal8Bit().constData(), kOtherUser, -1) == 0;
       },
       true, ""},
      {"quorvane made first by another user", false,
       [root](TFolders& f) {
         return root && QDir().mkpath(f.CachePath()) &&
                ::chown(f.CachePath().toLocal8Bit().constData(), kOtherUser, kOtherUser) == 0 &&
                ::chmod(f.CachePath().toLocal8Bit().constData(), 0700) == 0;
       },
       false, "belongs to another user"},
      {"quorvane open to others", false,
       [](TFolders& f) {
         return QDir().mkpath(f.CachePath()) && ::chmod(f.CachePath().toLocal8Bit().constData(), 0777) == 0;
       },
       false, "open to other users"},
      {"a link in the place of quorvane", false,
       [](TFolders& f) {
         return QDir().mkpath(f.Root.filePath("elsewhere")) &&
                QDir().mkpath(f.Root.filePath("home/.cache")) &&
                QFile::link(f.Root.filePath("elsewhere"), f.CachePath());
       },
       false, "is a link"},
      {"a cache folder others may write to", false,
       [](TFolders& f) {
         return QDir().mkpath(f.Root.filePath("home/.cache")) &&
                ::chmod(f.Root.filePath("home/.cache").toLocal8Bit().constData(), 0777) == 0;
       },
       false, "may be written by other users"},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    TFolders folders(row.WithRuntime);
    if (!row.Spoil(folders)) {
      std::cout << "not tried here (needs root): " << row.Name << "\n";
      continue;
    }
    const Quorvane::TSingleInstance instance = Quorvane::ClaimSingleInstance(u"QuorvaneTest");
    if (row.InCache) {
      EXPECT_EQ(instance.Claim, TInstanceClaim::Claimed) << instance.Problem;
      EXPECT_TRUE(QFile::exists(folders.CachePath() + "/QuorvaneTest.lock"));
      EXPECT_EQ(ModeOf(folders.CachePath()) & 0777, 0700u);
      EXPECT_FALSE(QFile::exists(folders.RuntimePath() + "/QuorvaneTest.lock"));
    } else {
      EXPECT_EQ(instance.Claim, TInstanceClaim::Unavailable);
      EXPECT_NE(instance.Problem.find(row.Problem), std::string::npos) << instance.Problem;
      EXPECT_TRUE(instance.Channel.empty());
    }
  }
}

// The running window's side of the channel brings it to the front when a
// later start asks: a minimised window is restored.
TEST(TSingleInstanceTest, AskingThroughTheChannelBringsTheWindowToTheFront) {
  TFolders folders(true);
  const QString name = folders.RuntimePath() + "/QuorvaneTest.socket";
  TRecordingDialogs dialogs;
  Quorvane::TForm1 form(dialogs);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  form.showMinimized();
  ASSERT_TRUE(QTest::qWaitFor([&form] { return form.isMinimized(); }, 2000));
  Quorvane::TInstanceChannel channel;
  int asked = 0;
  ASSERT_EQ(channel.Listen(name,
                           [&] {
                             ++asked;
                             form.BringToFront();
                           }),
            QString());
  auto answer =
      std::async(std::launch::async, [&name] { return Quorvane::TInstanceChannel::AskToComeToFront(name); });
  ASSERT_TRUE(QTest::qWaitFor(
      [&answer] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 10000));
  EXPECT_EQ(answer.get(), QString());
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(form.isMinimized());
  EXPECT_TRUE(form.isVisible());
  // Nobody listening: the answer says so, after the wait.
  EXPECT_FALSE(
      Quorvane::TInstanceChannel::AskToComeToFront(folders.RuntimePath() + "/none.socket", 300).isEmpty());
}

QProcessEnvironment ProgramEnvironment(const TFolders& folders) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  environment.insert("HOME", folders.Root.filePath(QStringLiteral("home")));
  environment.remove("XDG_CACHE_HOME");
  if (qEnvironmentVariableIsSet("XDG_RUNTIME_DIR")) {
    environment.insert("XDG_RUNTIME_DIR", qEnvironmentVariable("XDG_RUNTIME_DIR"));
  } else {
    environment.remove("XDG_RUNTIME_DIR");
  }
  return environment;
}

TEST(TSingleInstanceTest, SecondProgramBringsTheFirstToTheFrontAndEndsWithExitCodeZero) {
  TFolders folders(true);
  auto start = [&](QProcess& program) {
    program.setProcessEnvironment(ProgramEnvironment(folders));
    program.start(QStringLiteral(QUORVANE_APP), {});
    return program.waitForStarted(60000);
  };

  // Which of two programs started together takes the guard is up to the
  // system: the other one must end on its own with exit code 0, once the
  // running one has answered that it came to the front (else it would say
  // on standard error that it could not).
  QProcess first;
  QProcess second;
  ASSERT_TRUE(start(first));
  ASSERT_TRUE(start(second));
  const QDeadlineTimer deadline(120000);
  while (first.state() == QProcess::Running && second.state() == QProcess::Running &&
         !deadline.hasExpired()) {
    first.waitForFinished(20);
    second.waitForFinished(20);
  }
  const bool firstEnded = first.state() == QProcess::NotRunning;
  QProcess& ended = firstEnded ? first : second;
  QProcess& running = firstEnded ? second : first;
  ASSERT_EQ(ended.state(), QProcess::NotRunning) << "neither program ended";
  EXPECT_EQ(running.state(), QProcess::Running);
  EXPECT_EQ(ended.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(ended.exitCode(), 0);
  EXPECT_TRUE(ended.readAllStandardOutput().isEmpty());
  EXPECT_EQ(ended.readAllStandardError(), QByteArray());

  // A third start while one runs ends the same way.
  QProcess third;
  ASSERT_TRUE(start(third));
  ASSERT_TRUE(third.waitForFinished(120000));
  EXPECT_EQ(third.exitCode(), 0);
  EXPECT_EQ(third.readAllStandardError(), QByteArray());
  EXPECT_EQ(running.state(), QProcess::Running);

  // When the running program dies, the system releases the guard.
  running.kill();
  ASSERT_TRUE(running.waitForFinished(60000));
  EXPECT_TRUE(Quorvane::ClaimSingleInstance(u"Quorvane"));
}

// A guard that cannot be made safely does not keep the program from
// starting: it says why on standard error and runs.
TEST(TSingleInstanceTest, ProgramStartsAnywayWhenTheGuardCannotBeMadeSafely) {
  TFolders folders(false);
  ASSERT_TRUE(QDir().mkpath(folders.CachePath()));
  ASSERT_EQ(::chmod(folders.CachePath().toLocal8Bit().constData(), 0777), 0);
  QProcess program;
  program.setProcessEnvironment(ProgramEnvironment(folders));
  program.start(QStringLiteral(QUORVANE_APP), {});
  ASSERT_TRUE(program.waitForStarted(60000));
  EXPECT_FALSE(program.waitForFinished(3000))
      << "the program ended: " << program.readAllStandardError().toStdString();
  const QString error = QString::fromLocal8Bit(program.readAllStandardError());
  EXPECT_TRUE(error.contains(QStringLiteral("starting anyway"))) << error.toStdString();
  EXPECT_TRUE(error.contains(folders.CachePath())) << error.toStdString();
  program.kill();
  program.waitForFinished(60000);
}

}  // namespace
}  // namespace QuorvaneTest
