/*
 * Turns PNG files into worlds and worlds into RGBA PNG files, with RawImage grids as the step
 * between. Reading checks the size in the header before decodePng gathers pixels, then fillWorld
 * converts each grid into its places in the world. Writing goes the other way: the samples are
 * copied into rows, encodePng passes them through libpng to the OutputFile, and a commit ends it.
 * A libpng error during encoding jumps back into encodePng, which reports it by returning false,
 * while the entry points throw HostError.
 */
#include "TamrelHost/PngIO.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "PngByteSource.h"
#include "PngCallbackGuard.h"
#include "PngDecoding.h"
#include "PngRawImage.h"
#include "TamrelHost/AllocationFailure.h"
#include "TamrelHost/FrameLimit.h"
#include "TamrelHost/HostError.h"
// The writing side's destination.
#include "OutputDestination.h"
#include "OutputFile.h"

namespace TamrelHost {

namespace {

// A plain buffer, so a jump out of libpng has no destructor to skip here.
struct PngErrorText {
    char text[256] = {0};
};

// libpng requires that its error handler does not return, so this one jumps to the setjmp in
// encodePng. The message is copied first, cut to 255 characters if longer.
void onPngError(png_structp png, png_const_charp message)
{
    auto* error = static_cast<PngErrorText*>(png_get_error_ptr(png));
    if (error)
        std::snprintf(error->text, sizeof(error->text), "%s", message ? message : "libpng error");
    png_longjmp(png, 1);
}

void onPngWarning(png_structp, png_const_charp) {}

// libpng's bytes into the output; a failed write ends the encoding, as does
// running out of memory to hold the bytes.
void writeToOutput(png_structp png, png_bytep data, png_size_t length)
{
    OutputFile* output = static_cast<OutputFile*>(png_get_io_ptr(png));
    bool written = false;
    guardedInLibpng(png, "out of memory for its encoded bytes", [&] { written = output->write(data, length); });
    // Raised outside the guarded call, because png_error leaves through the jump in onPngError and
    // does not come back.
    if (!written)
        png_error(png, "write failed");
}

// Given to libpng because a null flush function would make it install its own, which treats the
// output pointer as a FILE*.
void flushNothing(png_structp) {}

bool encodePng(OutputFile* output, RawImage* image, PngErrorText* error)
{
    // Made before the jump point: a failed write jumps back past
    // png_write_image, which must not skip a destructor.
    std::vector<png_bytep> rows;
    // These pointers lead into the image's own rows, which must not be resized until the encoding
    // is over.
    for (std::vector<png_byte>& row : image->rows)
        rows.push_back(row.data());
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, error, onPngError, onPngWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // Errors from here on land in this branch. Both png and info were set before the setjmp and do
    // not change after it, so they still hold their values when the jump arrives.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, output, writeToOutput, flushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image->width), static_cast<png_uint_32>(image->height),
                 image->bits, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // PNG stores the high byte first, while the rows hold host order: 0x1234 lies in memory as 34
    // 12 and must go out as 12 34.
    if (image->bits == 16)
        png_set_swap(png);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// For 16-bit grids: a pixel takes 8 bytes, so channel 2 of pixel 3 starts at byte (3 * 4 + 2) * 2
// = 28. The bytes are copied because the row is a byte buffer, not an array of uint16_t.
uint16_t sample16(const RawImage& image, int x, int y, int channel)
{
    uint16_t value;
    std::memcpy(&value, image.rows[y].data() + (x * 4 + channel) * 2, 2);
    return value;
}

void putSample16(RawImage& image, int x, int y, int channel, uint16_t value)
{
    std::memcpy(image.rows[y].data() + (x * 4 + channel) * 2, &value, 2);
}

// One RGBA sample of the file into the world's channel type.
template <typename T> T convertSample(unsigned value, int fileBits);

// Adding half the divisor rounds to the nearest value: 32768 gives 8388607 / 65535 = 128, and
// 65535 gives 255.
template <> A_u_char convertSample<A_u_char>(unsigned value, int fileBits)
{
    return fileBits == 8 ? static_cast<A_u_char>(value) : static_cast<A_u_char>((value * 255u + 32767u) / 65535u);
}

template <> A_u_short convertSample<A_u_short>(unsigned value, int fileBits)
{
    // Rounded like the 8-bit case. With PF_MAX_CHAN16 at 32768 the largest sum is 65535 * 32768 +
    // 32767 = 2147483647, which still fits 32 unsigned bits.
    const unsigned full = fileBits == 8 ? 255u : 65535u;
    return static_cast<A_u_short>((value * unsigned(PF_MAX_CHAN16) + full / 2) / full);
}

template <> PF_FpShort convertSample<PF_FpShort>(unsigned value, int fileBits)
{
    return static_cast<PF_FpShort>(value / (fileBits == 8 ? 255.0 : 65535.0));
}

// The grid's pixels into their places in the world. False, leaving the
// world as it may be, when the grid's rows are not the grid's size or it
// falls outside the world: a decoding fault fails the picture rather than
// reading past its rows.
template <typename Pixel, typename Channel> bool fillWorld(const RawImage& image, World& world)
{
    const size_t rowBytes = static_cast<size_t>(image.width) * 4 * (image.bits == 16 ? 2 : 1);
    if (image.width < 0 || image.height < 0 || image.rows.size() != static_cast<size_t>(image.height))
        return false;
    for (const std::vector<png_byte>& row : image.rows)
        if (row.size() != rowBytes)
            return false;
    // Whether the last pixel of a row or column lies inside the world. With first 4, step 8 and
    // count 2 it is at 12, so a size of 13 fits and 12 does not. An empty pass fits anywhere, and
    // long long keeps the product from overflowing.
    const auto fits = [](int first, int step, int count, int size) {
        return count == 0 || (first >= 0 && step > 0 && first + static_cast<long long>(count - 1) * step < size);
    };
    if (!fits(image.firstX, image.stepX, image.width, world.width())
        || !fits(image.firstY, image.stepY, image.height, world.height()))
        return false;
    for (int y = 0; y < image.height; ++y) {
        Pixel* out = reinterpret_cast<Pixel*>(world.row(image.firstY + y * image.stepY));
        for (int x = 0; x < image.width; ++x) {
            unsigned rgba[4];
            for (int c = 0; c < 4; ++c)
                rgba[c] = image.bits == 8 ? image.rows[y][static_cast<size_t>(x) * 4 + c] : sample16(image, x, y, c);
            // Only this grid's pixels are touched, the other passes filling the gaps: with firstX
            // 4 and stepX 8, grid pixel 1 goes to column 12.
            Pixel& pixel = out[image.firstX + x * image.stepX];
            pixel.red = convertSample<Channel>(rgba[0], image.bits);
            pixel.green = convertSample<Channel>(rgba[1], image.bits);
            pixel.blue = convertSample<Channel>(rgba[2], image.bits);
            pixel.alpha = convertSample<Channel>(rgba[3], image.bits);
        }
    }
    return true;
}

// The side of the largest frame: `largestFrame` when given, else the
// driver's, asked only then.
int frameSide(int largestFrame)
{
    return largestFrame > 0 ? largestFrame : largestFrameSide();
}

// Throws when the picture holds more pixels than the largest frame: a file
// wider or taller than a frame is read for a preview, which reduces it, but
// costs no more memory than the largest frame would.
void checkPictureArea(const std::string& path, png_uint_32 width, png_uint_32 height, int largestFrame)
{
    // The area counts, not the sides: with a side of 30000, a 60000x10000 picture passes, as 600
    // million pixels are below 900 million.
    const long long side = frameSide(largestFrame);
    if (static_cast<long long>(width) * height > side * side)
        throw HostError(path + " (" + std::to_string(width) + "x" + std::to_string(height) + ") holds more than the "
                        + std::to_string(side * side) + " pixels of the largest frame (" + std::to_string(side) + "x"
                        + std::to_string(side) + ")");
}

// unique_ptr calls this only for a non-null file, so a failed open does not reach fclose.
struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};

FILE* openStandardInput()
{
    // The copy takes the lowest free descriptor above standard error, so closing the FILE leaves
    // standard input itself open.
    const int own = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    FILE* file = own >= 0 ? ::fdopen(own, "rb") : nullptr;
    if (own >= 0 && !file) {
        // Closing may change errno, which readPng puts into its message.
        const int error = errno;
        ::close(own);
        errno = error;
    }
    return file;
}

// Clamps first, then rounds to nearest: 0.5 becomes 32768, and anything above 1 becomes 65535.
uint16_t to16BitFile(double value01)
{
    value01 = std::min(1.0, std::max(0.0, value01));
    return static_cast<uint16_t>(std::lround(value01 * 65535.0));
}

} // namespace

World readPng(const std::string& path, Depth depth, int paddingBytes, int largestSide, int largestFrame)
{
    // Zero or less means no limit was given, so the largest frame's side applies.
    if (largestSide <= 0)
        largestSide = frameSide(largestFrame);
    // "-" is standard input, read through a descriptor of its own.
    const bool standardInput = path == "-";
    const std::string shown = standardInput ? "standard input" : printablePath(path);
    // Closed on every way out, a throw from inside the decoding too.
    std::unique_ptr<FILE, FileCloser> file(standardInput ? openStandardInput() : std::fopen(path.c_str(), "rb"));
    if (!file)
        throw HostError("cannot open " + shown + ": " + std::strerror(errno));
    struct stat status {};
    // Opening a folder for reading succeeds on Linux and only the reads fail, so it is caught here
    // with a clearer reason.
    if (::fstat(::fileno(file.get()), &status) == 0 && S_ISDIR(status.st_mode))
        throw HostError("cannot read " + shown + ": it is a folder");
    // The signature, then the first chunk, which must be the header: its
    // length, "IHDR", the width and the height, big-endian. These bytes go
    // on to the decoder, which reads on from here: a pipe cannot rewind.
    unsigned char start[24] = {0};
    const size_t got = std::fread(start, 1, sizeof(start), file.get());
    const bool isPng = got >= 8 && png_sig_cmp(start, 0, 8) == 0;
    if (!isPng)
        throw HostError(shown + " is not a PNG file");
    // The type sits at byte 12, after the 8 signature bytes and the 4 of the length. A shorter
    // file, or one with another first chunk, skips the size checks and is left to the decoder.
    if (got == sizeof(start) && std::memcmp(start + 12, "IHDR", 4) == 0) {
        const png_uint_32 width = png_get_uint_32(start + 16);
        const png_uint_32 height = png_get_uint_32(start + 20);
        if (width > static_cast<png_uint_32>(largestSide) || height > static_cast<png_uint_32>(largestSide))
            checkFrameSize(shown, width, height, largestSide);
        checkPictureArea(shown, width, height, largestFrame);
    }
    DecodedPng image;
    std::string why;
    bool ok;
    {
        PngByteSource source(file.get(), start, got);
        ok = decodePng(source, image, why);
    }
    file.reset();
    if (!ok)
        throw HostError("cannot read " + shown + ": " + why);

    // Allocated only once the whole picture has decoded, so a broken file fails without costing a
    // world.
    World world = allocatingAs("the picture of " + shown,
                               [&] { return World(image.width, image.height, depth, paddingBytes); });
    for (const RawImage& grid : image.grids) {
        bool filled = false;
        switch (depth) {
        case Depth::Eight: filled = fillWorld<PF_Pixel8, A_u_char>(grid, world); break;
        case Depth::Sixteen: filled = fillWorld<PF_Pixel16, A_u_short>(grid, world); break;
        case Depth::Float: filled = fillWorld<PF_PixelFloat, PF_FpShort>(grid, world); break;
        }
        // Also reached for a depth outside the three cases, since filled then stays false.
        if (!filled)
            throw HostError("cannot read " + shown + ": its decoded rows do not match the picture's size");
    }
    return world;
}

PngOutput::PngOutput(const std::string& path) : mPath(path), mFile(std::make_unique<OutputFile>(path)) {}

// Defined here because unique_ptr needs the complete OutputFile to delete it.
PngOutput::~PngOutput() = default;

bool PngOutput::leadsTo(int descriptor) const
{
    return mFile->leadsTo(descriptor);
}

bool PngOutput::begun() const
{
    return mFile->begun();
}

void checkPngWritable(const std::string& path)
{
    // Opens the destination and drops it without writing or committing. The braces matter: with
    // parentheses this would declare a variable named path.
    PngOutput{path};
}

void writePng(const std::string& path, const World& world)
{
    PngOutput(path).write(world);
}

void PngOutput::write(const World& world)
{
    const std::string& path = mPath;
    if (world.empty())
        throw HostError(cannotWriteMessage(path, "the picture is empty"));
    RawImage image;
    image.width = world.width();
    image.height = world.height();
    // A float world is stored in 16 bits too, since PNG has no floating-point samples.
    image.bits = world.depth() == Depth::Eight ? 8 : 16;
    const size_t rowBytes = static_cast<size_t>(image.width) * 4 * (image.bits / 8);
    try {
        // Every row gets its full size up front, because the loops below and libpng both rely on
        // it.
        image.rows.assign(static_cast<size_t>(image.height), std::vector<png_byte>(rowBytes));
    } catch (const std::bad_alloc&) {
        // The message describes the file's rows, so a float world is reported at sixteen bits.
        const Depth fileDepth = image.bits == 8 ? Depth::Eight : Depth::Sixteen;
        throw AllocationFailure("the rows of " + printablePath(path),
                                describeWorldSize(image.width, image.height, fileDepth,
                                                  rowBytes * static_cast<size_t>(image.height)));
    }

    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            switch (world.depth()) {
            case Depth::Eight: {
                const PF_Pixel8& p = *world.pixel8(x, y);
                png_bytep out = image.rows[y].data() + static_cast<size_t>(x) * 4;
                out[0] = p.red; out[1] = p.green; out[2] = p.blue; out[3] = p.alpha;
                break;
            }
            case Depth::Sixteen: {
                const PF_Pixel16& p = *world.pixel16(x, y);
                const A_u_short channels[4] = {p.red, p.green, p.blue, p.alpha};
                // Scales from the world's range to the file's: half of PF_MAX_CHAN16 becomes 0.5
                // and then 32768.
                for (int c = 0; c < 4; ++c)
                    putSample16(image, x, y, c, to16BitFile(channels[c] / double(PF_MAX_CHAN16)));
                break;
            }
            case Depth::Float: {
                const PF_PixelFloat& p = *world.pixelFloat(x, y);
                const float channels[4] = {p.red, p.green, p.blue, p.alpha};
                // NaN is written as 0, and infinities are clamped to the ends of the range.
                for (int c = 0; c < 4; ++c)
                    putSample16(image, x, y, c, to16BitFile(std::isnan(channels[c]) ? 0.0 : channels[c]));
                break;
            }
            }
        }
    }

    // Kept outside encodePng so that the text outlasts its jump and clean-up and can go into the
    // failure.
    PngErrorText error;
    if (!encodePng(mFile.get(), &image, &error))
        mFile->fail(error.text);
    mFile->commit();
}

} // namespace TamrelHost
