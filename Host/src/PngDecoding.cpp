#include "PngDecoding.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>

#include "PngCallbackGuard.h"
#include "PngChunkUse.h"
#include "TamrelHost/World.h"

namespace TamrelHost {

namespace {

// What libpng's progressive reader hands its callbacks: the picture as far
// as it has come. That reader delivers each row once its data is there, at
// its pass's width, so what it delivered tells where a file ended; the
// sequential one wants every whole row of an interlaced picture from the
// first pass on, and says only "Read Error" at a short read.
struct Decoding {
    DecodedPng* image = nullptr;
    size_t pixelBytes = 0;
    bool headerRead = false;
    bool ended = false;
    char error[256] = {0};
    char warning[256] = {0};   // the first warning once the image data began
};

// Where the file's bytes pass on their way to libpng.
struct Buffer {
    unsigned char* bytes;
    size_t size;
};

Decoding* decodingOf(png_structp png) { return static_cast<Decoding*>(png_get_progressive_ptr(png)); }

Decoding* decodingOfErrors(png_structp png) { return static_cast<Decoding*>(png_get_error_ptr(png)); }

void onError(png_structp png, png_const_charp message)
{
    Decoding* decoding = decodingOfErrors(png);
    std::snprintf(decoding->error, sizeof(decoding->error), "%s", message ? message : "libpng error");
    png_longjmp(png, 1);
}

// Before the image data, libpng warns of ancillary chunks it ignores, as
// the host does. From there on a warning is about the pixels (a wrong
// checksum, data missing or left over), and the picture is refused.
void onWarning(png_structp png, png_const_charp message)
{
    Decoding* decoding = decodingOfErrors(png);
    if (!decoding->headerRead || decoding->warning[0])
        return;
    // A chunk's own messages come with its name twice ("IDAT: IDAT: ...").
    const char* text = message ? message : "libpng warning";
    if (std::strlen(text) >= 12 && std::memcmp(text, text + 6, 6) == 0 && std::memcmp(text + 4, ": ", 2) == 0)
        text += 6;
    std::snprintf(decoding->warning, sizeof(decoding->warning), "%s", text);
}

// The grid of interlace pass `pass` (or of the whole picture), no rows yet.
RawImage emptyGrid(png_uint_32 width, png_uint_32 height, int bits, bool interlaced, int pass)
{
    RawImage grid;
    grid.bits = bits;
    grid.width = static_cast<int>(interlaced ? PNG_PASS_COLS(width, pass) : width);
    grid.height = static_cast<int>(interlaced ? PNG_PASS_ROWS(height, pass) : height);
    if (interlaced) {
        grid.firstX = PNG_PASS_START_COL(pass);
        grid.firstY = PNG_PASS_START_ROW(pass);
        grid.stepX = PNG_PASS_COL_OFFSET(pass);
        grid.stepY = PNG_PASS_ROW_OFFSET(pass);
    }
    // A pass with no pixels (no columns, or no rows) gets no rows at all.
    if (grid.width == 0 || grid.height == 0)
        grid.width = grid.height = 0;
    return grid;
}

// The header read: RGBA at 8 or 16 bits whatever the file holds, and the
// interlace passes left to the caller so that rows come at a pass's width.
void onHeader(png_structp png, png_infop info)
{
    Decoding* decoding = decodingOf(png);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const int bitDepth = png_get_bit_depth(png, info);
    const int colourType = png_get_color_type(png, info);
    if (width > static_cast<png_uint_32>(INT32_MAX) || height > static_cast<png_uint_32>(INT32_MAX)) {
        char text[64];
        std::snprintf(text, sizeof(text), "image %ux%u is too large", width, height);
        png_error(png, text);
    }
    if (colourType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (colourType == PNG_COLOR_TYPE_GRAY && bitDepth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    if (!(colourType & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_add_alpha(png, bitDepth == 16 ? 0xffff : 0xff, PNG_FILLER_AFTER);
    if (bitDepth == 16)
        png_set_swap(png);
    png_read_update_info(png, info);

    const int bits = png_get_bit_depth(png, info) == 16 ? 16 : 8;
    decoding->pixelBytes = 4 * static_cast<size_t>(bits / 8);
    if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * decoding->pixelBytes)
        png_error(png, "unexpected row layout");
    const bool interlaced = png_get_interlace_type(png, info) == PNG_INTERLACE_ADAM7;
    DecodedPng& image = *decoding->image;
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    guardedInLibpng(png, "out of memory", [&] {
        for (int pass = 0; pass < (interlaced ? PNG_INTERLACE_ADAM7_PASSES : 1); ++pass)
            image.grids.push_back(emptyGrid(width, height, bits, interlaced, pass));
    });
    decoding->headerRead = true;
}

// "out of memory for its rows (16384x16384, 16-bit RGBA, 2.0 GiB), with
// 9000 read": what the rows of the whole picture take, and how far they came.
void outOfMemoryText(const Decoding& decoding, char* text, size_t size)
{
    const DecodedPng& image = *decoding.image;
    size_t read = 0;
    for (const RawImage& grid : image.grids)
        read += grid.rows.size();
    const unsigned long long bytes =
        static_cast<unsigned long long>(image.width) * static_cast<unsigned long long>(image.height) * decoding.pixelBytes;
    const Depth depth = decoding.pixelBytes == 8 ? Depth::Sixteen : Depth::Eight;
    try {
        const std::string sizeText = describeWorldSize(image.width, image.height, depth, bytes);
        std::snprintf(text, size, "out of memory for its rows (%s), with %zu read", sizeText.c_str(), read);
    } catch (const std::bad_alloc&) {
        // Called from libpng: nothing may be thrown through it.
        std::snprintf(text, size, "out of memory for its rows, with %zu read", read);
    }
}

// One row of the picture, or of a pass (libpng skips the passes a small
// picture has no pixels in); only its first grid-width pixels are the pass's.
void onRow(png_structp png, png_bytep row, png_uint_32 rowNumber, int pass)
{
    Decoding* decoding = decodingOf(png);
    std::vector<RawImage>& grids = decoding->image->grids;
    const size_t index = static_cast<size_t>(pass);
    if (!row || index >= grids.size() || rowNumber != grids[index].rows.size()
        || rowNumber >= static_cast<png_uint_32>(grids[index].height))
        png_error(png, "rows out of order");
    RawImage& grid = grids[index];
    const size_t bytes = static_cast<size_t>(grid.width) * decoding->pixelBytes;
    bool outOfMemory = false;
    try {
        grid.rows.emplace_back(row, row + bytes);
    } catch (const std::bad_alloc&) {
        outOfMemory = true;
    }
    if (outOfMemory) {
        // Built before png_error, whose jump skips destructors.
        char text[sizeof(Decoding::error)];
        outOfMemoryText(*decoding, text, sizeof(text));
        png_error(png, text);
    }
}

void onEnd(png_structp png, png_infop) { decodingOf(png)->ended = true; }

// How far the rows had come when the file ended.
std::string whereItEnded(const Decoding& decoding)
{
    if (!decoding.headerRead)
        return "before its pixels";
    const std::vector<RawImage>& grids = decoding.image->grids;
    for (size_t pass = 0; pass < grids.size(); ++pass) {
        const RawImage& grid = grids[pass];
        if (grid.rows.size() == static_cast<size_t>(grid.height))
            continue;
        const std::string rows = std::to_string(grid.rows.size()) + " of ";
        if (grids.size() == 1)
            return "with " + rows + "its " + std::to_string(grid.height) + " rows read";
        return "in interlace pass " + std::to_string(pass + 1) + " of 7, with " + rows + "that pass's "
               + std::to_string(grid.height) + " rows read";
    }
    return "after its last row";
}

// Hands the next `count` bytes of the source to libpng, as few pieces as
// the buffer allows. False when the stream ends first or the picture needs
// no more: its end chunk read, or its image data found wrong.
bool handOver(png_structp png, png_infop info, PngByteSource* source, Buffer* buffer, unsigned long long count)
{
    Decoding* decoding = decodingOf(png);
    while (count > 0) {
        const size_t want = static_cast<size_t>(std::min<unsigned long long>(count, buffer->size));
        const size_t got = source->read(buffer->bytes, want);
        if (got > 0)
            png_process_data(png, info, buffer->bytes, got);
        if (got < want || decoding->warning[0])
            return false;
        count -= got;
    }
    return !decoding->ended;
}

// Reads past `count` bytes; false when the stream ends first.
bool skip(PngByteSource* source, Buffer* buffer, unsigned long long count)
{
    while (count > 0) {
        const size_t want = static_cast<size_t>(std::min<unsigned long long>(count, buffer->size));
        if (source->read(buffer->bytes, want) < want)
            return false;
        count -= want;
    }
    return true;
}

// Walks the file chunk by chunk, handing libpng the ones the picture needs,
// until the picture ends, the stream does or the image data is found wrong.
void walkChunks(png_structp png, png_infop info, PngByteSource* source, Buffer* buffer)
{
    if (!handOver(png, info, source, buffer, 8))   // the signature, which libpng checks
        return;
    bool headerSeen = false, imageDataSeen = false, imageDataEnded = false;
    for (;;) {
        unsigned char header[8];
        if (source->read(header, sizeof(header)) < sizeof(header))
            return;
        const png_uint_32 length = png_get_uint_32(header);
        const unsigned char* type = header + 4;
        if (length > PNG_UINT_31_MAX)
            png_error(png, "a chunk's length is out of range");
        const ChunkUse use = chunkUse(type);
        if (use == ChunkUse::Invalid)
            png_error(png, "invalid chunk type");
        // The header the caller checked the picture's size in must be the
        // one libpng reads: nothing is skipped before it.
        if (!headerSeen && std::memcmp(type, "IHDR", 4) != 0) {
            char text[64];
            std::snprintf(text, sizeof(text), "its first chunk is %.4s, not the header (IHDR)",
                          reinterpret_cast<const char*>(type));
            png_error(png, text);
        }
        headerSeen = true;
        // The image data is one run of chunks; libpng no longer sees the
        // chunks skipped in between, so the run is checked here.
        const bool imageData = std::memcmp(type, "IDAT", 4) == 0;
        if (imageData && imageDataEnded)
            png_error(png, "Too many IDATs found");
        imageDataEnded = imageDataSeen && !imageData;
        imageDataSeen = imageDataSeen || imageData;
        if (use == ChunkUse::Skip) {
            if (!skip(source, buffer, length + 4ull))
                return;
            continue;
        }
        // libpng takes a chunk other than image data whole, so a long one
        // would be gathered piece by piece; those the host uses are short.
        if (!imageData && length > kLargestSmallChunk) {
            char text[160];
            std::snprintf(text, sizeof(text), "its %.4s chunk holds %u bytes, over the %u bytes read for such a chunk",
                          reinterpret_cast<const char*>(type), length, kLargestSmallChunk);
            png_error(png, text);
        }
        png_process_data(png, info, header, sizeof(header));
        if (!handOver(png, info, source, buffer, length + 4ull))
            return;
    }
}

// Runs libpng over the source. libpng reports errors by longjmp: nothing
// with a destructor lives in this frame or in those it calls.
bool feed(PngByteSource* source, Decoding* decoding, Buffer* buffer)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, decoding, onError, onWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_progressive_read_fn(png, decoding, onHeader, onRow, onEnd);
    walkChunks(png, info, source, buffer);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

bool complete(const DecodedPng& image)
{
    for (const RawImage& grid : image.grids)
        if (grid.rows.size() != static_cast<size_t>(grid.height))
            return false;
    return !image.grids.empty();
}

} // namespace

bool decodePng(PngByteSource& source, DecodedPng& image, std::string& why)
{
    Decoding decoding;
    decoding.image = &image;
    std::vector<unsigned char> bytes(kLargestSmallChunk + 4);
    Buffer buffer{bytes.data(), bytes.size()};
    if (!feed(&source, &decoding, &buffer)) {
        why = decoding.error[0] ? decoding.error : "libpng failed";
        return false;
    }
    if (source.failed()) {
        why = std::strerror(errno);
        return false;
    }
    // Image data found wrong says so, with how far the rows had come; data
    // that simply stops short is a file that ends early.
    const bool whole = decoding.headerRead && complete(image);
    if (decoding.warning[0] && !whole) {
        why = std::string(decoding.warning) + ", " + whereItEnded(decoding);
        return false;
    }
    if (decoding.warning[0]) {
        why = decoding.warning;
        return false;
    }
    if (!whole || !decoding.ended) {
        why = "the file ends early, after " + std::to_string(source.bytesRead()) + " bytes, " + whereItEnded(decoding);
        return false;
    }
    return true;
}

} // namespace TamrelHost
