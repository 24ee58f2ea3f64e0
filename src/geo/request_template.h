// Request templates with placeholders in braces, the spelling most tile servers document:
// {z} {x} {y} {-y} {q} {bbox} and {switch:a,b,c}. A template without any of them keeps the fixed request
// forms of tile_requests.h. Pure functions except the switch word, which comes from the mirror generator.
#pragma once

#include "geo/tile_id.h"

#include <QString>

namespace zelvano::geo {

// True when the template holds a placeholder that names the tile ({z} {x} {y} {-y} {q} {bbox}); a template
// without one keeps the fixed forms, as one stored before placeholders existed does.
bool hasPlaceholders(const QString& requestTemplate);

enum class TemplateFault {
    None,
    UnknownPlaceholder,
    UnclosedBrace,
    NoTilePlaceholder, // {switch:…} without a placeholder that names the tile
};

struct TemplateCheck {
    TemplateFault fault = TemplateFault::None;
    QString detail; // the placeholder as written ("{w}"), or the text from the brace that is not closed
    bool ok() const { return fault == TemplateFault::None; }
};

// What a template entered now must be: every brace opens a known placeholder and is closed (a "}" with no
// "{" before it is a fault too), and mirror words come with a placeholder that names the tile.
TemplateCheck checkTemplate(const QString& requestTemplate);

// The template with every placeholder but {switch:…} replaced for the tile: {z} = level + zoomOffset,
// {x} and {y} the column and row brought into the world, {-y} the row counted from the south, {q} the
// quadkey, {bbox} the tile's box in spherical Mercator metres "minx,miny,maxx,maxy". The switch stays, so
// the stored request and the cache path never depend on the mirror.
QString expandTemplate(const QString& requestTemplate, const TileId& tile, int zoomOffset = 0);

// The request as sent: each {switch:a,b,c} becomes one of its words, chosen at random per call.
QString chooseSwitchWords(const QString& request);

} // namespace zelvano::geo
