// The built-in texts of the language table: the 215 entries every language file holds (0 to 214), used
// (and written out as Language/Russian.txt) whenever no usable language file exists, and the texts added
// after them, in Russian and English, which a file of 215 entries does without. Constant data; any thread.
#pragma once

#include <array>

namespace zelvano {

// The entries a language file must hold to be used.
inline constexpr int kLanguageEntryCount = 215;

extern const std::array<const char16_t*, kLanguageEntryCount> kBuiltinTexts;

// Entry N of the English language table, shipped as English.txt.
extern const std::array<const char16_t*, kLanguageEntryCount> kEnglishTexts;

// The texts after entry 214, by their numbers.
enum AddedEntry : int {
    kJobCountsLine = 215,       // the job's closing line: obtained %1, failed %2, skipped %3
    kJobHoldsNoTile = 216,      // a job refused before it is built: no tile at its level
    kJobTooLarge = 217,         // a job refused before it is built: %1 tiles do not fit
    kJobFailedStatus = 218,     // the status line of a job that ended without some of its tiles
    kCopyProblems = 219,        // after a copy: %1 files could not be read or written, the first %2
    kCacheFolderNotGiven = 220, // the settings dialog: the cache folder is ticked but empty
    kFileNotWritten = 221,      // "the file %1 cannot be written"
    // Captions the designed dialogs had fixed, in the user's language now.
    kExtraCachesCaption = 222,      // the settings dialog's CheckBox7
    kAddExtraCacheCaption = 223,    // Button2
    kRemoveExtraCacheCaption = 224, // Button3
    kSettingsSeeYouCaption = 225,   // CheckBox14
    kSecondaryMirrorsCaption = 226, // CheckBox15
    kJobSeeYouCaption = 227,        // the job dialog's CheckBox7
    kConnectionsCaption = 228,      // the download connections of Zelvano.ini
    // Messages and log lines of the program's own.
    kCalibrationNotWritten = 229, // a stitch abandoned at its build: %1 the calibration file
    kJpegTooLarge = 230,          // %1 the size, %2 the JPEG limit, %3 the split option
    kImageTooLarge = 231,         // %1 the size, %2 the megabytes needed, %3 free, %4 the split option
    kServerPause = 232,           // a job's log: %1 seconds asked by the server
    kJobFailure = 233,            // a job's log: the job ended by an unexpected failure
    kNoDialUp = 234,              // no dial-up service on this system
    kUnknownPlaceholder = 235,    // a request template names a placeholder the program does not know
    kUnclosedBrace = 236,         // a request template's brace has no partner
    kBulkForbidden = 237,         // a job over a source whose terms forbid downloading areas
    kSourceLevelNotServed = 238,  // a tile outside the levels a source serves
    kSourceCaption = 239,         // the settings dialog's source boxes
    kOwnTemplate = 240,           // a template typed in, not a source's
    kWorldFileLinear = 241,       // a world file that misplaces the image's rows
    kNoTilePlaceholder = 242,     // mirror words without a placeholder that names the tile
    kSourceLevelRefused = 243,    // a job at a level its source does not serve
    kLevelStarted = 244,          // a job over several levels begins one of them: level %1, %2 tiles
    kLevelCounts = 245,           // and its counts at the end: level %1, obtained %2, failed %3, skipped %4
    kLastLevel = 246,             // the job dialog's second level box: the last level of a range
    kGeoTiffTooLarge = 247,       // a GeoTIFF side past 2^31 - 1 pixels: %1 × %2
    kAddedEntryEnd
};
inline constexpr int kAddedTextCount = kAddedEntryEnd - kLanguageEntryCount;
inline constexpr int kLanguageTextCount = kAddedEntryEnd;

struct AddedText {
    const char16_t* russian;
    const char16_t* english;
};
extern const std::array<AddedText, kAddedTextCount> kAddedTexts;

} // namespace zelvano
