/*
 * Builds a fixed set of small PNG files in memory together with the pixels they must read as. On
 * the first call goodPngPictures walks the recipe table; for each recipe, make draws seeded random
 * samples and uses each one twice, packed into the file's rows and converted to a host pixel. The
 * expected pixels therefore never pass through libpng. encode turns the rows into a file, and
 * withPrivateChunk may splice one more chunk into it.
 */
#include "GoodPngPicture.h"

#include <png.h>

#include <stdexcept>

#include "SeededRandom.h"

namespace HostTest {

namespace {

struct Recipe {
    const char* name;
    int width, height, bits, colourType;
    bool interlaced;
    size_t idatSize;   // 0: libpng's default, one chunk for pictures this small
    bool textBefore, textAfter, privateChunk, gamma;
};

const Recipe recipes[] = {
    {"Rgba8", 13, 7, 8, PNG_COLOR_TYPE_RGB_ALPHA, false, 40, true, false, true, false},
    {"Rgba8Adam7", 13, 7, 8, PNG_COLOR_TYPE_RGB_ALPHA, true, 0, false, true, false, false},
    {"Rgb8", 13, 7, 8, PNG_COLOR_TYPE_RGB, false, 0, false, false, false, true},
    {"Grey8Adam7", 13, 7, 8, PNG_COLOR_TYPE_GRAY, true, 32, true, true, false, false},
    {"GreyAlpha8", 13, 7, 8, PNG_COLOR_TYPE_GRAY_ALPHA, false, 0, false, false, true, false},
    {"Palette8", 13, 7, 8, PNG_COLOR_TYPE_PALETTE, false, 0, true, false, true, false},
    {"Palette8Adam7", 13, 7, 8, PNG_COLOR_TYPE_PALETTE, true, 24, false, true, false, false},
    {"Palette4", 13, 7, 4, PNG_COLOR_TYPE_PALETTE, false, 0, false, false, false, true},
    {"Rgba16Adam7", 13, 7, 16, PNG_COLOR_TYPE_RGB_ALPHA, true, 64, false, false, true, false},
    {"Rgb16", 13, 7, 16, PNG_COLOR_TYPE_RGB, false, 0, false, true, false, false},
    {"Grey16", 13, 7, 16, PNG_COLOR_TYPE_GRAY, false, 0, false, false, false, true},
    {"GreyAlpha16Adam7", 13, 7, 16, PNG_COLOR_TYPE_GRAY_ALPHA, true, 0, true, false, false, false},
    // Too small for some interlace passes.
    {"Grey8Adam7Tiny", 3, 2, 8, PNG_COLOR_TYPE_GRAY, true, 0, false, false, false, false},
};

const int paletteSize = 16;
// Fewer than the palette's 16 entries: PNG takes entries without a tRNS value, here 10 to 15, as
// opaque.
const int transparentEntries = 10;

// Neither black nor alike; transparency never 0, so that rows that never
// arrived (left black and clear) cannot pass for palette colours.
png_color paletteEntry(int i)
{
    // For i from 0 to 15 red climbs from 20 to 230 and green falls from 230 to 95, so no two
    // entries match. Blue wraps: entry 15 gives 615 % 200 + 30 = 45.
    return {png_byte(20 + 14 * i), png_byte(230 - 9 * i), png_byte((60 + 37 * i) % 200 + 30)};
}
// Entry 9 gives 245; from i = 10 the sum would pass 255 and wrap, so callers stay below
// transparentEntries.
png_byte entryAlpha(int i) { return png_byte(20 + 25 * i); }

int channelsOf(int colourType)
{
    switch (colourType) {
    case PNG_COLOR_TYPE_GRAY: return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_PALETTE: return 1;
    default: return 4;
    }
}

A_u_short hostValue(unsigned value, int bits)
{
    const unsigned full = bits == 16 ? 65535u : 255u;
    // Adding half the divisor rounds to nearest: with PF_MAX_CHAN16 at 32768, an 8-bit 128 becomes
    // (4194304 + 127) / 255 = 16448. The largest 16-bit case, 65535 * 32768 + 32767 = 2147483647,
    // still fits in 32 unsigned bits.
    return static_cast<A_u_short>((value * unsigned(PF_MAX_CHAN16) + full / 2) / full);
}

PF_Pixel16 hostPixel(unsigned r, unsigned g, unsigned b, unsigned a, int bits)
{
    PF_Pixel16 pixel;
    pixel.red = hostValue(r, bits);
    pixel.green = hostValue(g, bits);
    pixel.blue = hostValue(b, bits);
    pixel.alpha = hostValue(a, bits);
    return pixel;
}

void appendTo(png_structp png, png_bytep data, png_size_t size)
{
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + size);
}
// Memory needs no flushing, but a null flush function would make libpng fall back on its own,
// which takes the io pointer for a FILE.
void flushNothing(png_structp) {}

// The file of `recipe` holding `rows` (file order, packed as the file packs them).
Bytes encode(const Recipe& recipe, std::vector<Bytes>& rows)
{
    Bytes file;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_infop endInfo = png_create_info_struct(png);
    // libpng reports an error by jumping back here. endInfo goes first because freeing it needs
    // the write struct, which the second call destroys.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_info_struct(png, &endInfo);
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error(std::string("libpng could not write ") + recipe.name);
    }
    png_set_write_fn(png, &file, appendTo, flushNothing);
    // The buffer size caps the data of each IDAT chunk, so a small one splits the image data over
    // several chunks.
    if (recipe.idatSize)
        png_set_compression_buffer_size(png, recipe.idatSize);
    png_set_IHDR(png, info, recipe.width, recipe.height, recipe.bits, recipe.colourType,
                 recipe.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_color palette[paletteSize];
    png_byte alphas[transparentEntries];
    if (recipe.colourType == PNG_COLOR_TYPE_PALETTE) {
        for (int i = 0; i < paletteSize; ++i)
            palette[i] = paletteEntry(i);
        for (int i = 0; i < transparentEntries; ++i)
            alphas[i] = entryAlpha(i);
        png_set_PLTE(png, info, palette, paletteSize);
        png_set_tRNS(png, info, alphas, transparentEntries, nullptr);
    }
    // The value is in units of 1/100000. The expected pixels ignore it, so a reader has to return
    // the samples as stored.
    if (recipe.gamma)
        png_set_gAMA_fixed(png, info, 45455);
    char key[] = "Comment";
    char before[] = "written before the image data";
    char after[] = "written after the image data";
    png_text text {};
    text.compression = PNG_TEXT_COMPRESSION_NONE;
    text.key = key;
    if (recipe.textBefore) {
        text.text = before;
        png_set_text(png, info, &text, 1);
    }
    // Text attached to endInfo is written by png_write_end, hence after the image data; text in
    // info goes out with png_write_info.
    if (recipe.textAfter) {
        text.text = after;
        png_set_text(png, endInfo, &text, 1);
    }
    png_write_info(png, info);
    std::vector<png_bytep> rowPointers;
    for (Bytes& row : rows)
        rowPointers.push_back(row.data());
    png_write_image(png, rowPointers.data());
    png_write_end(png, endInfo);
    png_destroy_info_struct(png, &endInfo);
    png_destroy_write_struct(&png, &info);
    return file;
}

// A private, ancillary chunk just before the image data.
Bytes withPrivateChunk(const Bytes& file)
{
    PngChunks parsed;
    parsed.parse(file);
    for (size_t i = 0; i < parsed.chunks.size(); ++i) {
        // The first IDAT is the place, as the chunk must precede all image data. The loop has to
        // stop there: the insertion moves that IDAT one place on, where it would match again.
        if (parsed.chunks[i].type == "IDAT") {
            const std::string note = "a private note of 29 bytes...";
            // The case of letters in a PNG chunk name carries flags: the small t marks it
            // ancillary and the small e private, so a reader that does not know it may skip it.
            parsed.chunks.insert(parsed.chunks.begin() + static_cast<long>(i),
                                 PngChunk::make("teSt", Bytes(note.begin(), note.end())));
            break;
        }
    }
    return parsed.bytes();
}

GoodPngPicture make(const Recipe& recipe, uint32_t seed)
{
    GoodPngPicture picture;
    picture.name = recipe.name;
    picture.width = recipe.width;
    picture.height = recipe.height;
    picture.bits = recipe.bits;
    picture.colourType = recipe.colourType;
    picture.interlaced = recipe.interlaced;

    SeededRandom random(seed);
    const int channels = channelsOf(recipe.colourType);
    const bool palette = recipe.colourType == PNG_COLOR_TYPE_PALETTE;
    // Palette indices stay below 16 even when they are 8 bits wide, so that none points past the
    // palette.
    const unsigned top = palette ? paletteSize : 1u << recipe.bits;
    std::vector<Bytes> rows;
    for (int y = 0; y < recipe.height; ++y) {
        // Rounded up to whole bytes: 13 indices of 4 bits are 52 bits and take 7 bytes. The row
        // starts zeroed, which the |= for 4-bit samples relies on.
        Bytes row((static_cast<size_t>(recipe.width) * channels * recipe.bits + 7) / 8);
        for (int x = 0; x < recipe.width; ++x) {
            unsigned s[4] = {0, 0, 0, 0};
            for (int c = 0; c < channels; ++c) {
                s[c] = (random.below(65536) * 65536u + random.below(65536)) % top;
                if (recipe.bits == 16) {
                    row[(x * channels + c) * 2] = static_cast<unsigned char>(s[c] >> 8);
                    row[(x * channels + c) * 2 + 1] = static_cast<unsigned char>(s[c] & 0xff);
                } else if (recipe.bits == 8) {
                    row[x * channels + c] = static_cast<unsigned char>(s[c]);
                } else {   // 4-bit palette indices, the first in the high half
                    // Indices 5 and 9 at x = 0 and 1 share the byte 0x59; the thirteenth leaves
                    // the low half of its byte zero.
                    row[x / 2] |= static_cast<unsigned char>(s[c] << (x % 2 ? 0 : 4));
                }
            }
            const int bits = recipe.bits == 16 ? 16 : 8;
            const unsigned full = recipe.bits == 16 ? 65535u : 255u;
            switch (recipe.colourType) {
            case PNG_COLOR_TYPE_GRAY: picture.pixels.push_back(hostPixel(s[0], s[0], s[0], full, bits)); break;
            case PNG_COLOR_TYPE_GRAY_ALPHA: picture.pixels.push_back(hostPixel(s[0], s[0], s[0], s[1], bits)); break;
            case PNG_COLOR_TYPE_RGB: picture.pixels.push_back(hostPixel(s[0], s[1], s[2], full, bits)); break;
            case PNG_COLOR_TYPE_RGB_ALPHA: picture.pixels.push_back(hostPixel(s[0], s[1], s[2], s[3], bits)); break;
            default: {
                const png_color entry = paletteEntry(static_cast<int>(s[0]));
                const unsigned alpha = s[0] < transparentEntries ? entryAlpha(static_cast<int>(s[0])) : 255;
                picture.pixels.push_back(hostPixel(entry.red, entry.green, entry.blue, alpha, 8));
            }
            }
        }
        rows.push_back(row);
    }
    if (palette) {
        for (int i = 0; i < paletteSize; ++i) {
            const png_color entry = paletteEntry(i);
            picture.colours.push_back(hostPixel(entry.red, entry.green, entry.blue, 255, 8));
        }
    }
    picture.file = encode(recipe, rows);
    if (recipe.privateChunk)
        picture.file = withPrivateChunk(picture.file);
    return picture;
}

} // namespace

bool GoodPngPicture::hasAlphaChannel() const { return (colourType & PNG_COLOR_MASK_ALPHA) != 0; }
bool GoodPngPicture::isGrey() const { return (colourType & PNG_COLOR_MASK_COLOR) == 0; }
bool GoodPngPicture::isPalette() const { return colourType == PNG_COLOR_TYPE_PALETTE; }
int GoodPngPicture::pixelBits() const { return channelsOf(colourType) * bits; }

const std::vector<GoodPngPicture>& goodPngPictures()
{
    static const std::vector<GoodPngPicture> pictures = [] {
        std::vector<GoodPngPicture> made;
        // Each picture's seed follows from its place in the table, so a recipe added in the middle
        // changes the content of those after it; one added at the end leaves the rest alone.
        uint32_t seed = 20261218;
        for (const Recipe& recipe : recipes)
            made.push_back(make(recipe, seed++));
        return made;
    }();
    return pictures;
}

} // namespace HostTest
