#include "jobs/stitch_naming.h"

#include "geo/tile_math.h"

#include <gtest/gtest.h>

#include <QDir>

#include "support/temp_program_folder.h"

#include "support/qt_printers.h"

using namespace zelvano;

TEST(StitchNaming, FileNameAndFormat) {
    struct Case {
        const char* chosen;
        bool coordinates;
        const char* fileName;
        StitchFormat format;
    };
    constexpr auto jpeg = StitchFormat::Jpeg, png = StitchFormat::Png, tiff = StitchFormat::GeoTiff;
    const Case cases[] = {
        {"/maps/area.jpg", false, "/maps/area.jpg", jpeg},
        {"/maps/MAP.PNG", false, "/maps/MAP.PNG", png},                      // the extension in any case
        {"/maps/area.png", true, "/maps/area_55,75000_-37,60000.jpg", jpeg}, // with coordinates always JPEG
        {"/maps/t.jpeg", true, "/maps/t_55,75000_-37,60000.jpg", jpeg},      // the whole extension goes
        {"/my.d/t.png", false, "/my.d/t.png", png},
        {"/maps/area.TIF", false, "/maps/area.TIF", tiff},
        {"/maps/area.tiff", true, "/maps/area_55,75000_-37,60000.tif", tiff}, // a GeoTIFF stays one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        const StitchName n = stitchFileName(QString::fromUtf8(c.chosen), c.coordinates, 55.75, -37.6);
        EXPECT_EQ(n.fileName, QString::fromUtf8(c.fileName));
        EXPECT_EQ(n.format, c.format);
    }
    EXPECT_EQ(pieceFileName(QStringLiteral("/maps/city.JPG"), 1, 2), QStringLiteral("/maps/city_x1y2.jpg"));
    EXPECT_EQ(pieceFileName(QStringLiteral("/maps/MAP.PNG"), 3, 1), QStringLiteral("/maps/MAP_x3y1.png"));
    EXPECT_EQ(pieceFileName(QStringLiteral("/my.d/t.jpeg"), 2, 2), QStringLiteral("/my.d/t_x2y2.jpeg"));
}

// Only an image's name in a folder that exists: never a folder, never a name without its extension.
TEST(StitchNaming, OutputNames) {
    test::TempProgramFolder folder;
    QDir(folder.path()).mkdir(QStringLiteral("maps"));
    QDir(folder.path()).mkdir(QStringLiteral("area.jpg"));
    struct Case {
        const char* name;
        bool accepted;
    };
    const Case cases[] = {
        {"maps/a.jpg", true}, {"maps/a.JPEG", true}, {"a.png", true},
        {"maps/ab", false},   {"maps/a.Tiff", true}, {"maps", false},
        {"area.jpg", false},  {"maps/t.txt", false}, {"missing/a.jpg", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(!stitchOutputProblem(folder.file(QString::fromUtf8(c.name))), c.accepted);
    }
    EXPECT_EQ(withImageExtension(QStringLiteral("/m/area.2024"), QStringLiteral(".png")),
              QStringLiteral("/m/area.2024.png"));
    EXPECT_EQ(withImageExtension(QStringLiteral("/m/area.PNG"), QStringLiteral(".jpg")), QStringLiteral("/m/area.PNG"));
}

// 12 000 × 7 000 in pieces of 5 000: three columns of two rows, column by column, the third column 2 000
// wide and the second row 2 000 high; each piece starts exactly at its pixel offset from the first pixel.
TEST(StitchNaming, SplitIntoPieces) {
    const GridRect whole = GridRect{14, {14, 9900, 5100}, 37, 201, 12000, 7000};
    const auto pieces = splitPieces(whole, 5000, 5000, QStringLiteral("/maps/city.jpg"));
    ASSERT_EQ(pieces.size(), 6u);
    const char* names[] = {"city_x1y1.jpg", "city_x1y2.jpg", "city_x2y1.jpg",
                           "city_x2y2.jpg", "city_x3y1.jpg", "city_x3y2.jpg"};
    const int widths[] = {5000, 5000, 5000, 5000, 2000, 2000};
    const int heights[] = {5000, 2000, 5000, 2000, 5000, 2000};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const StitchPiece& p = pieces[static_cast<std::size_t>(i)];
        EXPECT_EQ(p.fileName, QStringLiteral("/maps/") + QString::fromLatin1(names[i]));
        EXPECT_EQ(p.grid.width, widths[i]);
        EXPECT_EQ(p.grid.height, heights[i]);
        EXPECT_EQ(p.grid.left(), whole.left() + (p.column - 1) * 5000);
        EXPECT_EQ(p.grid.top(), whole.top() + (p.row - 1) * 5000);
        // The tile and the pixel in it name that pixel, as the walk needs them.
        EXPECT_EQ(p.grid.tile.level, 14);
        EXPECT_GE(p.grid.column, 0);
        EXPECT_LT(p.grid.column, 256);
        EXPECT_LT(p.grid.row, 256);
    }
    EXPECT_EQ(splitPieces({14, {14, 1, 1}, 0, 0, 300, 200}, 5000, 5000, QStringLiteral("/a.jpg")).size(), 1u);
}
