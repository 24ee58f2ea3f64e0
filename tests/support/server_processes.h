// Real servers as child processes for tests: the demo tile server, and nginx serving a folder with an
// access log that records when each request ended. Both listen on a free loopback port and stop with
// the object.
#pragma once

#include "tiles/http_client.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <vector>

namespace zelvano::test {

// zelvano-tileserver; `program` is its path.
class TileServerProcess {
public:
    explicit TileServerProcess(const QString& program, const QStringList& extra = {});
    ~TileServerProcess();
    int port() const { return port_; }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }
    HttpResult get(const QString& target) const { return httpGet(base() + target, {}); }

private:
    QProcess process_;
    QByteArray output_;
    int port_ = 0;
};

// One line of nginx's access log.
struct LoggedRequest {
    double endSeconds = 0; // $msec: when the answer was sent, in seconds since the epoch
    double durationSeconds = 0;
    QString uri;
    int status = 0;
};

// nginx serving `root` at "/" and, when given, `tmsRoot` at "/tms/". Empty port when nginx did not start.
class NginxProcess {
public:
    explicit NginxProcess(const QString& root, const QString& tmsRoot = {});
    ~NginxProcess();
    int port() const { return port_; }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }
    QString startError() const { return error_; }
    std::vector<LoggedRequest> requests() const;

private:
    QTemporaryDir prefix_;
    QProcess process_;
    int port_ = 0;
    QString error_;
};

} // namespace zelvano::test
