/*
 * Parses a sources text in which each bracketed section describes one tile source, then checks
 * which sections are kept and what problems are reported for those left out. A second test sets
 * templates and per-slot source names in the settings. It then reads what fetchSettingsFrom
 * derives from a source only while its slot still holds that source's template: zoom offset, cache
 * folder, connection and bulk limits. A third loads a fresh program folder, which writes a
 * commented example file, and parses the examples once uncommented.
 */
#include "config/extra_settings.h"
#include "config/program_state.h"
#include "config/settings.h"
#include "config/tile_sources.h"
#include "support/temp_program_folder.h"
#include "tiles/fetch_context.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

using namespace zelvano;

namespace {

// Of these seven sections only the first Streets and Photo should survive. Broken uses an unknown
// placeholder, Escaping's cache folder climbs out with "..", the second Streets repeats a name,
// Injecting gets a carriage return in a header once the test inserts one, and NotANumber gives nan
// as a rate.
const char kFile[] = R"(; a comment
[Streets]
layer=map
template=https://{switch:a,b,c}.tiles.example.org/{z}/{x}/{y}.png
levels=0-19
requestsPerSecond=2.5
connections=2
bulkDownload=false
header=Referer: https://example.org/
header=X-Api-Key: k=1;2
attribution=Map data, its makers

[Photo]
layer=satellite
template=https://photo.example.org/wms?BBOX={bbox}&WIDTH=256
zoomOffset=-1
cacheFolder=photo/ortho

[Broken]
layer=satellite
template=https://x/{zoom}/{x}

[Escaping]
layer=overlay
template=https://x/{z}/{x}/{y}.png
cacheFolder=../outside

[Streets]
layer=map
template=https://other/{z}/{x}/{y}.png

[Injecting]
layer=map
template=https://x/{z}/{x}/{y}.png
header=X-A: b<CR>Evil: c

[NotANumber]
layer=map
template=https://x/{z}/{x}/{y}.png
requestsPerSecond=nan
)";

TEST(TileSources, ReadsEachSourceAndNamesWhatIsLeftOut) {
    // A raw string cannot show a carriage return, so the "<CR>" marker is swapped for a real one
    // before parsing; the second test parses without the swap.
    const TileSources s = parseSources(QString::fromUtf8(kFile).replace(QStringLiteral("<CR>"), QStringLiteral("\r")));
    // Sources keep the file's order, so the first Streets is index 0 and its duplicate is reported
    // rather than kept.
    ASSERT_EQ(s.sources.size(), 2);
    const MapSource& streets = s.sources[0];
    EXPECT_EQ(streets.name, u"Streets");
    EXPECT_EQ(streets.layer, SourceLayer::Map);
    // Commas and semicolons stay in a value: the template, the header and the attribution are whole.
    EXPECT_EQ(streets.requestTemplate, u"https://{switch:a,b,c}.tiles.example.org/{z}/{x}/{y}.png");
    // Repeated header keys collect in file order, and the semicolon inside the second one stays
    // part of the value.
    EXPECT_EQ(streets.headers, (QList<QByteArray>{"Referer: https://example.org/", "X-Api-Key: k=1;2"}));
    EXPECT_EQ(streets.attribution, u"Map data, its makers");
    EXPECT_EQ(streets.minLevel, 0);
    EXPECT_EQ(streets.maxLevel, 19);
    EXPECT_EQ(streets.connections, 2);
    EXPECT_DOUBLE_EQ(streets.requestsPerSecond, 2.5);
    EXPECT_FALSE(streets.bulkDownload);
    const MapSource& photo = s.sources[1];
    EXPECT_EQ(photo.zoomOffset, -1);
    EXPECT_EQ(photo.cacheFolder, u"photo/ortho");
    // Photo has no bulkDownload line and still allows bulk; with no levels line it serves levels 1
    // and 24.
    EXPECT_TRUE(photo.bulkDownload);
    EXPECT_TRUE(photo.servesLevel(1) && photo.servesLevel(24));

    const QString problems = s.problems.join(u'\n');
    // Broken's template is the twenty-first line of kFile when the leading comment line counts as
    // the first.
    EXPECT_TRUE(problems.contains(u"line 21: unknown placeholder {zoom}")) << problems.toStdString();
    EXPECT_TRUE(problems.contains(u"source Broken left out")) << problems.toStdString();
    EXPECT_TRUE(problems.contains(u"source Escaping left out")) << problems.toStdString();
    EXPECT_TRUE(problems.contains(u"a second source named Streets")) << problems.toStdString();
    EXPECT_TRUE(problems.contains(u"source Injecting left out: header is")) << problems.toStdString();
    EXPECT_TRUE(problems.contains(u"source NotANumber left out: requestsPerSecond")) << problems.toStdString();
}

// A source applies while its template is in the slot it was chosen for: the zoom offset, the cache
// folder; a template edited since is nobody's.
TEST(TileSources, ApplyWhileTheirTemplateStands) {
    const TileSources sources = parseSources(QString::fromUtf8(kFile));
    Settings s;
    s.primarySatelliteTemplate = sources.find(QStringLiteral("Photo"))->requestTemplate;
    s.primaryMapTemplate = QStringLiteral("https://edited/{z}/{x}/{y}.png");
    ExtraSettings extra;
    extra.sourceNames[static_cast<int>(TemplateSlot::PrimarySatellite)] = QStringLiteral("Photo");
    extra.sourceNames[static_cast<int>(TemplateSlot::PrimaryMap)] = QStringLiteral("Streets");
    // Only the satellite slot still holds its chosen source's template, so Photo applies and
    // Streets does not.
    const FetchSettings f = fetchSettingsFrom(s, QStringLiteral("/p"), extra, sources);
    ASSERT_TRUE(f.source(TemplateSlot::PrimarySatellite));
    EXPECT_FALSE(f.source(TemplateSlot::PrimaryMap));
    EXPECT_EQ(f.templates.zoomOffsets.satellite, -1);
    // The satellite cache folder is Photo's with a slash appended; the map slot, with no source
    // applying, keeps mt/.
    EXPECT_EQ(f.layout.folders[0], u"photo/ortho/");
    EXPECT_EQ(f.layout.folders[1], u"mt/");
    EXPECT_TRUE(TilePaths(f.layout, {3, 1, 1})
                    .sat.endsWith(QStringLiteral("Cache/photo/ortho/04/") + geo::TileId{3, 1, 1}.name() +
                                  QStringLiteral(".jpg")));

    // With the map template as the source wrote it: its limits count for a job of the map layer.
    s.primaryMapTemplate = sources.find(QStringLiteral("Streets"))->requestTemplate;
    const FetchSettings g = fetchSettingsFrom(s, QStringLiteral("/p"), extra, sources);
    const LayerChoice map{false, true, false};
    // Streets' connections=2 caps the 8 asked for, and its bulkDownload=false makes it the source
    // that forbids bulk.
    EXPECT_EQ(connectionsAllowed(g, map, 8), 2);
    ASSERT_NE(bulkForbidden(g, map), nullptr);
    EXPECT_EQ(bulkForbidden(g, map)->name, u"Streets");
    // A choice without the map layer is bound by neither of Streets' limits.
    EXPECT_EQ(bulkForbidden(g, {true, false, false}), nullptr);
    EXPECT_EQ(connectionsAllowed(g, {true, false, false}, 8), 8);
}

// A first start writes examples only: nothing is active, and the file reads without a problem.
TEST(TileSources, AFirstStartWritesCommentedExamples) {
    zelvano::test::TempProgramFolder folder;
    const ProgramState state = ProgramState::load(folder.path());
    ASSERT_TRUE(QFile::exists(sourcesPath(folder.path())));
    EXPECT_TRUE(state.sources.sources.isEmpty());
    EXPECT_TRUE(state.sources.problems.isEmpty());
    // Every example is a working section once its ";" is gone.
    QFile file(sourcesPath(folder.path()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(file.readAll());
    // Only a ';' directly before '[' or a letter is removed, so comment lines that start with "; "
    // stay comments.
    text.replace(QRegularExpression(QStringLiteral("^;(?=[\\[a-zA-Z])"), QRegularExpression::MultilineOption),
                 QString());
    const TileSources examples = parseSources(text);
    EXPECT_EQ(examples.sources.size(), 4) << examples.problems.join(u'\n').toStdString();
}

} // namespace
