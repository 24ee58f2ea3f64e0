/*
 * Writes a job's log lines and a one-line progress bar to stderr. Each write holds the mutex, so
 * lines from different threads do not interleave. On a terminal every write first returns the
 * cursor and clears the line, so a log line replaces the bar and the next progress call redraws
 * it. Off a terminal only the log lines are written.
 */
#include "cli/terminal.h"

#include <algorithm>
#include <cstdio>

#include <unistd.h>

namespace zelvano::cli {

Terminal::Terminal() : tty_(::isatty(STDERR_FILENO) == 1) {}

void Terminal::line(const QString& text) {
    std::lock_guard lock(mutex_);
    std::fprintf(stderr, "%s%s\n", tty_ ? "\r\033[K" : "", qUtf8Printable(text));
    std::fflush(stderr);
}

void Terminal::progress(qint64 done, qint64 all, double seconds) {
    if (!tty_ || all <= 0) return;
    constexpr int kWidth = 30;
    // done is clamped to 0..all before scaling, and the multiplication comes first to keep integer
    // precision. For done 45 and all 100 the bar gets 30*45/100 = 13 marks.
    const int filled = static_cast<int>(kWidth * std::clamp<qint64>(done, 0, all) / all);
    const double rate = seconds > 0 ? done / seconds : 0;
    QString left = QStringLiteral("--:--");
    if (rate > 0) {
        // Remaining time is estimated at the average rate so far: 55 tiles left at 5 tiles/s gives
        // 11 s, shown as 0:11.
        const int s = static_cast<int>((all - done) / rate);
        left = QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QChar(u'0'));
    }
    const QString bar = QString(filled, u'#') + QString(kWidth - filled, u'.');
    // The text is built before locking, so the mutex is held only for the write.
    std::lock_guard lock(mutex_);
    std::fprintf(stderr, "\r\033[K[%s] %lld/%lld  %.1f tiles/s  %s left", qUtf8Printable(bar), done, all, rate,
                 qUtf8Printable(left));
    std::fflush(stderr);
}

void Terminal::done() {
    if (!tty_) return;
    std::lock_guard lock(mutex_);
    // Clears the bar without a newline, so the next output starts at column zero.
    std::fputs("\r\033[K", stderr);
}

} // namespace zelvano::cli
