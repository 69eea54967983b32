#pragma once
// The channel through which a second start of the program asks the running
// one to bring its window to the front: a local socket (QLocalServer) whose
// name the single-instance guard gives (core/platform/SingleInstance.h), beside
// the guard, so that only the process holding the guard listens on it and
// only this user reaches it.
//
// The exchange: the later start connects and sends "raise\n"; the running
// one brings its window to the front and answers "raised\n".

#include <QObject>
#include <QString>
#include <functional>

class QLocalServer;

namespace Quorvane {

class TInstanceChannel : public QObject {
  Q_OBJECT

 public:
  explicit TInstanceChannel(QObject* parent = nullptr);

  // Listens on `name` (for the process holding the guard: a socket file
  // left by an instance that died is its own and is removed first), calling
  // `raise` on the window's thread at each request. Answers why it cannot,
  // or an empty text.
  QString Listen(const QString& name, std::function<void()> raise);

  // Asks the instance listening on `name` to bring its window to the front,
  // waiting at most `timeoutMs` for its answer (and for it to listen: it
  // may be starting). Answers an empty text when
  // it did, else why not.
  static QString AskToComeToFront(const QString& name, int timeoutMs = 5000);

 private:
  QLocalServer* FServer = nullptr;  // owned (Qt's parent chain)
  std::function<void()> FRaise;
};

}  // namespace Quorvane
