/*
 * Runs the zelvano-tileserver program as a child process and checks what it answers, and also
 * calls its request parsers directly. The helpers build spherical Mercator boxes for tiles and
 * turn them into GetMap query strings, so one tile can be asked for in several URL forms and the
 * answers compared byte for byte. Each TEST that starts a server gets its own process, and the
 * checks run against it with blocking HTTP gets in order. The parser tests (tileOfMercatorBox,
 * readGetMap) need no server and check which boxes and parameters name exactly one tile.
 */
#include "support/server_processes.h"
#include "support/tile_fixtures.h"
#include "tiles/http_client.h"
#include "tileserver/request_forms.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QUrlQuery>

#include <httplib.h>

#include <cmath>

using namespace zelvano;
using tileserver::Encoding;
using tileserver::TileKind;

namespace {

// A spherical Mercator box in metres.
struct Box {
    // Fields are west, south, east, north edges in metres, the order a WMS BBOX value uses.
    double minX, minY, maxX, maxY;
};

// The box of a tile, from the world's half width in metres.
Box boxOf(int level, int x, int y) {
    const double half = 20037508.342789244;
    // Tile edge length is the world width over 2^level; at level 1 it is one half width,
    // 20037508.34 m.
    const double size = 2 * half / std::ldexp(1.0, level);
    // Rows count southward from the north edge, so row y spans from half - (y+1)*size up to half -
    // y*size; for level 1, tile (0,0) gives {-half, 0, 0, half}, the north-west quarter.
    return {-half + x * size, half - (y + 1) * size, -half + (x + 1) * size, half - y * size};
}

// The box moved by east and north, in tiles.
Box moved(Box b, double east, double north, int level) {
    // Positive north shifts both y edges up; fractions of a tile let tests step just inside or
    // outside the parser's edge tolerance.
    const double size = 2 * 20037508.342789244 / std::ldexp(1.0, level);
    return {b.minX + east * size, b.minY + north * size, b.maxX + east * size, b.maxY + north * size};
}

// 17 significant digits let each double be read back exactly, so the server sees the same edges
// boxOf computed.
QString bbox(Box b) {
    return QStringLiteral("%1,%2,%3,%4")
        .arg(QString::number(b.minX, 'g', 17), QString::number(b.minY, 'g', 17), QString::number(b.maxX, 'g', 17),
             QString::number(b.maxY, 'g', 17));
}

// A GetMap request for one box; `rest` replaces or adds parameters.
QString wms(Box b, const char* layers, const char* format, const QString& rest = {}) {
    // Layers and format are inserted without percent-encoding, so "image/png" keeps its slash;
    // `rest` follows FORMAT, which is why callers that replace a parameter also remove the
    // original.
    return QStringLiteral("/wms?SERVICE=WMS&VERSION=1.1.1&REQUEST=GetMap&LAYERS=%1&STYLES=&SRS=EPSG:3857&BBOX=%2"
                          "&WIDTH=256&HEIGHT=256&FORMAT=%3%4")
        .arg(QLatin1String(layers), bbox(b), QLatin1String(format), rest);
}

// A multimap keeps repeated names, and full decoding turns percent escapes into plain text before
// readGetMap sees them.
std::multimap<std::string, std::string> paramsOf(const QString& query) {
    std::multimap<std::string, std::string> params;
    for (const auto& [name, value] : QUrlQuery(query).queryItems(QUrl::FullyDecoded))
        params.emplace(name.toStdString(), value.toStdString());
    return params;
}

// The real zelvano-tileserver on a free loopback port.
class TileServerProcess : public test::TileServerProcess {
public:
    // The program path comes from the ZELVANO_TILESERVER macro, which the build must define as a
    // string literal.
    explicit TileServerProcess(const QStringList& extra = {})
        : test::TileServerProcess(QStringLiteral(ZELVANO_TILESERVER), extra) {}
};

} // namespace

TEST(TileServer, AnswersEveryRequestFormWithATile) {
    TileServerProcess server;
    // port_ defaults to 0, so this stops the test before any request when no listening port was
    // set.
    ASSERT_GT(server.port(), 0);
    struct Case {
        const char* target;
        const char* format;
    };
    // The kh form names the tile by letters after "t", the mt form by x, y and zoom = 17 - level
    // (zoom 15 is level 2, zoom -7 is level 24), and the /tiles form by a quadkey after a layer
    // letter; the r layer answers PNG although its address ends in .jpeg.
    const Case cases[] = {
        {"/kh?v=99&n=404&t=tq", "jpeg"},
        {"/kh?v=99&n=404&t=tsrrtsqrssqqttsrsrq", "jpeg"},
        {"/mt?n=404&v=w2.70&x=1&y=1&zoom=15", "png"},
        {"/mt?n=404&v=w2t.70&x=120591&y=78650&zoom=0", "png"},
        {"/mt?n=404&v=w2.70&x=3&y=3&zoom=-7", "png"},
        {"/tiles/a0123.jpeg?g=66", "jpeg"},
        {"/tiles/h03.jpeg?g=66", "jpeg"},
        {"/tiles/r3.jpeg?g=66", "png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        const HttpResult r = server.get(QString::fromLatin1(c.target));
        ASSERT_TRUE(r.ok) << r.responseText.toStdString();
        // JPEG bodies start with FF D8 and PNG with the 89 "PNG" signature; each case must match
        // exactly one of the two.
        EXPECT_EQ(r.body.startsWith("\xFF\xD8"), QByteArray(c.format) == "jpeg");
        EXPECT_EQ(r.body.startsWith("\x89PNG"), QByteArray(c.format) == "png");
        EXPECT_EQ(test::decoded(r.body).size(), QSize(256, 256));
    }
    // The north-west quarter of the world: the mid-Atlantic is water.
    const QImage quarter = test::decoded(server.get(QStringLiteral("/kh?t=tq")).body);
    const QColor atlantic = quarter.pixelColor(200, 180);
    EXPECT_GT(atlantic.blue(), atlantic.red() + 20);
    // A hybrid overlay is transparent away from its lines.
    const QImage overlay = test::decoded(server.get(QStringLiteral("/mt?v=w2t.70&x=1&y=1&zoom=15")).body);
    EXPECT_EQ(overlay.pixelColor(100, 100).alpha(), 0);

    // Each should be refused: "x" is not a tile letter, "t=" names no tile, x=9 is past the four
    // columns of level 2, the mt form lacks v and zoom, digit 4 is not a quadkey digit, and /other
    // is no form.
    for (const char* bad :
         {"/kh?t=tx", "/kh?t=", "/mt?v=w2.70&x=9&y=0&zoom=15", "/mt?x=1&y=1", "/tiles/a4.jpeg", "/other"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(server.get(QString::fromLatin1(bad)).status, 404);
    }
}

TEST(TileServer, FailsEveryNthRequestWhenAsked) {
    // With --fail-every 3 the server answers every third request with 503 and the rest normally.
    TileServerProcess server({QStringLiteral("--fail-every"), QStringLiteral("3")});
    ASSERT_GT(server.port(), 0);
    QList<int> statuses;
    for (int i = 0; i < 6; ++i)
        statuses.append(server.get(QStringLiteral("/kh?t=tqr")).status);
    EXPECT_EQ(statuses, (QList<int>{200, 200, 503, 200, 200, 503}));
    // Requests 7 and 8 pass; the 9th fails, and a failed result carries the status line in
    // responseText.
    EXPECT_EQ(server.get(QStringLiteral("/kh?t=tqr")).ok, true);
    EXPECT_EQ(server.get(QStringLiteral("/kh?t=tqr")).ok, true);
    EXPECT_EQ(server.get(QStringLiteral("/kh?t=tqr")).responseText, QStringLiteral("503 Service Unavailable"));

    // The count runs over every form.
    statuses.clear();
    // After nine requests these are the 10th to 12th, so only the GetMap fails: the count is kept
    // by the server across all forms.
    for (const QString& target :
         {QStringLiteral("/7/1/1.jpg"), QStringLiteral("/tms/7/1/1.png"), wms(boxOf(7, 1, 1), "map", "image/png")})
        statuses.append(server.get(target).status);
    EXPECT_EQ(statuses, (QList<int>{200, 200, 503}));
}

// Boxes must be square, one tile in size and aligned to the tile grid at some level; edges off by
// 4e-4 of a tile still match, 2e-3 does not. The function does not check the range of x and y: the
// box west of the world still yields x = -1.
TEST(TileServerForms, FindsTheTileOfAMercatorBox) {
    struct Case {
        const char* label;
        Box box;
        std::optional<geo::TileId> tile;
    };
    // A level-18 tile near the middle of the grid is the base for the edge-tolerance cases.
    const Box deep = boxOf(18, 140000, 90000);
    const Case cases[] = {
        {"north-west quarter", boxOf(1, 0, 0), geo::TileId{1, 0, 0}},
        {"south-east quarter", boxOf(1, 1, 1), geo::TileId{1, 1, 1}},
        {"north-east corner at 18", boxOf(18, 262143, 0), geo::TileId{18, 262143, 0}},
        {"south-west corner at 18", boxOf(18, 0, 262143), geo::TileId{18, 0, 262143}},
        {"level 24", boxOf(24, 8388613, 123), geo::TileId{24, 8388613, 123}},
        {"the whole world", boxOf(0, 0, 0), geo::TileId{0, 0, 0}},
        {"west of the world", boxOf(3, -1, 2), geo::TileId{3, -1, 2}},
        {"edges off by less than 1e-3 of a tile", moved(deep, 0.0004, -0.0004, 18), geo::TileId{18, 140000, 90000}},
        {"west edge off by 2e-3 of a tile", moved(deep, 0.002, 0, 18), std::nullopt},
        {"north edge off by 2e-3 of a tile", moved(deep, 0, 0.002, 18), std::nullopt},
        {"a little too wide",
         {deep.minX, deep.minY, deep.maxX + (deep.maxX - deep.minX) * 1e-5, deep.maxY},
         std::nullopt},
        {"higher than wide", {deep.minX, deep.minY - (deep.maxY - deep.minY) / 2, deep.maxX, deep.maxY}, std::nullopt},
        {"three tiles wide",
         {boxOf(2, 0, 0).minX, boxOf(2, 0, 0).minY, boxOf(2, 2, 0).maxX, boxOf(2, 0, 0).maxY},
         std::nullopt},
        {"twice the world",
         {-40075016.685578488, -40075016.685578488, 40075016.685578488, 40075016.685578488},
         std::nullopt},
        {"east and west swapped", {deep.maxX, deep.minY, deep.minX, deep.maxY}, std::nullopt},
        {"empty", {deep.minX, deep.minY, deep.minX, deep.maxY}, std::nullopt},
        {"not a number", {NAN, deep.minY, deep.maxX, deep.maxY}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(tileserver::tileOfMercatorBox(c.box.minX, c.box.minY, c.box.maxX, c.box.maxY), c.tile);
    }
}

// Parameter names and values are matched without regard to case, CRS stands in for SRS, and an
// error names the parameter that made the request unusable.
TEST(TileServerForms, ReadsAGetMapRequestForOneTile) {
    struct Case {
        const char* label;
        QString query;
        const char* errorNames; // a word of the reason; nullptr when the request is good
        // A request with no error and no tile (the whole world, or a box off the grid) is valid
        // but names nothing the server serves; the server answers those with 404, not 400.
        std::optional<geo::TileId> tile = std::nullopt;
        TileKind kind = TileKind::Satellite;
        Encoding encoding = Encoding::Jpeg;
    };
    const QString box = bbox(boxOf(5, 17, 10));
    const QString good = QStringLiteral("SERVICE=WMS&REQUEST=GetMap&LAYERS=satellite&SRS=EPSG:3857&WIDTH=256&HEIGHT=256"
                                        "&FORMAT=image/jpeg&BBOX=");
    const Case cases[] = {
        {"satellite JPEG", good + box, nullptr, geo::TileId{5, 17, 10}},
        {"names and values in other cases, CRS",
         QStringLiteral("service=wms&version=1.3.0&request=getmap&layers=Map&styles=&crs=epsg:3857&width=256&"
                        "height=256&format=IMAGE/PNG&bbox=") +
             box,
         nullptr, geo::TileId{5, 17, 10}, TileKind::Map, Encoding::Png},
        {"the whole world, which is not served", good + bbox(boxOf(0, 0, 0)), nullptr},
        {"outside the world", good + bbox(boxOf(3, 8, 2)), nullptr},
        {"two tiles wide",
         good + bbox({boxOf(3, 1, 2).minX, boxOf(3, 1, 2).minY, boxOf(3, 2, 2).maxX, boxOf(3, 1, 2).maxY}), "BBOX"},
        {"three numbers", good + QStringLiteral("0,0,10018754.171394622"), "BBOX"},
        {"words", good + QStringLiteral("a,b,c,d"), "BBOX"},
        {"no box", QString(good).remove(QStringLiteral("&BBOX=")), "BBOX"},
        {"no SRS", QString(good + box).remove(QStringLiteral("SRS=EPSG:3857&")), "SRS"},
        {"degrees", QString(good + box).replace(QStringLiteral("EPSG:3857"), QStringLiteral("EPSG:4326")), "SRS"},
        {"512 wide", QString(good + box).replace(QStringLiteral("WIDTH=256"), QStringLiteral("WIDTH=512")), "WIDTH"},
        {"no height", QString(good + box).remove(QStringLiteral("&HEIGHT=256")), "HEIGHT"},
        {"other layer", QString(good + box).replace(QStringLiteral("satellite"), QStringLiteral("roads")), "LAYERS"},
        {"GIF", QString(good + box).replace(QStringLiteral("image/jpeg"), QStringLiteral("image/gif")), "FORMAT"},
        {"capabilities", QString(good + box).replace(QStringLiteral("GetMap"), QStringLiteral("GetCapabilities")),
         "REQUEST"},
        {"tiles service", QString(good + box).replace(QStringLiteral("=WMS"), QStringLiteral("=WMTS")), "SERVICE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const tileserver::MapRequest r = tileserver::readGetMap(paramsOf(c.query));
        if (c.errorNames) {
            // Only the parameter name is looked for inside the reason, so the wording around it
            // may change.
            EXPECT_NE(r.error.find(c.errorNames), std::string::npos) << r.error;
            continue;
        }
        EXPECT_EQ(r.error, "");
        EXPECT_EQ(r.tile, c.tile);
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(r.encoding, c.encoding);
    }
}

TEST(TileServer, AnswersTheCommonFormsWithTheSameTiles) {
    TileServerProcess server;
    ASSERT_GT(server.port(), 0);
    // The kh form with the tile's own name is the reference for satellite pictures.
    auto kh = [](int level, int x, int y) { return QStringLiteral("/kh?v=99&t=") + geo::TileId{level, x, y}.name(); };
    auto mt = [](int level, int x, int y, const char* v = "w2.70") {
        return QStringLiteral("/mt?v=%1&x=%2&y=%3&zoom=%4").arg(QLatin1String(v)).arg(x).arg(y).arg(17 - level);
    };
    struct Case {
        QString target;
        QString sameAs;
    };
    // The tms form counts rows from the south: at level 5 row 21 is 31 - 10, so /tms/5/17/21
    // equals /5/17/10. From /1/0/0 and /tms/1/1/1, "tq" names the north-west quarter and "tr" the
    // north-east; the level-24 south-east corner is the quadkey of 24 threes.
    const Case cases[] = {
        {QStringLiteral("/5/17/10.jpg"), kh(5, 17, 10)},
        {QStringLiteral("/5/17/10.png"), mt(5, 17, 10)},
        {QStringLiteral("/hybrid/5/17/10.png"), mt(5, 17, 10, "w2t.70")},
        {QStringLiteral("/tms/5/17/21.jpg"), kh(5, 17, 10)},
        {QStringLiteral("/tms/5/17/21.png"), mt(5, 17, 10)},
        {QStringLiteral("/1/0/0.jpg"), QStringLiteral("/kh?t=tq")},
        {QStringLiteral("/1/1/1.png"), mt(1, 1, 1)},
        {QStringLiteral("/tms/1/0/0.png"), mt(1, 0, 1)},
        {QStringLiteral("/tms/1/1/1.jpg"), QStringLiteral("/kh?t=tr")},
        {QStringLiteral("/18/262143/0.jpg"), kh(18, 262143, 0)},
        {QStringLiteral("/tms/18/0/0.png"), mt(18, 0, 262143)},
        {QStringLiteral("/24/16777215/16777215.jpg"), QStringLiteral("/tiles/a333333333333333333333333.jpeg")},
        {wms(boxOf(5, 17, 10), "satellite", "image/jpeg"), kh(5, 17, 10)},
        {wms(boxOf(1, 1, 1), "map", "image/png"), mt(1, 1, 1)},
        {wms(boxOf(18, 262143, 0), "satellite", "image/jpeg")
             .toLower()
             .replace(QStringLiteral("srs="), QStringLiteral("crs=")),
         kh(18, 262143, 0)},
        {wms(boxOf(18, 0, 262143), "map", "image/png"), mt(18, 0, 262143)},
        {wms(boxOf(5, 17, 10), "satellite", "image/png"), QStringLiteral("/sat/5/17/10.png")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        const HttpResult form = server.get(c.target);
        const HttpResult reference = server.get(c.sameAs);
        ASSERT_TRUE(form.ok) << form.responseText.toStdString();
        ASSERT_TRUE(reference.ok) << reference.responseText.toStdString();
        // Bytes are compared, not pixels, so every form must reach the same encoder with the same
        // settings.
        EXPECT_TRUE(form.body == reference.body);
    }
}

TEST(TileServer, ReencodesWithoutChangingThePicture) {
    TileServerProcess server;
    ASSERT_GT(server.port(), 0);
    // Satellite as PNG: exactly the pixels of the JPEG.
    const QByteArray png = server.get(QStringLiteral("/sat/5/17/10.png")).body;
    ASSERT_TRUE(png.startsWith("\x89PNG\r\n\x1A\n"));
    const QImage jpegPixels = test::decoded(server.get(QStringLiteral("/5/17/10.jpg")).body);
    // PNG is lossless, so after both are converted to RGB32 the pixels must be identical; the
    // conversion removes any difference in stored format alone.
    EXPECT_EQ(test::decoded(png).convertToFormat(QImage::Format_RGB32),
              jpegPixels.convertToFormat(QImage::Format_RGB32));

    // The map as JPEG: the PNG's picture within JPEG's error on average.
    const QByteArray jpeg = server.get(wms(boxOf(5, 17, 10), "map", "image/jpeg")).body;
    ASSERT_TRUE(jpeg.startsWith("\xFF\xD8"));
    const QImage fromJpeg = test::decoded(jpeg).convertToFormat(QImage::Format_RGB32);
    const QImage fromPng =
        test::decoded(server.get(QStringLiteral("/5/17/10.png")).body).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(fromJpeg.size(), fromPng.size());
    double difference = 0;
    for (int y = 0; y < fromPng.height(); ++y)
        for (int x = 0; x < fromPng.width(); ++x) {
            const QRgb a = fromJpeg.pixel(x, y);
            const QRgb b = fromPng.pixel(x, y);
            difference += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
        }
    // The sum covers three channels of 256 x 256 pixels, 196608 values, so the mean channel error
    // must stay below 3 of 255.
    EXPECT_LT(difference / (3.0 * fromPng.width() * fromPng.height()), 3.0);
}

TEST(TileServer, AnswersNoTileWhereTheFormsNameNone) {
    TileServerProcess server;
    ASSERT_GT(server.port(), 0);
    struct Case {
        QString target;
        int status;
    };
    const Box tile = boxOf(5, 17, 10);
    // 404 marks addresses that name no served tile (level 0 or 25, x or y of 32 at level 5, GIF, a
    // JPEG hybrid, a huge level); 400 marks GetMap requests whose parameters are unusable, such as
    // a box two tiles wide or half a tile off the grid.
    const Case cases[] = {
        {QStringLiteral("/0/0/0.jpg"), 404}, // the whole world is not served
        {QStringLiteral("/25/0/0.jpg"), 404},
        {QStringLiteral("/5/32/0.png"), 404},
        {QStringLiteral("/5/0/32.jpg"), 404},
        {QStringLiteral("/tms/5/0/32.png"), 404},
        {QStringLiteral("/tms/0/0/0.png"), 404},
        {QStringLiteral("/sat/99999999999/0/0.png"), 404},
        {QStringLiteral("/5/17/10.gif"), 404},
        {QStringLiteral("/hybrid/5/17/10.jpg"), 404},
        {wms(boxOf(0, 0, 0), "satellite", "image/jpeg"), 404},
        {wms(boxOf(3, 0, 8), "map", "image/png"), 404},
        {wms({tile.minX, tile.minY, tile.maxX + (tile.maxX - tile.minX), tile.maxY}, "map", "image/png"), 400},
        {wms(moved(tile, 0.5, 0, 5), "map", "image/png"), 400},
        {wms(tile, "map", "image/png").remove(QStringLiteral("&FORMAT=image/png")), 400},
        {wms(tile, "map", "image/png", QStringLiteral("&WIDTH=512")).remove(QStringLiteral("&WIDTH=256")), 400},
        {wms(tile, "map", "image/png").replace(QStringLiteral("EPSG:3857"), QStringLiteral("EPSG:4326")), 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        EXPECT_EQ(server.get(c.target).status, c.status);
    }
    // A refused GetMap says why, as text.
    httplib::Client client("127.0.0.1", server.port());
    const auto refused = client.Get(wms(moved(tile, 0.5, 0, 5), "map", "image/png").toStdString());
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 400);
    EXPECT_EQ(refused->get_header_value("Content-Type"), "text/plain");
    EXPECT_NE(refused->body.find("BBOX"), std::string::npos) << refused->body;
}
