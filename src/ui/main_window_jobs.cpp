// The main window's batch jobs: the definition through the job dialog, the window's side of the builders
// (the delay dialog, the running-jobs box, the report window), the 3-second job timer, Cancel, and the
// job host that hands the core worker what it needs. Log lines and dial errors come from the worker
// thread; they reach the widgets through the UI thread's queue.
#include "ui/main_window.h"

#include "config/extra_settings.h"
#include "config/settings_file.h"
#include "jobs/copy_job.h"
#include "jobs/job_dialog_rules.h"
#include "jobs/job_texts.h"
#include "ui/delay_dialog.h"
#include "ui/job_dialog.h"
#include "ui/job_tool_window.h"
#include "ui/progress_window.h"
#include "ui/report_window.h"
#include "ui/zoom_tool_window.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace zelvano {

FetchSettings MainWindow::fetchSettings() const {
    return fetchSettingsFrom(state_.settings, state_.folder, state_.extra, state_.sources);
}

JobHost MainWindow::jobHost() {
    const Settings& s = state_.settings;
    jobLimits_->set(jobLimitsFrom(s));
    JobHost host;
    host.jobs = jobs_;
    host.fetch = {std::make_shared<const FetchSettings>(fetchSettings()), session_->shared()};
    host.limits = [limits = jobLimits_] { return limits->get(); };
    host.connections = state_.extra.downloadConnections;
    host.dialUp = dialUp_;
    // The window may be gone when a worker's call arrives: `alive` tells, on the UI thread.
    const std::weak_ptr<char> alive = alive_;
    host.dialError = [this, alive, language = state_.language](const QString& text) {
        // The worker waits until the user has closed the box.
        QMetaObject::invokeMethod(
            qApp,
            [this, alive, language, text] {
                DelayDialog::showDialError(alive.lock() ? this : nullptr, *language, text);
            },
            Qt::BlockingQueuedConnection);
    };
    host.logged = [this, alive](stichtype& job, const QString&) {
        QMetaObject::invokeMethod(
            qApp,
            [this, alive, kept = job.shared_from_this()] { // its last lines come after the worker let it go
                if (alive.lock()) jobLogged(kept);
            },
            Qt::QueuedConnection);
    };
    return host;
}

void MainWindow::jobLogged(const std::shared_ptr<stichtype>& job) {
    if (!job) return;
    if (!reportWindow_->isVisible() || !job->logShown) {
        job->logShown = false;
        return;
    }
    if (job != reportJob_.lock()) return;
    const QStringList lines = jobs_->logFrom(*job, reportLines_);
    for (const QString& line : lines)
        reportWindow_->appendLine(line);
    reportLines_ += static_cast<int>(lines.size());
}

void MainWindow::showJobLog(const std::shared_ptr<stichtype>& job) {
    if (const auto previous = reportJob_.lock(); previous && previous != job) previous->logShown = false;
    const QStringList log = jobs_->log(*job);
    reportWindow_->setLog(log);
    reportLines_ = static_cast<int>(log.size());
    reportJob_ = job;
    job->logShown = true;
}

void MainWindow::SpeedButton2Click() {
    Settings& s = state_.settings;
    jobDialog_->fill(s, selectionCornersOf(s), jobWindow_->jobZoom());
    if (jobDialog_->exec() != QDialog::Accepted) return;
    jobDialog_->take(s);
    jobWindow_->jobZoomBox()->setCurrentIndex(s.jobZoomIndex);
    // The map layers need the per-layer cache: neither the view nor a job that fetches may use them.
    const JobTask task = jobDialog_->task();
    const bool jobMap = s.jobMap && (task == JobTask::Download || task == JobTask::Stitch);
    if (s.singleFolderCache && (s.viewMap || jobMap)) {
        QMessageBox::warning(this, state_.language->languageText(168), state_.language->languageText(34));
        s.viewMap = false;
        s.viewSatellite = true;
        UpdateLayerButton();
    }
    collectSettings();
    saveSettingsOrSay(this);
    if (s.singleFolderCache && jobMap) return;
    const SelectionCorners corners = jobDialog_->corners();
    setSelectionCorners(s, orderedCorners(jobDialog_->level(), corners.topLeft, corners.bottomRight));
    jobWindow_->jobZoomBox()->setCurrentIndex(jobDialog_->level() - 1);
    RefreshView();
    switch (jobDialog_->task()) {
    case JobTask::Download:
        runBuilder(JobKind::Download, false, jobDialog_->lastLevel());
        break;
    case JobTask::Generate:
        runBuilder(JobKind::Generate, jobDialog_->replaceGenerated());
        break;
    case JobTask::Stitch:
        if (jobDialog_->splitChecked())
            splitRun();
        else
            runStitchBuilder(stitchDefinition(s, {}, {}), QString(), jobDialog_->addCoordinates(), false);
        break;
    case JobTask::Copy:
        runCopy(jobDialog_->copyFolder(), s.copyCalibrationOnly, jobDialog_->lastLevel());
        break;
    }
}

// Says why a job cannot be made, before anything of it is asked or built; true when it cannot.
bool MainWindow::refuseJob(const std::optional<QString>& problem) {
    if (!problem) return false;
    QMessageBox::warning(this, state_.language->languageText(168), *problem);
    return true;
}

void MainWindow::runBuilder(JobKind kind, bool replace, int lastLevel) {
    const Settings& s = state_.settings;
    if (!selection_.present()) return;
    const auto definition = [&](const DelayChoice& delay) {
        JobDefinition d =
            kind == JobKind::Download ? downloadDefinition(s, delay) : generateDefinition(s, replace, delay);
        if (lastLevel > d.level) d.lastLevel = lastLevel;
        return d;
    };
    if (refuseJob(jobSizeProblem(definition({}), *state_.language))) return;
    if (refuseJob(sourceJobProblem(definition({}), fetchSettings(), *state_.language))) return;
    bool confirmed = false;
    if (kind == JobKind::Download && s.showTimerDialog) {
        confirmed = delayDialog_->exec() == QDialog::Accepted;
        if (!confirmed) return;
    }
    if (!selection_.present()) return;
    queueJob(definition(delayDialog_->choice(confirmed)), false);
}

// The stitch builder: the delay dialog (for every piece), the file unless a split run names it, the size
// the image may have, then the common steps. False when nothing was queued.
bool MainWindow::runStitchBuilder(JobDefinition d, const QString& fileName, bool coordinates, bool piece) {
    const Settings& s = state_.settings;
    if (!piece && refuseJob(jobSizeProblem(d, *state_.language))) return false;
    if (!piece && refuseJob(sourceJobProblem(d, fetchSettings(), *state_.language))) return false;
    bool confirmed = false;
    if (s.showTimerDialog) {
        confirmed = delayDialog_->exec() == QDialog::Accepted;
        if (!confirmed) return false;
    }
    if (!selection_.present()) return false;
    QString chosen = fileName;
    if (chosen.isEmpty()) {
        chosen = askStitchFile();
        if (chosen.isEmpty()) return false;
    }
    if (!piece) {
        const StitchName name = stitchFileName(chosen, coordinates, d.topLeft.lat, d.topLeft.lonW);
        d.fileName = name.fileName;
        d.format = name.format;
        if (refuseJob(imagesSizeProblem({d}, *state_.language))) return false;
    }
    const DelayChoice delay = delayDialog_->choice(confirmed);
    d.delay = delay;
    return queueJob(d, piece);
}

// The split run: one file chosen for all, the pieces checked before any is queued, each piece a stitch
// job of its own, the SeeYou index saved after every piece; the job timer starts after the last.
void MainWindow::splitRun() {
    const Settings& s = state_.settings;
    JobDefinition whole = stitchDefinition(s, {}, {});
    if (refuseJob(jobSizeProblem(whole, *state_.language))) return;
    if (refuseJob(sourceJobProblem(whole, fetchSettings(), *state_.language))) return;
    const QString chosen = askStitchFile();
    if (chosen.isEmpty()) return;
    QStringList index;
    if (s.calibSeeYou) whole.seeYouIndex = &index;
    const std::vector<JobDefinition> pieces =
        pieceDefinitions(whole, chosen, s.stitchPieceWidth, s.stitchPieceHeight, jobDialog_->addCoordinates());
    if (refuseJob(imagesSizeProblem(pieces, *state_.language))) return;
    bool indexSaved = true;
    for (const JobDefinition& p : pieces) {
        runStitchBuilder(p, p.fileName, false, true);
        if (whole.seeYouIndex) indexSaved = writeSeeYouIndex(index, seeYouPath(chosen)) && indexSaved;
    }
    if (!jobs_->jobs().empty()) timer2_->start();
    if (!indexSaved)
        QMessageBox::warning(this, state_.language->languageText(168),
                             state_.language->languageText(kFileNotWritten).arg(seeYouPath(chosen)));
}

// SDialog: where the stitched image goes, JPEG, PNG or GeoTIFF.
QString MainWindow::askStitchFile() {
    if (!sDialog_) {
        sDialog_ = new QFileDialog(this);
        sDialog_->setObjectName(QStringLiteral("SDialog"));
        sDialog_->setAcceptMode(QFileDialog::AcceptSave);
        sDialog_->setFileMode(QFileDialog::AnyFile);
        sDialog_->setNameFilters({QStringLiteral("JPEG Image File (*.jpg)"), QStringLiteral("PNG Image File (*.png)"),
                                  QStringLiteral("GeoTIFF (*.tif)")});
        sDialog_->setDefaultSuffix(QStringLiteral("jpg"));
        sDialog_->setSizeGripEnabled(true);
        // A name typed without its extension takes the chosen type's.
        connect(sDialog_, &QFileDialog::filterSelected, sDialog_, [this](const QString& filter) {
            sDialog_->setDefaultSuffix(filter.section(QStringLiteral("*."), 1).chopped(1));
        });
    }
    // Only an image's name: one typed with another extension ("area.2024") gets the chosen type's; when a
    // file of that name exists the dialog comes back with it, to ask before it is replaced.
    while (sDialog_->exec() == QDialog::Accepted) {
        const QString chosen = sDialog_->selectedFiles().value(0);
        const QString image = withImageExtension(chosen, u'.' + sDialog_->defaultSuffix());
        if (image == chosen || !QFileInfo::exists(image)) return image;
        sDialog_->selectFile(image);
    }
    return {};
}

// The builders' common steps on the window's side: the build with the window disabled, the job's line at
// the top of the running-jobs box, the job timer (after the last piece for a split run), and for a lone
// job the report window and the worker. A calibration file that cannot be written abandons the build and
// says which. False when nothing was queued.
bool MainWindow::queueJob(const JobDefinition& d, bool piece) {
    const Settings& s = state_.settings;
    setEnabled(false);
    const JobHost host = jobHost();
    CalibrationResult calibration;
    const auto job = buildJob(host, d, &calibration);
    if (!job) {
        setEnabled(true);
        QMessageBox::warning(
            this, state_.language->languageText(168),
            state_.language->languageText(kCalibrationNotWritten).arg(calibration.failed.value_or(d.fileName)));
        return false;
    }
    if (job->tileCount > 0) {
        QComboBox* box = jobWindow_->jobsBox();
        const int startWord = d.kind == JobKind::Download ? 56 : 61;
        const QSignalBlocker quiet(box);
        box->insertItem(0,
                        jobDateTimeText(job->startTime) + u' ' + state_.language->languageText(startWord) + u' ' +
                            jobWindow_->selectionLabelText(),
                        QVariant::fromValue(job->id));
        box->setCurrentIndex(box->count() - 1);
        jobWindow_->cancelButton()->setEnabled(true);
        jobWindow_->arrange();
        if (!piece) timer2_->start();
        if (jobs_->size() == 1) {
            if (s.showLogAuto) {
                showJobLog(job);
                reportWindow_->show();
            }
            startWorker(host, workerStartEntry(d.kind));
        }
    }
    setEnabled(true);
    return job->tileCount > 0;
}

// The copy job, on this thread with the window disabled; the progress window repaints after every tile
// and the window's queue keeps moving. Closing the window stops it after the tile at hand. A target
// whose name ends in ".mbtiles" is one MBTiles file instead of a folder.
void MainWindow::runCopy(const QString& target, bool calibrationOnly, int lastLevel) {
    const Settings& s = state_.settings;
    CopyRequest r;
    r.level = s.jobZoomIndex + 1;
    if (lastLevel > r.level) r.lastLevel = lastLevel;
    r.topLeft = selectionTopLeft(s);
    r.bottomRight = selectionBottomRight(s);
    if (refuseJob(tileCountProblem(copyTileCount(r), 0, *state_.language))) return;
    setEnabled(false);
    setCopyTarget(r, target, fetchSettings());
    r.calibrationOnly = calibrationOnly;
    r.formats = {s.calibOzi, s.calibMapInfo, s.calibArcGis, s.calibSeeYou};
    if (!progressWindow_) progressWindow_ = new ProgressWindow(*state_.language, this);
    progressWindow_->start(copyProgressTotal(r));
    // The window's queue moves every 15 ms or so: often enough to repaint and answer, rarely enough that
    // a walk over a hundred thousand missing tiles takes seconds, not minutes.
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    const CopyResult result = runCopyJob(r, [this, &sinceEvents](int) {
        progressWindow_->step();
        if (sinceEvents.elapsed() >= 15) {
            QCoreApplication::processEvents();
            sinceEvents.restart();
        }
        return !closing_;
    });
    progressWindow_->hide();
    setEnabled(true);
    if (closing_) return; // closed while copying
    showNormal();
    raise();
    activateWindow();
    if (!result.problems.isEmpty())
        QMessageBox::warning(
            this, state_.language->languageText(168),
            state_.language->languageText(kCopyProblems).arg(result.problems.size()).arg(result.problems.first()));
}

void MainWindow::startWorker(const JobHost& host, int entry) {
    const auto whenEnded = [this](JobWorker& worker) {
        connect(&worker, &JobWorker::jobEnded, this,
                [this, job = worker.job()](const JobSummary& summary) { jobEnded(job, summary); });
    };
    if (JobWorker* worker = JobWorker::startNext(host, entry, whenEnded)) worker_ = worker;
}

// A job that ended without some of its tiles keeps a line that says so, with its counts; one the user
// cancelled does not.
void MainWindow::jobEnded(const std::shared_ptr<stichtype>& job, const JobSummary& summary) {
    if (!job || summary.cancelled || !summary.incomplete()) return;
    endedJobs_.push_back({job, jobFailedLine(*job, jobCountsLine(summary, *state_.language), *state_.language)});
    timer2_->start();
    Timer2Timer();
}

std::shared_ptr<stichtype> MainWindow::jobOfLine(int index) const {
    const QVariant id = jobWindow_->jobsBox()->itemData(index);
    if (!id.isValid()) return nullptr;
    for (const auto& job : jobs_->jobs())
        if (job->id == id.value<quint64>()) return job;
    for (const EndedJob& ended : endedJobs_)
        if (ended.job->id == id.value<quint64>()) return ended.job;
    return nullptr;
}

void MainWindow::Timer2Timer() {
    QComboBox* box = jobWindow_->jobsBox();
    const QVariant remembered = box->currentData();
    const auto all = jobs_->jobs();
    const QDateTime now = QDateTime::currentDateTime();
    {
        const QSignalBlocker quiet(box);
        box->clear();
        for (const auto& job : all)
            box->addItem(jobStatusLine(*job, now, *state_.language), QVariant::fromValue(job->id));
        for (const EndedJob& ended : endedJobs_)
            box->addItem(ended.line, QVariant::fromValue(ended.job->id));
        // The line of the job chosen before, wherever it moved; else the last.
        const int again = remembered.isValid() ? box->findData(remembered) : -1;
        box->setCurrentIndex(again >= 0 ? again : box->count() - 1);
        if (const auto job = again >= 0 ? jobOfLine(again) : nullptr;
            job && job->logShown && reportWindow_->isVisible())
            showJobLog(job);
    }
    if (box->count() == 0) {
        timer2_->stop();
        jobWindow_->cancelButton()->setEnabled(false);
        jobWindow_->arrange();
        if (!zoomWindow_->selectButton()->isChecked()) {
            jobWindow_->hide();
            selection_.setPresent(false);
            ComboBox2Change();
            showOutline();
        }
    }
    const auto head = jobs_->head();
    if (!jobs_->workerBusy && head && !head->tiles.empty()) startWorker(jobHost(), 64);
}

void MainWindow::ComboBox4Select(int index) {
    const auto job = jobOfLine(index);
    if (!job) return;
    reportWindow_->show();
    showJobLog(job);
}

// Cancel for a listed job; for the line of a job that ended with failures, it takes the line away.
void MainWindow::SpeedButton3Click() {
    const auto job = jobOfLine(jobWindow_->jobsBox()->currentIndex());
    if (!job) return;
    const auto ended =
        std::find_if(endedJobs_.begin(), endedJobs_.end(), [&](const EndedJob& e) { return e.job == job; });
    if (ended != endedJobs_.end()) {
        endedJobs_.erase(ended);
        Timer2Timer();
        return;
    }
    job->cancel.request_stop();
    jobs_->appendLog(*job, state_.language->languageText(48) + u' ' + jobDateTimeText(QDateTime::currentDateTime()));
    if (job->logShown && reportWindow_->isVisible()) showJobLog(job);
}

void MainWindow::stopJobs() {
    for (const auto& job : jobs_->jobs())
        job->cancel.request_stop();
    // The worker may be waiting for a dial error box on this thread: keep its queue moving.
    while (worker_ && worker_->isRunning()) {
        QCoreApplication::processEvents();
        worker_->wait(50);
    }
}

} // namespace zelvano
