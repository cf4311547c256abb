#include "PngDecoding.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>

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
};

Decoding* decodingOf(png_structp png) { return static_cast<Decoding*>(png_get_progressive_ptr(png)); }

void onError(png_structp png, png_const_charp message)
{
    auto* error = static_cast<char*>(png_get_error_ptr(png));
    std::snprintf(error, sizeof(Decoding::error), "%s", message ? message : "libpng error");
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

// Runs `step`; running out of memory becomes a libpng error, raised here,
// outside the handler, as no exception may cross libpng.
template <typename Step> void guarded(png_structp png, const Step& step)
{
    bool outOfMemory = false;
    try {
        step();
    } catch (const std::bad_alloc&) {
        outOfMemory = true;
    }
    if (outOfMemory)
        png_error(png, "out of memory");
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
    guarded(png, [&] {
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

// Feeds the file to libpng until the picture ends or the file does. libpng
// reports errors by longjmp: nothing with a destructor lives in this frame.
bool feed(FILE* file, Decoding* decoding, std::vector<png_byte>* buffer, unsigned long long* bytesRead)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, decoding->error, onError, onWarning);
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
    while (!decoding->ended) {
        const size_t got = std::fread(buffer->data(), 1, buffer->size(), file);
        if (got == 0)
            break;
        *bytesRead += got;
        png_process_data(png, info, buffer->data(), got);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

} // namespace

bool decodePng(FILE* file, DecodedPng& image, std::string& why)
{
    Decoding decoding;
    decoding.image = &image;
    std::vector<png_byte> buffer(64 * 1024);
    unsigned long long bytesRead = 0;
    if (!feed(file, &decoding, &buffer, &bytesRead)) {
        why = decoding.error[0] ? decoding.error : "libpng failed";
        return false;
    }
    if (std::ferror(file)) {
        why = std::strerror(errno);
        return false;
    }
    if (!decoding.ended) {
        why = "the file ends early, after " + std::to_string(bytesRead) + " bytes, " + whereItEnded(decoding);
        return false;
    }
    return true;
}

} // namespace TamrelHost
