/*
 * Assembles a tiled image with a pyramid of halved levels from tiles that arrive in any order.
 * addTile places each arriving tile directly when the image's corner lies on the tile grid, or
 * cuts it across up to four image tiles otherwise; complete pads and compresses a finished tile
 * into its level's store and halves it into a quarter of its parent, which completes once all its
 * quarters have come. Partly filled tiles wait in pending_ under pendingMutex_, and each Store
 * guards its own file. open must run before addTile, and finish after the last one.
 */
#include "jobs/cog_writer.h"

#include "base/text_file.h"

#include <QFile>

#include <turbojpeg.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace zelvano {

namespace {

constexpr int kSide = kGeoTiffTile;
constexpr int kHalf = kSide / 2;
constexpr int kRow = kSide * 3; // bytes of one RGB row of a tile

// Reads errno, so it must run right after the failing call.
QString systemError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

struct TurboHandle {
    tjhandle handle;
    explicit TurboHandle(tjhandle h) : handle(h) {}
    ~TurboHandle() {
        if (handle) tjDestroy(handle);
    }
};

// One compressor per thread, made on first use and destroyed at thread exit, so threads never
// share a handle.
tjhandle compressor() {
    thread_local TurboHandle h(tjInitCompress());
    return h.handle;
}

// High byte first, as JPEG stores lengths and sizes: 0x01 0x00 gives 256. The caller checks both
// bytes lie inside b.
std::uint16_t bigEndian16(const QByteArray& b, qsizetype at) {
    return static_cast<std::uint16_t>((static_cast<std::uint8_t>(b[at]) << 8) | static_cast<std::uint8_t>(b[at + 1]));
}

// The picture as a tile's 256 × 256 RGB bytes.
std::vector<std::uint8_t> pixelsOf(const QImage& picture) {
    // Zero-filled first, so a null picture gives a black tile.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kRow) * kSide, 0);
    if (picture.isNull()) return pixels;
    QImage rgb = picture.size() == QSize(kSide, kSide)
                     ? picture
                     : picture.scaled(kSide, kSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (rgb.format() != QImage::Format_RGB888) rgb = rgb.convertToFormat(QImage::Format_RGB888);
    // Copying by scan line skips any padding QImage keeps after a row.
    for (int y = 0; y < kSide; ++y)
        std::memcpy(pixels.data() + static_cast<std::size_t>(y) * kRow, rgb.constScanLine(y), kRow);
    return pixels;
}

// Each 2 × 2 block's mean: the 128 × 128 half of a tile.
void halve(const std::uint8_t* tile, std::uint8_t* half) {
    for (int y = 0; y < kHalf; ++y) {
        const std::uint8_t* a = tile + static_cast<std::size_t>(2 * y) * kRow;
        const std::uint8_t* b = a + kRow;
        std::uint8_t* out = half + static_cast<std::size_t>(y) * kHalf * 3;
        for (int x = 0; x < kHalf * 3; x += 3)
            for (int c = 0; c < 3; ++c) {
                const int i = 2 * x + c;
                // 2x + c is the same sample of the pair's left pixel; adding 2 rounds to nearest:
                // 10, 11, 12, 13 give 48 / 4 = 12.
                out[x + c] = static_cast<std::uint8_t>((a[i] + a[i + 3] + b[i] + b[i + 3] + 2) >> 2);
            }
    }
}

QByteArray encodeJpeg(const std::uint8_t* pixels, int quality) {
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // 4:2:0 subsampling, the layout isTiffReadyJpeg accepts. An empty result makes the store
    // record a failed compression.
    if (tjCompress2(compressor(), pixels, kSide, kRow, kSide, TJPF_RGB, &out, &size, TJSAMP_420, quality, 0) != 0) {
        tjFree(out);
        return {};
    }
    QByteArray bytes(reinterpret_cast<const char*>(out), static_cast<qsizetype>(size));
    tjFree(out);
    return bytes;
}

// zlib stream of the rows, each sample the difference from the one to its left (TIFF predictor 2).
QByteArray encodeDeflate(const std::uint8_t* pixels) {
    std::vector<std::uint8_t> rows(pixels, pixels + static_cast<std::size_t>(kRow) * kSide);
    for (int y = 0; y < kSide; ++y) {
        std::uint8_t* row = rows.data() + static_cast<std::size_t>(y) * kRow;
        // Walking backward, each sample loses its left neighbour's original value; the first pixel
        // stays as it is.
        for (int i = kRow - 1; i >= 3; --i)
            row[i] = static_cast<std::uint8_t>(row[i] - row[i - 3]);
    }
    // compressBound is the worst case, so one call suffices; the array is then cut to the real
    // size.
    uLongf size = compressBound(static_cast<uLong>(rows.size()));
    QByteArray bytes(static_cast<qsizetype>(size), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef*>(bytes.data()), &size, rows.data(), static_cast<uLong>(rows.size()), 6) !=
        Z_OK)
        return {};
    bytes.truncate(static_cast<qsizetype>(size));
    return bytes;
}

} // namespace

// True only for bytes that can go into the image unchanged: a first frame that is 8-bit,
// sequential, kSide square, three components sampled 2 × 2, 1 × 1, 1 × 1, with no Adobe RGB
// segment before it. Each segment length counts its own two bytes.
bool isTiffReadyJpeg(const QByteArray& b) {
    if (b.size() < 4 || static_cast<std::uint8_t>(b[0]) != 0xFF || static_cast<std::uint8_t>(b[1]) != 0xD8)
        return false;
    qsizetype at = 2;
    while (at + 4 <= b.size()) {
        if (static_cast<std::uint8_t>(b[at]) != 0xFF) return false;
        const std::uint8_t marker = static_cast<std::uint8_t>(b[at + 1]);
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        const qsizetype length = bigEndian16(b, at + 2);
        const qsizetype data = at + 4;
        if (length < 2 || at + 2 + length > b.size()) return false;
        // An Adobe segment whose transform is 0: the components are RGB, not YCbCr.
        if (marker == 0xEE && length >= 14 && b.mid(data, 5) == "Adobe" && b[data + 11] == 0) return false;
        if (marker == 0xC0 || marker == 0xC1) {
            if (length < 17 || b[data] != 8 || bigEndian16(b, data + 1) != kSide || bigEndian16(b, data + 3) != kSide ||
                b[data + 5] != 3)
                return false;
            return static_cast<std::uint8_t>(b[data + 7]) == 0x22 && static_cast<std::uint8_t>(b[data + 10]) == 0x11 &&
                   static_cast<std::uint8_t>(b[data + 13]) == 0x11;
        }
        // Progressive, lossless or arithmetic coding, or the scan before any frame.
        if ((marker >= 0xC2 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) || marker == 0xDA)
            return false;
        at += 2 + length;
    }
    return false;
}

// One level's compressed tiles in an unnamed file beside the target (removed from its folder as soon as it
// is made, so a crash leaves nothing), with where each tile lies in it.
struct CogWriter::Store {
    int fd = -1;
    std::mutex mutex;
    std::uint64_t end = 0;
    // Indexed by row × tilesAcross + column; size 0 marks a tile not yet stored.
    std::vector<std::uint64_t> offsets;
    std::vector<std::uint32_t> sizes;
    QString error;

    ~Store() {
        if (fd >= 0) ::close(fd);
    }

    void append(std::int64_t index, const QByteArray& bytes) {
        std::lock_guard lock(mutex);
        // The first error sticks: later tiles are dropped and finish reports it.
        if (!error.isEmpty()) return;
        if (bytes.isEmpty()) {
            error = QStringLiteral("a tile could not be compressed");
            return;
        }
        // pwrite may write less or be interrupted, so the loop resumes at end plus what is done.
        for (qsizetype done = 0; done < bytes.size();) {
            const ssize_t n = ::pwrite(fd, bytes.constData() + done, static_cast<std::size_t>(bytes.size() - done),
                                       static_cast<off_t>(end + static_cast<std::uint64_t>(done)));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                error = systemError();
                return;
            }
            done += n;
        }
        // Recorded only after every byte is written, so a failed tile keeps size 0.
        offsets[static_cast<std::size_t>(index)] = end;
        sizes[static_cast<std::size_t>(index)] = static_cast<std::uint32_t>(bytes.size());
        end += static_cast<std::uint64_t>(bytes.size());
    }

    // Takes no lock; finish reads through it once the tiles are in.
    bool read(std::int64_t index, QByteArray& bytes) const {
        const auto i = static_cast<std::size_t>(index);
        bytes.resize(static_cast<qsizetype>(sizes[i]));
        for (qsizetype done = 0; done < bytes.size();) {
            const ssize_t n = ::pread(fd, bytes.data() + done, static_cast<std::size_t>(bytes.size() - done),
                                      static_cast<off_t>(offsets[i] + static_cast<std::uint64_t>(done)));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            done += n;
        }
        return true;
    }
};

CogWriter::CogWriter(const GeoTiffImage& image, QString path)
    : image_(image), path_(std::move(path)), levels_(pyramidLevels(image.width, image.height)),
      aligned_(image.left % kSide == 0 && image.top % kSide == 0), pending_(levels_.size()) {}

CogWriter::~CogWriter() = default;

bool CogWriter::open(QString* why) {
    for (const PyramidLevel& level : levels_) {
        auto store = std::make_unique<Store>();
        const QByteArray name = temporaryNameFor(path_);
        // O_EXCL refuses a name already in use; after the unlink the data is reachable only
        // through fd.
        store->fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (store->fd < 0) {
            if (why) *why = QFile::decodeName(name) + QStringLiteral(": ") + systemError();
            return false;
        }
        ::unlink(name.constData());
        store->offsets.assign(static_cast<std::size_t>(level.tileCount()), 0);
        store->sizes.assign(static_cast<std::size_t>(level.tileCount()), 0);
        stores_.push_back(std::move(store));
    }
    return true;
}

void CogWriter::addTile(std::int64_t x, std::int64_t y, const QImage& picture, const QByteArray& jpeg) {
    // A box whose edge lies on a tile's edge makes the walk visit the tile beyond it as well.
    if (x + kSide <= 0 || y + kSide <= 0 || x >= image_.width || y >= image_.height) return;
    if (aligned_)
        addAligned(x / kSide, y / kSide, picture, jpeg);
    else
        addCut(x, y, picture);
}

void CogWriter::addAligned(std::int64_t column, std::int64_t row, const QImage& picture, const QByteArray& jpeg) {
    Pixels pixels = pixelsOf(picture);
    // A photo's arriving JPEG that passes isTiffReadyJpeg is stored as is; the pixels are still
    // halved for the level above.
    complete(0, column, row, pixels, image_.photo && isTiffReadyJpeg(jpeg) ? jpeg : QByteArray());
}

void CogWriter::addCut(std::int64_t x, std::int64_t y, const QImage& picture) {
    const Pixels pixels = pixelsOf(picture);
    const PyramidLevel& full = levels_[0];
    // The part of the image the tile covers.
    const std::int64_t x0 = std::max<std::int64_t>(x, 0), x1 = std::min<std::int64_t>(x + kSide, full.width);
    const std::int64_t y0 = std::max<std::int64_t>(y, 0), y1 = std::min<std::int64_t>(y + kSide, full.height);
    if (x0 >= x1 || y0 >= y1) return;
    for (std::int64_t row = y0 / kSide; row <= (y1 - 1) / kSide; ++row)
        for (std::int64_t column = x0 / kSide; column <= (x1 - 1) / kSide; ++column) {
            const std::int64_t left = column * kSide, top = row * kSide;
            const std::int64_t from = std::max(x0, left), to = std::min(x1, left + kSide);
            Pixels done;
            {
                std::lock_guard lock(pendingMutex_);
                // Parts gather here under the lock; complete runs after it is released, so
                // compression never holds the mutex.
                auto [it, made] = pending_[0].try_emplace(row * full.tilesAcross() + column);
                Pending& p = it->second;
                if (made) {
                    p.pixels.assign(static_cast<std::size_t>(kRow) * kSide, 0);
                    p.expected = expectedParts(0, column, row);
                }
                for (std::int64_t py = std::max(y0, top); py < std::min(y1, top + kSide); ++py)
                    std::memcpy(p.pixels.data() + (py - top) * kRow + (from - left) * 3,
                                pixels.data() + (py - y) * kRow + (from - x) * 3,
                                static_cast<std::size_t>(to - from) * 3);
                if (++p.arrived == p.expected) {
                    done = std::move(p.pixels);
                    pending_[0].erase(it);
                }
            }
            if (!done.empty()) complete(0, column, row, done);
        }
}

// Completion cascades: a parent's last quarter arriving in addHalf completes the parent in turn.
void CogWriter::complete(int level, std::int64_t column, std::int64_t row, Pixels& pixels, const QByteArray& file) {
    padBeyondEdges(level, column, row, pixels);
    if (!file.isEmpty())
        store(level, column, row, file);
    else
        store(level, column, row,
              image_.photo ? encodeJpeg(pixels.data(), image_.quality) : encodeDeflate(pixels.data()));
    if (static_cast<std::size_t>(level) + 1 >= levels_.size()) return;
    std::vector<std::uint8_t> half(static_cast<std::size_t>(kHalf) * kHalf * 3);
    halve(pixels.data(), half.data());
    addHalf(level + 1, column, row, half.data());
}

void CogWriter::padBeyondEdges(int level, std::int64_t column, std::int64_t row, Pixels& pixels) const {
    const PyramidLevel& size = levels_[static_cast<std::size_t>(level)];
    // For an image 300 wide, column 1 holds 44 image columns, and pixels 44 to 255 repeat column
    // 43.
    const int width = static_cast<int>(std::min<std::int64_t>(kSide, size.width - column * kSide));
    const int height = static_cast<int>(std::min<std::int64_t>(kSide, size.height - row * kSide));
    for (int y = 0; y < height && width < kSide; ++y) {
        std::uint8_t* line = pixels.data() + static_cast<std::size_t>(y) * kRow;
        for (int x = width; x < kSide; ++x)
            std::memcpy(line + x * 3, line + (width - 1) * 3, 3);
    }
    // Rows below the image repeat its last row, already widened, so the corner repeats the corner
    // pixel.
    for (int y = height; y < kSide; ++y)
        std::memcpy(pixels.data() + static_cast<std::size_t>(y) * kRow,
                    pixels.data() + static_cast<std::size_t>(height - 1) * kRow, kRow);
}

void CogWriter::addHalf(int level, std::int64_t column, std::int64_t row, const std::uint8_t* half) {
    const std::int64_t parentColumn = column / 2, parentRow = row / 2;
    // The child's parity picks the quarter: column 5, row 2 go to parent 2, 1, east half, north
    // half; dx is in bytes, dy in rows.
    const std::size_t dx = static_cast<std::size_t>(column % 2) * kHalf * 3;
    const std::size_t dy = static_cast<std::size_t>(row % 2) * kHalf;
    Pixels done;
    {
        std::lock_guard lock(pendingMutex_);
        auto [it, made] = pending_[level].try_emplace(parentRow * levels_[level].tilesAcross() + parentColumn);
        Pending& p = it->second;
        if (made) {
            p.pixels.assign(static_cast<std::size_t>(kRow) * kSide, 0);
            p.expected = expectedParts(level, parentColumn, parentRow);
        }
        for (int y = 0; y < kHalf; ++y)
            std::memcpy(p.pixels.data() + (dy + y) * kRow + dx, half + static_cast<std::size_t>(y) * kHalf * 3,
                        kHalf * 3);
        if (++p.arrived == p.expected) {
            done = std::move(p.pixels);
            pending_[level].erase(it);
        }
    }
    if (!done.empty()) complete(level, parentColumn, parentRow, done);
}

int CogWriter::expectedParts(int level, std::int64_t column, std::int64_t row) const {
    if (level == 0) { // the job tiles that cover the tile's part of the image
        // With left = 100, image tile 0 spans pixels 0 to 255, crossing the arrival grid at 156:
        // (255 + 100) / 256 − 100 / 256 + 1 = 2.
        const auto covering = [](std::int64_t first, std::int64_t size, std::int64_t offset) {
            const std::int64_t last = std::min(first + kSide, size) - 1;
            return static_cast<int>((last + offset) / kSide - (first + offset) / kSide + 1);
        };
        // Made non-negative, so a negative left or top still gives 0 to kSide − 1.
        const std::int64_t ox = ((image_.left % kSide) + kSide) % kSide, oy = ((image_.top % kSide) + kSide) % kSide;
        return covering(column * kSide, levels_[0].width, ox) * covering(row * kSide, levels_[0].height, oy);
    }
    const PyramidLevel& below = levels_[static_cast<std::size_t>(level) - 1];
    const auto children = [](std::int64_t first, std::int64_t count) {
        // With 5 tiles below, column 2 covers children 4 and 5, and only 4 exists.
        return (2 * first < count) + (2 * first + 1 < count);
    };
    return children(column, below.tilesAcross()) * children(row, below.tilesDown());
}

void CogWriter::store(int level, std::int64_t column, std::int64_t row, const QByteArray& bytes) {
    stores_[static_cast<std::size_t>(level)]->append(
        row * levels_[static_cast<std::size_t>(level)].tilesAcross() + column, bytes);
}

bool CogWriter::finish(std::stop_token stop, QString* why) {
    std::uint64_t dataBytes = 0;
    for (const auto& store : stores_) {
        if (!store->error.isEmpty()) {
            if (why) *why = store->error;
            return false;
        }
        // A size of 0 means the tile never arrived or was never written.
        const auto missing = std::count(store->sizes.begin(), store->sizes.end(), 0u);
        if (missing > 0) {
            if (why) *why = QStringLiteral("%1 tiles of the image did not come").arg(missing);
            return false;
        }
        dataBytes += store->end;
    }
    const QByteArray temporary = temporaryNameFor(path_);
    const QString temporaryPath = QFile::decodeName(temporary);
    const auto read = [this](int level, std::int64_t index, QByteArray& bytes) {
        return stores_[static_cast<std::size_t>(level)]->read(index, bytes);
    };
    bool written = writeGeoTiff(temporaryPath, image_, dataBytes, read, stop, why);
    if (written) {
        // The written file reaches the disk before the rename, so the target's name never points
        // at unwritten data.
        const int fd = ::open(temporary.constData(), O_RDONLY | O_CLOEXEC);
        written = fd >= 0 && ::fsync(fd) == 0;
        if (fd >= 0) ::close(fd);
        if (!written && why) *why = systemError();
    }
    if (written && ::rename(temporary.constData(), QFile::encodeName(path_).constData()) != 0) {
        if (why) *why = systemError();
        written = false;
    }
    // Syncing the folder makes the rename durable; on failure the temporary file is removed and
    // the target left as it was.
    if (written) syncFolderOf(path_);
    if (!written) ::unlink(temporary.constData());
    return written;
}

} // namespace zelvano
