#include "InstanceChannel.h"

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

namespace Quorvane {

namespace {

constexpr char kRequest[] = "raise\n";
constexpr char kAnswer[] = "raised\n";

}  // namespace

TInstanceChannel::TInstanceChannel(QObject* parent) : QObject(parent) {}

QString TInstanceChannel::Listen(const QString& name, std::function<void()> raise) {
  FRaise = std::move(raise);
  delete FServer;
  FServer = new QLocalServer(this);
  FServer->setSocketOptions(QLocalServer::UserAccessOption);
  QLocalServer::removeServer(name);
  if (!FServer->listen(name)) return FServer->errorString();
  // Each request: read its line, bring the window to the front, answer.
  connect(FServer, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* socket = FServer->nextPendingConnection()) {
      connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
        if (!socket->canReadLine()) return;
        const QByteArray request = socket->readLine(64);
        if (request == kRequest) {
          if (FRaise) FRaise();
          socket->write(kAnswer);
          socket->flush();
        }
        socket->disconnectFromServer();
      });
    }
  });
  return {};
}

QString TInstanceChannel::AskToComeToFront(const QString& name, int timeoutMs) {
  // The running instance may be starting still: it holds the guard a moment
  // before it listens. So connecting is tried again until the time is up.
  const QDeadlineTimer deadline(timeoutMs);
  QLocalSocket socket;
  for (;;) {
    socket.connectToServer(name);
    if (socket.waitForConnected(static_cast<int>(deadline.remainingTime()))) break;
    if (deadline.hasExpired()) return socket.errorString();
    QThread::msleep(50);
  }
  socket.write(kRequest);
  if (!socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime()))) return socket.errorString();
  while (!socket.canReadLine()) {
    if (!socket.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
      return socket.errorString().isEmpty() ? QStringLiteral("no answer") : socket.errorString();
  }
  if (socket.readLine(64) != kAnswer) return QStringLiteral("an unexpected answer");
  return {};
}

}  // namespace Quorvane
