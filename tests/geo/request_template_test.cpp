/*
 * Checks how a request template becomes a tile request: placeholders for level, column, row,
 * flipped row, quadkey and a Mercator box, and switch words picked per request. It also checks
 * that the fixed forms stay when no known placeholder is present, and which faults checkTemplate
 * names. The box test compares against boxFromDegrees, which rebuilds each tile's edges from
 * degrees. The switch test seeds the mirror random source first so its draws repeat.
 */
#include "geo/mirror_random.h"
#include "geo/request_template.h"
#include "geo/tile_requests.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <cmath>
#include <numbers>

using namespace zelvano::geo;

namespace {

// Sphere radius in metres for spherical Mercator; half the world's width is π times it,
// 20037508.342789244.
constexpr double kRadius = 6378137.0;

// The tile's box in spherical Mercator metres from the latitudes and longitudes of its edges, the way a
// WMS server computes it: the inverse of the tile grid, not the program's own arithmetic.
std::array<double, 4> boxFromDegrees(const TileId& t) {
    // n is the number of tiles along each side at this level, 2 to the power of the level.
    const double n = std::ldexp(1.0, t.level);
    auto lon = [&](double x) { return x / n * 360.0 - 180.0; };
    // Inverse Mercator for a row edge: row 0 gives the northern limit, row n/2 the equator.
    auto lat = [&](double y) { return std::atan(std::sinh(std::numbers::pi * (1 - 2 * y / n))); };
    auto mx = [](double degrees) { return kRadius * degrees * std::numbers::pi / 180; };
    auto my = [](double radians) { return kRadius * std::log(std::tan(std::numbers::pi / 4 + radians / 2)); };
    // Box order is west, south, east, north; the south edge is row y + 1 because rows count
    // downward.
    return {mx(lon(t.x)), my(lat(t.y + 1)), mx(lon(t.x + 1)), my(lat(t.y))};
}

TEST(RequestTemplate, PlaceholdersExpandForEveryForm) {
    const TileId deep{24, 9876543, 5432109};
    // The flipped row counts from the south: {-y} is n - 1 - y, so at level 1 row 0 becomes 1 and
    // row 1 becomes 0.
    const int n24 = 1 << 24;
    struct Case {
        const char* label;
        QString requestTemplate;
        TileId tile;
        int zoomOffset;
        QString expected;
    } const cases[] = {
        {"XYZ",
         QStringLiteral("https://t.example.org/{z}/{x}/{y}.png"),
         {5, 17, 10},
         0,
         QStringLiteral("https://t.example.org/5/17/10.png")},
        {"XYZ with an offset", QStringLiteral("/{z}/{x}/{y}"), {5, 17, 10}, -1, QStringLiteral("/4/17/10")},
        {"TMS at level 1", QStringLiteral("/tms/{z}/{x}/{-y}.png"), {1, 1, 0}, 0, QStringLiteral("/tms/1/1/1.png")},
        {"TMS at level 1, south row",
         QStringLiteral("/tms/{z}/{x}/{-y}.png"),
         {1, 0, 1},
         0,
         QStringLiteral("/tms/1/0/0.png")},
        {"TMS at level 24", QStringLiteral("/{z}/{x}/{-y}"), deep, 0,
         QStringLiteral("/24/%1/%2").arg(deep.x).arg(n24 - 1 - deep.y)},
        {"quadkey",
         QStringLiteral("/a{q}.jpeg?g=1"),
         {5, 17, 10},
         0,
         QStringLiteral("/a") + TileId{5, 17, 10}.quadkey() + QStringLiteral(".jpeg?g=1")},
        {"a column past the east edge wraps", QStringLiteral("/{z}/{x}/{y}"), {2, 5, 1}, 0, QStringLiteral("/2/1/1")},
        {"switch stays for the sender",
         QStringLiteral("http://{switch:a,b}.x/{z}"),
         {3, 0, 0},
         0,
         QStringLiteral("http://{switch:a,b}.x/3")},
        {"unknown braces are left", QStringLiteral("/{z}/{w}"), {3, 0, 0}, 0, QStringLiteral("/3/{w}")},
        {"a brace left open before one", QStringLiteral("/{a{z}"), {3, 0, 0}, 0, QStringLiteral("/{a3")},
    };
    // A column past the east edge wraps by the level's width: level 2 has 4 columns, so column 5
    // is sent as 1. A zoom offset of -1 lowers only {z}, from 5 to 4.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Every case holds at least one known placeholder, even those that keep unknown braces or
        // a switch.
        EXPECT_TRUE(hasPlaceholders(c.requestTemplate));
        EXPECT_EQ(expandTemplate(c.requestTemplate, c.tile, c.zoomOffset), c.expected);
    }
    // The quadkey of the example name: tqrst is 0132.
    EXPECT_EQ(expandTemplate(QStringLiteral("{q}"), *TileId::fromName(u"tqrst")), QStringLiteral("0132"));
}

TEST(RequestTemplate, BoxesInMercatorMetresMatchTheTileEdges) {
    const TileId tiles[] = {{1, 0, 0}, {1, 1, 1}, {3, 7, 0}, {3, 0, 7}, {12, 2345, 1456}, {24, 9876543, 5432109}};
    for (const TileId& t : tiles) {
        SCOPED_TRACE(testing::Message() << t.level << '/' << t.x << '/' << t.y);
        const QStringList parts = expandTemplate(QStringLiteral("{bbox}"), t).split(u',');
        ASSERT_EQ(parts.size(), 4);
        const auto expected = boxFromDegrees(t);
        // The tolerance is a millionth of the tile's width in metres (the equator's length, 2πR,
        // over 2 to the level) plus 1e-6.
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(parts[i].toDouble(), expected[i], 1e-6 * 40075016.0 / std::ldexp(1.0, t.level) + 1e-6);
    }
    // The world's corners, exactly as WMS servers print them.
    EXPECT_EQ(expandTemplate(QStringLiteral("{bbox}"), {1, 0, 0}),
              QStringLiteral("-20037508.342789244,0,0,20037508.342789244"));
    // Tile 1/1/1 is the south-east quarter, so its box runs south from the equator and east from
    // the prime meridian.
    EXPECT_EQ(expandTemplate(QStringLiteral("{bbox}"), {1, 1, 1}),
              QStringLiteral("0,-20037508.342789244,20037508.342789244,0"));
}

TEST(RequestTemplate, SwitchWordsAreChosenPerRequest) {
    // A fixed seed makes the 200 draws repeat from run to run.
    seedMirrorRandom(7);
    QSet<QString> sent;
    for (int i = 0; i < 200; ++i)
        sent.insert(chooseSwitchWords(QStringLiteral("http://{switch:a,b,c}.t.org/{switch:x,y}")));
    // Each switch is drawn on its own, so three words by two give six distinct requests.
    EXPECT_EQ(sent.size(), 6);
    for (const QString& url : sent)
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^http://[abc]\\.t\\.org/[xy]$")).match(url).hasMatch())
            << url.toStdString();
    // The request as sent: a placeholder request takes its switch, never the fixed forms' mirror digit.
    EXPECT_EQ(withMirror(QStringLiteral("http://{switch:m}.orbexa.com/1"), true, true),
              QStringLiteral("http://m.orbexa.com/1"));
    // A fixed-form request with a "{" is not a placeholder request.
    EXPECT_EQ(withMirror(QStringLiteral("http://k.orbexa.com/{1}"), false, false),
              QStringLiteral("http://k.orbexa.com/{1}"));
}

TEST(RequestTemplate, TheFixedFormsStayWhenNoPlaceholderIsKnown) {
    const TileId t = *TileId::fromName(u"tqrs");
    EXPECT_FALSE(hasPlaceholders(QStringLiteral("http://khm.orbexa.com/kh?v=99&n=404&t=t")));
    EXPECT_FALSE(hasPlaceholders(QStringLiteral("http://x/{w}?t=t")));
    // With no known placeholder the fixed forms apply: the satellite form ends in the tile's name,
    // and the map form appends column, row and a zoom after x=.
    EXPECT_EQ(satelliteRequest(QStringLiteral("http://x/kh?t=t"), t), QStringLiteral("http://x/kh?t=tqrs"));
    EXPECT_EQ(mapRequest(QStringLiteral("http://x/mt?x="), t), QStringLiteral("http://x/mt?x=3&y=1&zoom=14"));
    EXPECT_EQ(secondaryRequest(QStringLiteral("http://a0.x/tiles/a....jpeg"), t, false),
              QStringLiteral("http://a0.x/tiles/a013.jpeg"));
    // The same forms with placeholders.
    EXPECT_EQ(satelliteRequest(QStringLiteral("http://x/{z}/{x}/{y}"), t, 1), QStringLiteral("http://x/4/3/1"));
    // A one-word switch always yields that word.
    EXPECT_EQ(secondaryRequest(QStringLiteral("http://a{switch:7}.x/a{q}.jpeg"), t, true),
              QStringLiteral("http://a7.x/a013.jpeg"));
}

TEST(RequestTemplate, FaultsAreNamed) {
    struct Case {
        const char* text;
        TemplateFault fault;
        const char* detail;
    } const cases[] = {
        {"http://x/{z}/{x}/{y}.png", TemplateFault::None, ""},
        {"http://x/kh?v=99&t=t", TemplateFault::None, ""},
        {"http://{switch:a,b,c}.x/{-y}/{q}?b={bbox}", TemplateFault::None, ""},
        {"http://x/{zoom}/{x}", TemplateFault::UnknownPlaceholder, "{zoom}"},
        {"http://x/{switch:}/{x}", TemplateFault::UnknownPlaceholder, "{switch:}"},
        {"http://x/{switch:a,,b}", TemplateFault::UnknownPlaceholder, "{switch:a,,b}"},
        {"http://x/{}", TemplateFault::UnknownPlaceholder, "{}"},
        {"http://x/{z}/{x", TemplateFault::UnclosedBrace, "{x"},
        {"http://x/{z/{x}", TemplateFault::UnclosedBrace, "{z/{x}"},
        {"http://x/z}/{x}", TemplateFault::UnclosedBrace, "http://x/z}"},
        {"http://kh{switch:0,1}.x/kh?t=t", TemplateFault::NoTilePlaceholder, ""},
    };
    // The detail quotes the faulty text: an unknown placeholder whole, an unclosed '{' from itself
    // to the end, a stray '}' with everything before it. A template with a switch but no tile
    // placeholder gives no detail.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const TemplateCheck check = checkTemplate(QString::fromLatin1(c.text));
        EXPECT_EQ(check.fault, c.fault);
        EXPECT_EQ(check.detail, QString::fromLatin1(c.detail));
    }
}

} // namespace
