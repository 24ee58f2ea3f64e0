#include "jobs/job_texts.h"

#include <QRegularExpression>

namespace zelvano {

QString jobDateTimeText(const QDateTime& moment, const QLocale& locale) {
    const QString date = locale.toString(moment.date(), QLocale::ShortFormat);
    if (moment.time() == QTime(0, 0)) return date;
    // Qt's long time names the time zone, which a time of day on this machine does not need.
    static const QRegularExpression zone(QStringLiteral("\\s*\\bt+\\b"));
    const QString time = locale.timeFormat(QLocale::LongFormat).remove(zone).trimmed();
    return date + u' ' + locale.toString(moment.time(), time);
}

namespace {

// "С " and the start time: how the lines of a job that has started begin.
QString since(const stichtype& job, const QLocale& locale) {
    return QStringLiteral("С ") + jobDateTimeText(job.startTime, locale) + u' ';
}

} // namespace

QString jobStatusLine(const stichtype& job, const QDateTime& now, const LanguageTable& t, const QLocale& locale) {
    const QString start = jobDateTimeText(job.startTime, locale);
    if (job.cancelled()) return since(job, locale) + t.languageText(54) + u' ';
    if (now <= job.startTime) return t.languageText(49) + u' ' + start;
    const int done = job.tilesDone;
    const QString count = QString::number(job.tileCount);
    if (done < job.tileCount)
        return since(job, locale) + t.languageText(50) + u' ' + QString::number(done) + u' ' + t.languageText(51) +
               u' ' + count + u' ' + t.languageText(52);
    return t.languageText(53) + u' ' + count + t.languageText(52);
}

QString jobFailedLine(const stichtype& job, const QString& countsLine, const LanguageTable& t, const QLocale& locale) {
    return since(job, locale) + t.languageText(kJobFailedStatus) + u' ' + countsLine;
}

} // namespace zelvano
