// Request templates with placeholders in braces, the spelling most tile servers document:
// {z} {x} {y} {-y} {q} {bbox} and {switch:a,b,c}. A template without any of them keeps the fixed request
// forms of tile_requests.h. Pure functions except the switch word, which comes from the mirror generator.
#pragma once

#include "geo/tile_id.h"

#include <QString>

namespace zelvano::geo {

// True when the template holds at least one placeholder this program knows.
bool hasPlaceholders(const QString& requestTemplate);

enum class TemplateFault { None, UnknownPlaceholder, UnclosedBrace };

struct TemplateCheck {
    TemplateFault fault = TemplateFault::None;
    QString detail; // the placeholder as written ("{w}"), or the text from the brace that is not closed
    bool ok() const { return fault == TemplateFault::None; }
};

// Every brace must open a known placeholder and be closed; a "}" with no "{" before it is a fault too.
TemplateCheck checkTemplate(const QString& requestTemplate);

// The template with every placeholder but {switch:…} replaced for the tile: {z} = level + zoomOffset,
// {x} and {y} the column and row brought into the world, {-y} the row counted from the south, {q} the
// quadkey, {bbox} the tile's box in spherical Mercator metres "minx,miny,maxx,maxy". The switch stays, so
// the stored request and the cache path never depend on the mirror.
QString expandTemplate(const QString& requestTemplate, const TileId& tile, int zoomOffset = 0);

// The request as sent: each {switch:a,b,c} becomes one of its words, chosen at random per call.
QString chooseSwitchWords(const QString& request);

} // namespace zelvano::geo
