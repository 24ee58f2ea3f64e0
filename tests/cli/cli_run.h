// Runs zelvano-cli on a program folder and collects what it said.
#pragma once

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>

namespace zelvano::test {

struct CliRun {
    int status = -1; // the exit status; -1 when it crashed or did not finish
    QByteArray out;
    QByteArray err;
    QJsonObject json() const { return QJsonDocument::fromJson(out).object(); }
};

// `inChild` runs in the child process before the program starts (limits, signals). `environment` sets
// variables ("LANG=ru_RU.UTF-8") or removes them ("LANGUAGE=").
inline CliRun cli(const QString& folder, const QStringList& args, std::function<void()> inChild = {},
                  const QStringList& environment = {}) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZELVANO_HOME"), folder);
    for (const QString& assignment : environment) {
        const QString name = assignment.section(u'=', 0, 0), value = assignment.section(u'=', 1);
        if (value.isEmpty())
            env.remove(name);
        else
            env.insert(name, value);
    }
    p.setProcessEnvironment(env);
    if (inChild) p.setChildProcessModifier(inChild);
    p.start(QStringLiteral(ZELVANO_CLI), args);
    if (!p.waitForFinished(30000)) return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

} // namespace zelvano::test
