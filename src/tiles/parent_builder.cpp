/*
 * Composes a parent satellite tile from its four cached children, each scaled into a 128-pixel
 * quarter of a new black 256 tile, and saves it as unsynced JPEG; buildJobParent does one such
 * step, BuildParents repeats it upward.
 */
#include "tiles/parent_builder.h"

#include "base/text_file.h"
#include "tiles/imaging.h"

#include <QFile>
#include <QPainter>

namespace zelvano {

ParentBuild buildParentTile(const geo::TileId& parent, const CacheLayout& layout, int quality,
                            UnreadableChild unreadable, QString* why) {
    struct Child {
        int dx;
        int dy;
    };
    // Each child's dx and dy give both its id and its quarter: r (1, 0) is drawn at x 128, y 0.
    constexpr Child children[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}}; // q, r, s, t
    QString paths[4];
    for (int i = 0; i < 4; ++i) {
        paths[i] = satellitePath(layout, parent.child(children[i].dx, children[i].dy));
        // All four are checked before drawing, so a missing child leaves the cached parent
        // untouched.
        if (!QFile::exists(paths[i]) || isReadOnly(paths[i])) return ParentBuild::MissingChildren;
    }
    QImage composed = newTileImage();
    {
        QPainter painter(&composed);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        for (int i = 0; i < 4; ++i) {
            QImage child;
            // Under BlackQuarter, a child that fails to load leaves its quarter black.
            if (LoadImageFile(child, paths[i]))
                painter.drawImage(QRect(128 * children[i].dx, 128 * children[i].dy, 128, 128), child);
            else if (unreadable == UnreadableChild::NoParent)
                return ParentBuild::Unreadable;
        }
    }
    return SaveImageJpeg(composed, satellitePath(layout, parent), quality, Durability::Unsynced, why)
               ? ParentBuild::Built
               : ParentBuild::WriteFailed;
}

ParentBuild buildJobParent(const geo::TileId& tile, bool replace, const CacheLayout& layout, int quality,
                           QString* why) {
    const auto parent = tile.parent();
    // The whole-world tile has no parent; an existing parent without replace is Kept.
    if (!parent || (!replace && QFile::exists(satellitePath(layout, *parent)))) return ParentBuild::Kept;
    return buildParentTile(*parent, layout, quality, UnreadableChild::NoParent, why);
}

void BuildParents(const geo::TileId& tile, bool replace, const CacheLayout& layout, int quality) {
    for (auto parent = tile.parent(); parent; parent = parent->parent()) {
        if (!replace && QFile::exists(satellitePath(layout, *parent))) return;
        // Only a write failure ends the walk; missing children move it on to the next parent up.
        if (buildParentTile(*parent, layout, quality) == ParentBuild::WriteFailed) return;
    }
}

} // namespace zelvano
