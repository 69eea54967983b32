// One instance per user logon: the guard in this process, and the window
// program started twice.

#include <sys/stat.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <optional>

#include "GuiTestSupport.h"
#include "core/platform/Platform.h"

namespace QuorvaneTest {
namespace {

// Sets XDG_RUNTIME_DIR (or removes it, for an empty value) while it lives.
class TRuntimeFolder {
 public:
  explicit TRuntimeFolder(const QString& folder)
      : FOld(qgetenv("XDG_RUNTIME_DIR")), FHadOld(qEnvironmentVariableIsSet("XDG_RUNTIME_DIR")) {
    if (folder.isEmpty()) {
      qunsetenv("XDG_RUNTIME_DIR");
    } else {
      qputenv("XDG_RUNTIME_DIR", folder.toLocal8Bit());
    }
  }
  ~TRuntimeFolder() {
    if (FHadOld) {
      qputenv("XDG_RUNTIME_DIR", FOld);
    } else {
      qunsetenv("XDG_RUNTIME_DIR");
    }
  }

 private:
  QByteArray FOld;
  bool FHadOld;
};

TEST(TSingleInstanceTest, SecondClaimFailsWhileTheFirstHoldsTheGuard) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  TRuntimeFolder runtime(folder.path());
  EXPECT_TRUE(Quorvane::ClaimSingleInstance(u"QuorvaneTest"));
  EXPECT_TRUE(QFile::exists(folder.filePath("QuorvaneTest.lock")));
  EXPECT_FALSE(Quorvane::ClaimSingleInstance(u"QuorvaneTest"));
  EXPECT_TRUE(Quorvane::ClaimSingleInstance(u"QuorvaneOther"));  // another name is another guard
}

TEST(TSingleInstanceTest, WithoutARuntimeFolderTheUsersPrivateTmpFolderServes) {
  TRuntimeFolder runtime{QString()};
  const std::u16string name = u"QuorvaneTest-" + QString::number(::getpid()).toStdU16String();
  EXPECT_TRUE(Quorvane::ClaimSingleInstance(name));
  EXPECT_FALSE(Quorvane::ClaimSingleInstance(name));
  const QString folder = QStringLiteral("/tmp/quorvane-%1").arg(::getuid());
  struct stat info {};
  ASSERT_EQ(::lstat(folder.toLocal8Bit().constData(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  EXPECT_EQ(info.st_uid, ::getuid());
  EXPECT_EQ(info.st_mode & 0077, 0u);
  QFile::remove(folder + "/" + QString::fromStdU16String(name) + ".lock");
}

TEST(TSingleInstanceTest, SecondProgramEndsAtOnceWithExitCodeZeroWhileTheFirstRuns) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  environment.insert("XDG_RUNTIME_DIR", folder.path());
  auto start = [&](QProcess& program) {
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(QUORVANE_APP), {});
    return program.waitForStarted(60000);
  };

  // Which of two programs started together takes the guard is up to the
  // system: the other one must end on its own, silently, with exit code 0.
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
  EXPECT_TRUE(ended.readAllStandardError().isEmpty());

  // A third start while one runs ends the same way.
  QProcess third;
  ASSERT_TRUE(start(third));
  ASSERT_TRUE(third.waitForFinished(120000));
  EXPECT_EQ(third.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(third.exitCode(), 0);
  EXPECT_EQ(running.state(), QProcess::Running);

  // When the running program dies, the system releases the guard.
  running.kill();
  ASSERT_TRUE(running.waitForFinished(60000));
  TRuntimeFolder runtime(folder.path());
  EXPECT_TRUE(Quorvane::ClaimSingleInstance(u"Quorvane"));
}

}  // namespace
}  // namespace QuorvaneTest
