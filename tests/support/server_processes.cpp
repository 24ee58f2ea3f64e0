/*
 * Starts the servers that tests talk to as child processes and stops them again. TileServerProcess
 * runs a program with port 0 and reads the port it reports from its output. NginxProcess writes a
 * configuration into its prefix folder, runs nginx in the foreground on a port just found free,
 * and waits until that port accepts connections. requests() reads back the access log in the
 * format the configuration defines. Both destructors call closeThreadConnections before stopping
 * their process.
 */
#include "support/server_processes.h"

#include <QFile>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zelvano::test {

TileServerProcess::TileServerProcess(const QString& program, const QStringList& extra) {
    process_.start(program, QStringList{QStringLiteral("--port"), QStringLiteral("0")} + extra);
    while (process_.waitForReadyRead(10000)) {
        output_ += process_.readAllStandardOutput();
        const qsizetype colon = output_.lastIndexOf(':');
        if (output_.endsWith('\n') && colon > 0) {
            port_ = output_.mid(colon + 1).trimmed().toInt();
            break;
        }
    }
}

TileServerProcess::~TileServerProcess() {
    closeThreadConnections();
    process_.kill();
    process_.waitForFinished();
}

namespace {

sockaddr_in loopback(int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// A port the system gives out now; nginx takes it a moment later (tried again when taken meanwhile).
int freePort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = loopback(0);
    socklen_t size = sizeof a;
    // Binding to port 0 makes the system pick a port, and getsockname reads which one. The socket
    // is closed so nginx can bind that port. Returns 0 on failure.
    const bool ok = bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
                    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size) == 0;
    close(fd);
    return ok ? ntohs(a.sin_port) : 0;
}

bool accepts(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in a = loopback(port);
    const bool ok = connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
    close(fd);
    return ok;
}

} // namespace

NginxProcess::NginxProcess(const QString& root, const QString& tmsRoot) {
    const QString p = prefix_.path();
    // Another process may take the port between freePort and nginx binding it. nginx then exits,
    // port_ stays 0, and a fresh port is tried, at most three times.
    for (int attempt = 0; attempt < 3 && port_ == 0; ++attempt) {
        const int port = freePort();
        // The pid file, logs and temporary paths all go under the prefix. The timed format's four
        // space-separated fields are exactly what requests() splits.
        QString conf = QStringLiteral("%1worker_processes 1;\npid %2/nginx.pid;\nerror_log stderr warn;\n"
                                      "events { worker_connections 64; }\n"
                                      "http {\n"
                                      "  log_format timed '$msec $request_time $request_uri $status';\n"
                                      "  access_log %2/access.log timed;\n"
                                      "  client_body_temp_path %2/body; proxy_temp_path %2/proxy;\n"
                                      "  types { image/jpeg jpg; image/png png; }\n"
                                      "  server {\n"
                                      "    listen 127.0.0.1:%3;\n"
                                      "    root %4;\n")
                           .arg(geteuid() == 0 ? QStringLiteral("user root;\n") : QString(), p)
                           .arg(port)
                           .arg(root);
        if (!tmsRoot.isEmpty()) conf += QStringLiteral("    location /tms/ { alias %1/; }\n").arg(tmsRoot);
        conf += QStringLiteral("  }\n}\n");
        QFile file(p + QStringLiteral("/nginx.conf"));
        if (!file.open(QIODevice::WriteOnly) || file.write(conf.toUtf8()) < 0) {
            error_ = QStringLiteral("cannot write the configuration");
            return;
        }
        file.close();
        process_.setProcessChannelMode(QProcess::MergedChannels);
        // With daemon off, nginx stays in the foreground, so QProcess can watch its state and stop
        // it.
        process_.start(QStringLiteral("nginx"),
                       {QStringLiteral("-p"), p, QStringLiteral("-c"), p + QStringLiteral("/nginx.conf"),
                        QStringLiteral("-e"), QStringLiteral("stderr"), QStringLiteral("-g"),
                        QStringLiteral("daemon off; master_process on;")});
        if (!process_.waitForStarted(5000)) {
            error_ = QStringLiteral("nginx did not start: ") + process_.errorString();
            return;
        }
        // Ready once it accepts a connection; an exit means the port was taken or the configuration failed.
        for (int i = 0; i < 100 && process_.state() == QProcess::Running; ++i) {
            if (accepts(port)) {
                port_ = port;
                break;
            }
            process_.waitForFinished(50);
        }
        if (port_ == 0) {
            // The channels are merged, so this text includes nginx's error output.
            error_ = QString::fromUtf8(process_.readAll());
            process_.kill();
            process_.waitForFinished();
        }
    }
}

NginxProcess::~NginxProcess() {
    closeThreadConnections();
    if (process_.state() == QProcess::Running) {
        // Asks nginx to stop and waits up to five seconds before killing it.
        process_.terminate();
        if (!process_.waitForFinished(5000)) process_.kill();
    }
    process_.waitForFinished();
}

std::vector<LoggedRequest> NginxProcess::requests() const {
    std::vector<LoggedRequest> out;
    QFile file(prefix_.path() + QStringLiteral("/access.log"));
    if (!file.open(QIODevice::ReadOnly)) return out;
    // Any line without exactly four fields is skipped, including the empty one after the final
    // newline.
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        if (f.size() == 4) out.push_back({f[0].toDouble(), f[1].toDouble(), QString::fromUtf8(f[2]), f[3].toInt()});
    }
    return out;
}

} // namespace zelvano::test
