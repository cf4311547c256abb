// PNG reading and writing at 8 and 16 bits, and the host's 16-bit range.
#include <png.h>
#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <cmath>
#include <fstream>
#include <iterator>
#include <regex>
#include <thread>

#include <gtest/gtest.h>

#include "HostTestSupport.h"
#include "TamrelHost/FrameLimit.h"
#include "TamrelHost/HostError.h"
#include "TamrelHost/PngIO.h"

using namespace TamrelHost;

namespace {

// Writes a PNG of any colour type from samples in file order (big-endian
// conversion done here), without going through the host's writer.
bool writeRawPng(const std::string& path, int width, int height, int bits, int colourType,
                 const std::vector<unsigned>& samples, int interlace = PNG_INTERLACE_NONE)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    // The null handlers leave libpng its default error handling, which jumps back to the setjmp
    // below instead of returning a code.
    png_infop info = png_create_info_struct(png);
    const int channels = colourType == PNG_COLOR_TYPE_GRAY ? 1 : colourType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                         : colourType == PNG_COLOR_TYPE_RGB ? 3 : 4;
    // `bits` must be 8 or 16. Two grey-alpha pixels at 8 bits take 2 * 2 * 1 = 4 bytes; one RGB
    // pixel at 16 bits takes 1 * 3 * 2 = 6.
    const size_t rowBytes = static_cast<size_t>(width) * channels * (bits / 8);
    // The buffer starts as zeros, so missing samples are written as 0; callers must not pass more
    // than width * height * channels of them.
    std::vector<unsigned char> data(rowBytes * height);
    for (size_t i = 0; i < samples.size(); ++i) {
        if (bits == 8) {
            data[i] = static_cast<unsigned char>(samples[i]);
        } else {
            // PNG stores the high byte first: 32767 becomes 0x7f, 0xff.
            data[i * 2] = static_cast<unsigned char>(samples[i] >> 8);
            data[i * 2 + 1] = static_cast<unsigned char>(samples[i] & 0xff);
        }
    }
    std::vector<png_bytep> rows(height);
    for (int y = 0; y < height; ++y)
        rows[y] = data.data() + y * rowBytes;
    // A libpng error lands here. The vectors are built before this point, because a longjmp over
    // objects with destructors is undefined; the struct and the file still have to be released by
    // hand.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, bits, colourType, interlace, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // libpng picks the pixels of each of the seven Adam7 passes out of the full rows, so callers
    // give samples in plain row order for interlaced files too.
    if (interlace != PNG_INTERLACE_NONE)
        png_set_interlace_handling(png);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return true;
}

// Turns the outcome of a read into text that can be compared: the HostError message, or an empty
// string when the picture was read. A limit left at 0 makes the reader use its own default, which
// the first test below relies on.
std::string readError(const std::string& path, int largestSide = 0, int largestFrame = 0)
{
    try {
        readPng(path, Depth::Eight, 0, largestSide, largestFrame);
    } catch (const HostError& error) {
        return error.what();
    }
    return "";
}

// Samples that change with every pixel and channel, within `bits`.
std::vector<unsigned> patternSamples(int width, int height, int channels, int bits)
{
    // The factor 251 spreads the small 8-bit pattern over both bytes of a 16-bit sample. For x=1,
    // y=2, c=3 the sum is 37 + 202 + 159 + 14 = 412, giving 156 at 8 bits and 412 * 251 % 65536 =
    // 37876 at 16.
    std::vector<unsigned> samples;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c)
                samples.push_back(static_cast<unsigned>((x * 37 + y * 101 + c * 53 + x * y * 7) * (bits == 16 ? 251 : 1))
                                  % (bits == 16 ? 65536u : 256u));
    return samples;
}

// A chunk as a file holds it: length, type, data, checksum.
std::string pngChunk(const char* type, const std::string& data)
{
    // The explicit length of 4 matters: most lengths start with zero bytes, at which a plain C
    // string would end.
    auto bigEndian = [](uLong value) {
        const char bytes[4] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
        return std::string(bytes, 4);
    };
    // The checksum covers type and data but not the length, so those two are joined first. A chunk
    // comes to 12 bytes more than its data.
    const std::string typed = std::string(type, 4) + data;
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()));
    return bigEndian(data.size()) + typed + bigEndian(crc);
}

std::string pngHeader(unsigned width, unsigned height, int bits, int colourType, int interlace = 0)
{
    // The 13 header bytes are width, height, bit depth, colour type, compression 0, filter 0 and
    // interlacing (0 for none, 1 for Adam7). With the 8-byte signature and 12 bytes of chunk
    // framing the result is 33 bytes long, which the expected byte counts further down build on.
    const char ihdr[13] = {char(width >> 24), char(width >> 16), char(width >> 8), char(width),
                           char(height >> 24), char(height >> 16), char(height >> 8), char(height),
                           char(bits), char(colourType), 0, 0, char(interlace)};
    return std::string("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", std::string(ihdr, 13));
}

// A complete zlib stream of `raw`.
std::string deflated(const std::string& raw)
{
    // `size` goes in as the room available, the worst case for this input, and comes out as the
    // bytes used; the resize then drops the unused tail. Empty input still gives a valid stream,
    // one that holds no rows.
    uLongf size = compressBound(raw.size());
    std::string out(size, '\0');
    compress(reinterpret_cast<Bytef*>(&out[0]), &size, reinterpret_cast<const Bytef*>(raw.data()), raw.size());
    out.resize(size);
    return out;
}

// `count` filtered rows (filter byte 0) of `rowBytes` changing bytes.
std::string rawRows(size_t rowBytes, int count)
{
    // Each row takes rowBytes + 1 bytes. Filter 0 means the bytes are stored unchanged, so byte i
    // of row y decodes to (i * 7 + y * 3) modulo 256 and a test can predict any pixel.
    std::string rows;
    for (int y = 0; y < count; ++y) {
        rows += '\0';
        for (size_t i = 0; i < rowBytes; ++i)
            rows += char(i * 7 + y * 3);
    }
    return rows;
}

// The stream is a temporary, so the file is flushed and closed when this returns and can be read
// straight away.
void writeBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string fileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// Compares pixel by pixel rather than whole buffers, so worlds with different row padding can
// still be equal. The sizes must match first, because `b` is read at the coordinates of `a`.
bool samePixels(const World& a, const World& b)
{
    if (a.width() != b.width() || a.height() != b.height())
        return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (std::memcmp(a.pixel8(x, y), b.pixel8(x, y), sizeof(PF_Pixel8)) != 0)
                return false;
    return true;
}

} // namespace

TEST(PngIO, PicturesOverTheFrameLimitAreRefusedFromTheHeader)
{
    HostTest::TempDir dir;
    // 65536 x 65536 is 2^32 pixels, a product that wraps to 0 in 32 bits. The file holds no rows,
    // so the size message can only come from the header.
    ASSERT_TRUE(HostTest::writeHeaderOnly(dir.file("huge.png"), 65536, 65536));
    const std::string limit = std::to_string(largestFrameSide());
    EXPECT_EQ(readError(dir.file("huge.png")),
              dir.file("huge.png") + " (65536x65536) is larger than the " + limit + "-pixel limit");

    // Within the limit, a file without its rows fails at the missing data.
    ASSERT_TRUE(HostTest::writeHeaderOnly(dir.file("short.png"), 64, 64));
    const std::string shortFile = readError(dir.file("short.png"));
    // rfind from position 0 is a test for a prefix; what follows the colon is left open here.
    EXPECT_EQ(shortFile.rfind("cannot read " + dir.file("short.png") + ": ", 0), 0u) << shortFile;

    // Either side over a given limit is refused; a side at the limit is read.
    writePng(dir.file("wide.png"), World(5, 3, Depth::Eight));
    // Each picture passes a limit of 4 with one side only, so checking just the width or just the
    // height would let one of them through.
    writePng(dir.file("tall.png"), World(3, 5, Depth::Eight));
    struct Case { const char* file; int limit; const char* error; };
    const Case cases[] = {
        {"wide.png", 4, " (5x3) is larger than the 4-pixel limit"},
        {"tall.png", 4, " (3x5) is larger than the 4-pixel limit"},
        {"wide.png", 5, ""},
        {"tall.png", 5, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " limit " + std::to_string(c.limit));
        const std::string error = readError(dir.file(c.file), c.limit);
        // An empty `error` in the table means the read must succeed, for which readError returns
        // an empty string.
        EXPECT_EQ(error, *c.error ? dir.file(c.file) + c.error : std::string());
    }
}

TEST(PngIO, InterlacedFilesReadAsTheirPixels)
{
    HostTest::TempDir dir;
    // Pictures too small for some passes, odd sizes, 16 bits, grey.
    struct Case { int width, height, bits, colourType; };
    // Adam7 gives a 1x1 picture pixels in pass 1 alone, and a 2x3 picture none in passes 2, 3 and
    // 4, which start at column 4, row 4 and column 2. The reader has to step over such empty
    // passes without expecting data for them.
    const Case cases[] = {
        {1, 1, 8, PNG_COLOR_TYPE_RGB_ALPHA},  {2, 3, 8, PNG_COLOR_TYPE_RGB_ALPHA},
        {11, 9, 8, PNG_COLOR_TYPE_RGB_ALPHA}, {33, 17, 16, PNG_COLOR_TYPE_RGB_ALPHA},
        {9, 10, 8, PNG_COLOR_TYPE_GRAY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " " + std::to_string(c.bits) + "-bit");
        const int channels = c.colourType == PNG_COLOR_TYPE_GRAY ? 1 : 4;
        const std::vector<unsigned> samples = patternSamples(c.width, c.height, channels, c.bits);
        ASSERT_TRUE(writeRawPng(dir.file("adam7.png"), c.width, c.height, c.bits, c.colourType, samples,
                                PNG_INTERLACE_ADAM7));
        const World world = readPng(dir.file("adam7.png"), Depth::Sixteen);
        ASSERT_EQ(world.width(), c.width);
        ASSERT_EQ(world.height(), c.height);
        // The largest file sample, which must map to 32768 in a 16-bit world whatever the depth of
        // the file.
        const double full = c.bits == 16 ? 65535.0 : 255.0;
        int mismatches = 0;
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                const size_t at = (static_cast<size_t>(y) * c.width + x) * channels;
                // Grey spreads to red, green and blue; no alpha is full.
                const unsigned grey = samples[at];
                const unsigned rgba[4] = {grey, channels == 1 ? grey : samples[at + 1],
                                          channels == 1 ? grey : samples[at + 2],
                                          channels == 1 ? unsigned(full) : samples[at + 3]};
                // Rounds to nearest, as the reader must: an 8-bit 128 gives 128 * 32768 / 255 =
                // 16448.25, so 16448. The parameter `c` is a channel number here and hides the
                // case of the same name.
                auto host = [&](int c) { return A_u_short(std::lround(rgba[c] * 32768.0 / full)); };
                const PF_Pixel16 p = *world.pixel16(x, y);
                // Differences are counted and checked once per picture, so a wrong pass gives one
                // failure instead of one for every pixel.
                mismatches += p.red != host(0) || p.green != host(1) || p.blue != host(2) || p.alpha != host(3);
            }
        }
        EXPECT_EQ(mismatches, 0);
    }
}

// A file cut short says so, after how many bytes, and how far its rows had
// come, rather than libpng's bare "Read Error".
TEST(PngIO, FilesThatEndEarlySayWhere)
{
    HostTest::TempDir dir;
    const int side = 64;
    // Samples that do not compress, so that half the file holds half the rows.
    std::vector<unsigned> noise;
    // A fixed seed makes the files the same on every run. The unsigned arithmetic may wrap, and
    // the sample is taken from bits 16 to 23 because the low bits of such a generator repeat after
    // short periods.
    unsigned state = 12345;
    for (int i = 0; i < side * side * 4; ++i) {
        state = state * 1103515245u + 12345u;
        noise.push_back((state >> 16) & 0xff);
    }
    ASSERT_TRUE(writeRawPng(dir.file("plain.png"), side, side, 8, PNG_COLOR_TYPE_RGB_ALPHA, noise));
    ASSERT_TRUE(writeRawPng(dir.file("adam7.png"), side, side, 8, PNG_COLOR_TYPE_RGB_ALPHA, noise,
                            PNG_INTERLACE_ADAM7));
    ASSERT_TRUE(HostTest::writeHeaderOnly(dir.file("header.png"), side, side));
    // Opening at the end makes the first position the size of the file.
    auto fileSize = [&](const char* name) {
        std::ifstream file(dir.file(name), std::ios::binary | std::ios::ate);
        return static_cast<long>(file.tellg());
    };
    const long plainSize = fileSize("plain.png"), adam7Size = fileSize("adam7.png");
    // The picture's data, then the end chunk (12 bytes).
    struct Case { const char* file; long keep; const char* where; };
    // Signature and header take 33 bytes, so a cut at 40 falls inside the next chunk's length and
    // type, before any pixel data. Half of the plain file should yield about 32 rows; the ranges
    // leave room for what the decompressor still holds back. 3/8 lies midway between 1/4 and 1/2,
    // so pass 6 is half done at about 16 of 32 rows; 3/4 does the same for pass 7. Dropping the
    // last 12 bytes removes just the end chunk, and that is refused too.
    const Case cases[] = {
        {"header.png", fileSize("header.png"), "before its pixels"},
        {"plain.png", 40, "before its pixels"},
        {"plain.png", plainSize / 2, "with (2[6-9]|3[0-4]) of its 64 rows read"},
        {"plain.png", plainSize - 12, "after its last row"},
        // Passes 1 to 5 hold a quarter of the pixels, pass 6 the next
        // quarter (32 rows of 32), pass 7 the odd rows (32 of 64).
        {"adam7.png", adam7Size * 3 / 8, "in interlace pass 6 of 7, with 1[3-9] of that pass's 32 rows read"},
        {"adam7.png", adam7Size * 3 / 4, "in interlace pass 7 of 7, with 1[3-9] of that pass's 32 rows read"},
        {"adam7.png", adam7Size - 12, "after its last row"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " cut to " + std::to_string(c.keep) + " bytes");
        std::string bytes;
        {
            std::ifstream file(dir.file(c.file), std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(file), {});
        }
        std::ofstream(dir.file("cut.png"), std::ios::binary) << bytes.substr(0, static_cast<size_t>(c.keep));
        const std::string error = readError(dir.file("cut.png"));
        // Used as a regular expression that must match the whole message. The path goes in
        // unescaped, which works because its dots also match themselves.
        const std::string expected = "cannot read " + dir.file("cut.png") + ": the file ends early, after "
                                     + std::to_string(c.keep) + " bytes, " + c.where;
        EXPECT_TRUE(std::regex_match(error, std::regex(expected))) << error;
    }
}

TEST(PngIO, UnwritableOutputsAreFoundBeforeWriting)
{
    HostTest::TempDir dir;
    ASSERT_EQ(mkdir(dir.file("folder.png").c_str(), 0755), 0);
    std::ofstream(dir.file("file")) << "a file, not a folder";
    writePng(dir.file("old.png"), World(2, 2, Depth::Eight));
    // Relative link targets are resolved from the folder of the link, so these all stay inside the
    // temporary folder.
    ASSERT_EQ(symlink("folder.png", dir.file("to-folder.png").c_str()), 0);
    // Two links that point at each other never reach a file; following them ends in the system's
    // own loop error.
    ASSERT_EQ(symlink("loop-b.png", dir.file("loop-a.png").c_str()), 0);
    ASSERT_EQ(symlink("loop-a.png", dir.file("loop-b.png").c_str()), 0);
    ASSERT_EQ(symlink("missing/out.png", dir.file("to-missing.png").c_str()), 0);
    ASSERT_EQ(symlink("old.png", dir.file("to-old.png").c_str()), 0);
    // The target does not exist but its folder does, so writing through this link is possible.
    // to-missing.png differs in that its target's folder is absent.
    ASSERT_EQ(symlink("not-yet.png", dir.file("to-new.png").c_str()), 0);
    // Nothing reads from this pipe, so a check that opened it for plain writing would block and
    // hang the test.
    ASSERT_EQ(mkfifo(dir.file("pipe").c_str(), 0644), 0);
    struct Case { std::string path; const char* mentions; };
    // `mentions` is a piece of the expected reason, or null for a path that has to be accepted.
    const Case cases[] = {
        {dir.file("missing/out.png"), "No such file"},
        {dir.file("folder.png"), "it is a folder"},
        {dir.file("folder.png") + "/", "it is a folder"},
        {dir.file("file/out.png"), "Not a directory"},
        {dir.file("to-folder.png"), "it is a folder"},
        {dir.file("loop-a.png"), "Too many levels of symbolic links"},
        {dir.file("to-missing.png"), "No such file"},
        {dir.file("new.png"), nullptr},
        {dir.file("old.png"), nullptr},
        {dir.file("to-old.png"), nullptr},
        {dir.file("to-new.png"), nullptr},
        {dir.file("pipe"), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string error = HostTest::hostErrorOf([&] { checkPngWritable(c.path); });
        if (c.mentions) {
            // The message names the path as the caller gave it, even for a link or a trailing
            // slash, not the place it leads to.
            EXPECT_EQ(error.rfind("cannot write " + c.path + ": ", 0), 0u) << error;
            EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
            // Writing fails the same way.
            std::string writeError;
            try {
                writePng(c.path, World(1, 1, Depth::Eight));
            } catch (const HostError& e) {
                writeError = e.what();
            }
            // The early check and the writer must agree word for word, so a caller hears the same
            // reason whichever of them finds it.
            EXPECT_EQ(writeError, error);
        } else
            EXPECT_EQ(error, "");
    }
    // Checking leaves nothing behind.
    rmdir(dir.file("folder.png").c_str());
    // Sorted because a folder listing has no fixed order. Neither new.png nor not-yet.png may
    // appear: both were accepted as writable, and testing that must not create them.
    std::vector<std::string> files = dir.files();
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"file", "loop-a.png", "loop-b.png", "old.png", "pipe", "to-folder.png",
                                               "to-missing.png", "to-new.png", "to-old.png"}));
}

TEST(PngIO, EightBitRoundTripIsExactWithPaddedRows)
{
    HostTest::TempDir dir;
    // Written from rows with a padding of 12 and read back with 4, so code that takes the rows as
    // one unbroken run would shift the pixels.
    World world(7, 5, Depth::Eight, 12);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            *world.pixel8(x, y) = {A_u_char(x * 30 + y), A_u_char(255 - x * 9), A_u_char(y * 50), A_u_char(x * y * 7)};
    writePng(dir.file("a.png"), world);
    World back = readPng(dir.file("a.png"), Depth::Eight, 4);
    ASSERT_EQ(back.width(), 7);
    ASSERT_EQ(back.height(), 5);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 7; ++x) {
            // Pixel (0, 0) has alpha 0 and red 255. Exact equality therefore also demands that
            // colour under full transparency survives, which multiplying by alpha would destroy.
            const PF_Pixel8 a = *world.pixel8(x, y), b = *back.pixel8(x, y);
            EXPECT_EQ(a.alpha, b.alpha);
            EXPECT_EQ(a.red, b.red);
            EXPECT_EQ(a.green, b.green);
            EXPECT_EQ(a.blue, b.blue);
        }
    }
}

TEST(PngIO, SixteenBitRoundTripKeepsEveryHostValue)
{
    HostTest::TempDir dir;
    // Every host value 0..32768 once, through a 16-bit file and back.
    const int width = 257, height = 128;
    World world(width, height, Depth::Sixteen, 8);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int v = std::min(32768, y * width + x);
            *world.pixel16(x, y) = {A_u_short(32768 - v), A_u_short(v), A_u_short(v / 2), A_u_short(32768)};
        }
    }
    // The round trip can be exact because the file has about two steps for each host step: 1 is
    // written as round(65535 / 32768) = 2 and read as round(2 * 32768 / 65535) = 1.
    writePng(dir.file("b.png"), world);
    World back = readPng(dir.file("b.png"), Depth::Sixteen);
    int mismatches = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            mismatches += std::memcmp(world.pixel16(x, y), back.pixel16(x, y), sizeof(PF_Pixel16)) != 0;
    // One count stands for all pixels, so a scaling error does not print thousands of failures.
    EXPECT_EQ(mismatches, 0);
}

TEST(PngIO, FileSamplesMapToTheHostRange)
{
    HostTest::TempDir dir;
    // 16-bit RGB without alpha: 0, 65535 and a middle value; alpha becomes full.
    ASSERT_TRUE(writeRawPng(dir.file("rgb16.png"), 1, 1, 16, PNG_COLOR_TYPE_RGB, {0, 65535, 32767}));
    // The middle value tells rounding from truncation: 32767 * 32768 / 65535 is 16383.75, which
    // cutting off would turn into 16383.
    World deep = readPng(dir.file("rgb16.png"), Depth::Sixteen);
    EXPECT_EQ(deep.pixel16(0, 0)->red, 0);
    EXPECT_EQ(deep.pixel16(0, 0)->green, 32768);
    EXPECT_EQ(deep.pixel16(0, 0)->blue, 16384);   // round(32767 * 32768 / 65535)
    EXPECT_EQ(deep.pixel16(0, 0)->alpha, 32768);
    // The same file is read again at other depths; each result is expected from the 16-bit sample
    // directly.
    World eight = readPng(dir.file("rgb16.png"), Depth::Eight);
    EXPECT_EQ(eight.pixel8(0, 0)->green, 255);
    EXPECT_EQ(eight.pixel8(0, 0)->blue, 127);   // round(32767 * 255 / 65535)
    World floats = readPng(dir.file("rgb16.png"), Depth::Float);
    EXPECT_FLOAT_EQ(floats.pixelFloat(0, 0)->green, 1.0f);

    // 8-bit grey with alpha: grey spreads to red, green and blue.
    ASSERT_TRUE(writeRawPng(dir.file("ga8.png"), 2, 1, 8, PNG_COLOR_TYPE_GRAY_ALPHA, {255, 128, 10, 0}));
    World grey = readPng(dir.file("ga8.png"), Depth::Sixteen);
    EXPECT_EQ(grey.pixel16(0, 0)->red, 32768);
    EXPECT_EQ(grey.pixel16(0, 0)->alpha, 16448);   // round(128 * 32768 / 255)
    EXPECT_EQ(grey.pixel16(1, 0)->green, 1285);    // round(10 * 32768 / 255)
    // Alpha 0 leaves the grey of this pixel at 1285, so the colour is not cleared with it.
    EXPECT_EQ(grey.pixel16(1, 0)->alpha, 0);
}

TEST(PngIO, FloatWorldsWriteSixteenBitClamped)
{
    HostTest::TempDir dir;
    World world(2, 1, Depth::Float);
    *world.pixelFloat(0, 0) = {1.0f, 2.0f, -1.0f, 0.5f};
    *world.pixelFloat(1, 0) = {0.0f, 0.25f, 0.75f, 1.0f};
    // Members run alpha, red, green, blue, so the first pixel has red 2 and green -1, both outside
    // what a file can hold. They must come back as 1 and 0 instead of wrapping around.
    writePng(dir.file("f.png"), world);
    World back = readPng(dir.file("f.png"), Depth::Float);
    EXPECT_FLOAT_EQ(back.pixelFloat(0, 0)->red, 1.0f);
    EXPECT_FLOAT_EQ(back.pixelFloat(0, 0)->green, 0.0f);
    // 0.5 * 65535 is 32767.5, which has no exact sample. Rounding moves it by half a step, and the
    // tolerance of one full step covers that.
    EXPECT_NEAR(back.pixelFloat(0, 0)->blue, 0.5f, 1.0 / 65535);
    EXPECT_NEAR(back.pixelFloat(1, 0)->green, 0.75f, 1.0 / 65535);
}

TEST(PngIO, FailuresLeaveNothingBehind)
{
    HostTest::TempDir dir;
    World world(4, 4, Depth::Eight);
    EXPECT_THROW(writePng(dir.file("missing/out.png"), world), HostError);
    // A default World has no pixels to write, and that must be an error rather than an empty file.
    EXPECT_THROW(writePng(dir.file("empty.png"), World()), HostError);
    // Writing over a folder fails at the rename; the temporary goes too.
    ASSERT_EQ(mkdir(dir.file("taken.png").c_str(), 0755), 0);
    EXPECT_THROW(writePng(dir.file("taken.png"), world), HostError);
    rmdir(dir.file("taken.png").c_str());
    // With the folder gone, anything still listed would be a leftover of the three failed writes.
    EXPECT_TRUE(dir.files().empty());

    writePng(dir.file("ok.png"), world);
    // After a success just the final name remains: the temporary has been renamed, not copied.
    EXPECT_EQ(dir.files(), std::vector<std::string>{"ok.png"});

    std::ofstream(dir.file("bad.png")) << "not a png";
    EXPECT_THROW(readPng(dir.file("bad.png"), Depth::Eight), HostError);
    EXPECT_THROW(readPng(dir.file("none.png"), Depth::Eight), HostError);
}

// Image data that stops short, is wrong or runs over is refused, however
// the file goes on: a complete zlib stream of too few rows followed by the
// end chunk is as short as a file cut off.
TEST(PngIO, IncompleteOrWrongImageDataIsRefused)
{
    HostTest::TempDir dir;
    const std::string end = pngChunk("IEND", "");
    // A row of this picture is 64 * 4 = 256 bytes, the row length the cases using this header pass
    // to rawRows.
    const std::string rgba = pngHeader(64, 64, 8, PNG_COLOR_TYPE_RGB_ALPHA);
    std::string badChecksum = deflated(rawRows(256, 64));
    // A zlib stream ends in its Adler-32 checksum, so all the rows stay intact and only that check
    // fails. pngChunk computes the chunk's own checksum afterwards, so it fits the altered data.
    badChecksum.back() ^= 0x55;
    std::string noise;
    // The bytes are not a valid zlib stream, and the fixed start value keeps them the same on
    // every run.
    for (unsigned i = 0, state = 7; i < 4000; ++i)
        noise += char((state = state * 1103515245u + 12345u) >> 16);
    struct Case { const char* name; std::string bytes; const char* error; };
    // Row lengths follow the format: pass 1 of a 64x64 interlaced picture has 8 rows of 8 pixels,
    // so 32 bytes each; 16-bit RGBA rows take 512 and grey rows 64. Byte counts are matched as \d+
    // because the compressed size is up to zlib. Alternatives in the other patterns allow for
    // different points at which the same damage is noticed.
    const Case cases[] = {
        {"two rows", rgba + pngChunk("IDAT", deflated(rawRows(256, 2))) + end,
         "the file ends early, after \\d+ bytes, with 2 of its 64 rows read"},
        {"no rows", rgba + pngChunk("IDAT", deflated("")) + end, "the file ends early, after \\d+ bytes, with 0 of its 64 rows read"},
        {"empty data", rgba + pngChunk("IDAT", "") + end, ".*compressed data.*"},
        {"part of the first pass", pngHeader(64, 64, 8, PNG_COLOR_TYPE_RGB_ALPHA, 1)
                                       + pngChunk("IDAT", deflated(rawRows(32, 3))) + end,
         "the file ends early, after \\d+ bytes, in interlace pass 1 of 7, with 3 of that pass's 8 rows read"},
        {"16 bits, half the rows", pngHeader(64, 64, 16, PNG_COLOR_TYPE_RGB_ALPHA)
                                       + pngChunk("IDAT", deflated(rawRows(512, 32))) + end,
         "the file ends early, after \\d+ bytes, with 32 of its 64 rows read"},
        {"grey, one row", pngHeader(64, 64, 8, PNG_COLOR_TYPE_GRAY) + pngChunk("IDAT", deflated(rawRows(64, 1))) + end,
         "the file ends early, after \\d+ bytes, with 1 of its 64 rows read"},
        {"tall, two rows", pngHeader(64, 16000, 8, PNG_COLOR_TYPE_RGB_ALPHA)
                               + pngChunk("IDAT", deflated(rawRows(256, 2))) + end,
         "the file ends early, after \\d+ bytes, with 2 of its 16000 rows read"},
        {"wrong zlib checksum", rgba + pngChunk("IDAT", badChecksum) + end,
         "(IDAT: ADLER32 checksum mismatch|Truncated compressed data in IDAT).*"},
        {"noise", rgba + pngChunk("IDAT", noise) + end,
         "(IDAT: ADLER32 checksum mismatch|Decompression error in IDAT|.*invalid.*|.*incorrect.*).*"},
        {"a row too many", rgba + pngChunk("IDAT", deflated(rawRows(256, 65))) + end,
         "(Extra compressed data|Too much image data).*"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(dir.file("bad.png"), c.bytes);
        // The depth asked for changes how rows are converted, but must not change whether damage
        // is noticed or how it is reported.
        for (Depth depth : {Depth::Eight, Depth::Sixteen, Depth::Float}) {
            std::string error;
            try {
                readPng(dir.file("bad.png"), depth);
            } catch (const HostError& e) {
                error = e.what();
            }
            const std::string expected = "cannot read " + dir.file("bad.png") + ": " + c.error;
            EXPECT_TRUE(std::regex_match(error, std::regex(expected))) << error;
        }
    }
    // The same bytes with every row are read whole.
    writeBytes(dir.file("good.png"), rgba + pngChunk("IDAT", deflated(rawRows(256, 64))) + end);
    const World good = readPng(dir.file("good.png"), Depth::Eight);
    // The file stores red, green, blue, alpha, so the alpha of column 63 is byte 63 * 4 + 3 = 255.
    // Its value is 1785 + 189 = 1974, which leaves 182 in one byte.
    EXPECT_EQ(good.pixel8(63, 63)->alpha, A_u_char(255 * 7 + 63 * 3));   // byte 255 of row 63
}

// Chunks the host does not draw are read past, whatever they hold; those it
// hands to libpng are bounded, and the image data stays one run.
TEST(PngIO, ChunksAreReadPastOrRefusedByWhatTheyHold)
{
    HostTest::TempDir dir;
    const std::string header = pngHeader(8, 8, 8, PNG_COLOR_TYPE_RGB_ALPHA);
    // Kept apart from its chunk so that one case can split the same stream over two IDAT chunks.
    const std::string rows = deflated(rawRows(32, 8));
    const std::string idat = pngChunk("IDAT", rows), end = pngChunk("IEND", "");
    writeBytes(dir.file("plain.png"), header + idat + end);
    const World plain = readPng(dir.file("plain.png"), Depth::Eight);

    // The length is given because the text contains a zero byte, where a plain C string would
    // stop: 7 letters, the zero and the x make 9.
    std::string wrongChecksum = pngChunk("tEXt", std::string("Comment\0x", 9));
    // The last byte belongs to the chunk's checksum, so the data stay as they were and just the
    // checksum is wrong.
    wrongChecksum.back() ^= 1;
    // 3 << 20 is 3145728 bytes, far over the 65536 allowed for a chunk that goes to libpng. It
    // must still be accepted, because a text chunk is skipped.
    const std::string bigText = pngChunk("zTXt", "Comment" + std::string(3 << 20, 'x'));
    struct Case { const char* name; std::string bytes; const char* error; };
    // A null error means the file must read as the plain one does. A capital first letter marks a
    // chunk as critical, so the unknown ABCD is refused while the unknown prVt is passed over. A
    // tRNS chunk goes to libpng, so its size is bounded. In the last case the file is 33 header
    // bytes plus 500 of the cut chunk, hence 533.
    const Case cases[] = {
        {"large and private chunks", header + bigText + pngChunk("prVt", std::string(100000, 'p')) + idat
                                         + pngChunk("tIME", "garbage") + end, nullptr},
        {"a chunk with a wrong checksum", header + wrongChecksum + pngChunk("iCCP", "not a profile") + idat + end,
         nullptr},
        {"image data split by a chunk", header + pngChunk("IDAT", rows.substr(0, 20)) + pngChunk("tEXt", std::string("a\0b", 3))
                                            + pngChunk("IDAT", rows.substr(20)) + end,
         "Too many IDATs found"},
        {"a long transparency chunk", header + pngChunk("tRNS", std::string(70000, 'x')) + idat + end,
         "its tRNS chunk holds 70000 bytes, over the 65536 bytes read for such a chunk"},
        {"an unknown critical chunk", header + pngChunk("ABCD", "x") + idat + end, ".*critical chunk"},
        // Nothing is read past before the header, whose size was checked.
        {"a chunk before the header", std::string("\x89PNG\r\n\x1a\n", 8) + pngChunk("tEXt", "x") + header.substr(8)
                                          + idat + end,
         "its first chunk is tEXt, not the header \\(IHDR\\)"},
        {"a type that is not letters", header + pngChunk("te#t", "x") + idat + end, "invalid chunk type"},
        {"a length over 2^31", header + "\xff\xff\xff\xfftEXt" + idat + end, ".*out of range"},
        {"a chunk longer than the file", header + pngChunk("tEXt", std::string(1000, 'x')).substr(0, 500),
         "the file ends early, after 533 bytes, before its pixels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(dir.file("chunks.png"), c.bytes);
        if (!c.error) {
            EXPECT_TRUE(samePixels(readPng(dir.file("chunks.png"), Depth::Eight), plain));
            // The checks below build on the error text, which is null here.
            continue;
        }
        const std::string error = readError(dir.file("chunks.png"));
        const std::string expected = "cannot read " + dir.file("chunks.png") + ": " + c.error;
        EXPECT_TRUE(std::regex_match(error, std::regex(expected))) << error;
    }
}

// Wider or taller than a frame is read for a preview, but never more pixels
// than the largest frame holds, whatever side limit the caller allows.
TEST(PngIO, PicturesOverTheLargestFramesAreaAreRefusedFromTheHeader)
{
    HostTest::TempDir dir;
    // 64-bit, so that the square of the side and its multiples are not computed in int.
    const long long side = largestFrameSide();
    ASSERT_TRUE(HostTest::writeHeaderOnly(dir.file("wide.png"), 1000000, 1000));
    // The side limit of 1 << 30 is far above 1000000, so the side check passes and the refusal has
    // to come from the area of 10^9 pixels.
    EXPECT_EQ(readError(dir.file("wide.png"), 1 << 30),
              dir.file("wide.png") + " (1000000x1000) holds more than the " + std::to_string(side * side)
                  + " pixels of the largest frame (" + std::to_string(side) + "x" + std::to_string(side) + ")");
    // At the area, the header passes and the missing rows are what fails.
    ASSERT_TRUE(HostTest::writeHeaderOnly(dir.file("long.png"), unsigned(side * 4), unsigned(side / 4)));
    const std::string error = readError(dir.file("long.png"), 1 << 30);
    EXPECT_NE(error.find("the file ends early"), std::string::npos) << error;
}

// A caller that gives the largest frame holds the area to it, and the side
// too unless it gives that apart.
TEST(PngIO, AGivenLargestFrameHoldsTheArea)
{
    HostTest::TempDir dir;
    const std::string path = dir.file("wide.png");
    ASSERT_TRUE(HostTest::writeHeaderOnly(path, 400, 40));
    struct Case { int side, frame; std::string error; };
    // 400 x 40 is 16000 pixels. A frame of 100 allows 10000, so the area fails once the side limit
    // of 400 has passed. With the side left at 0 the frame's 100 also limits the sides, and that
    // is reported first. A frame of 400 allows 160000, which leaves just the missing rows to
    // complain about.
    const Case cases[] = {
        {400, 100, path + " (400x40) holds more than the 10000 pixels of the largest frame (100x100)"},
        {0, 100, path + " (400x40) is larger than the 100-pixel limit"},
        {400, 400, "cannot read " + path + ": the file ends early"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("side " + std::to_string(c.side) + ", frame " + std::to_string(c.frame));
        const std::string error = readError(path, c.side, c.frame);
        // Just the beginning is compared, since the early-end message goes on with a byte count.
        EXPECT_EQ(error.substr(0, c.error.size()), c.error);
    }
}

// The reader takes its bytes once, in order: a pipe, which cannot rewind,
// reads as the file does; a folder says it is one.
TEST(PngIO, PicturesAreReadFromPipesAndFoldersNamed)
{
    HostTest::TempDir dir;
    // The picture is first read as an ordinary file, which gives the pixels the pipe has to
    // reproduce.
    ASSERT_TRUE(writeRawPng(dir.file("in.png"), 13, 7, 8, PNG_COLOR_TYPE_RGB_ALPHA, patternSamples(13, 7, 4, 8)));
    const World file = readPng(dir.file("in.png"), Depth::Eight);
    ASSERT_EQ(mkfifo(dir.file("pipe").c_str(), 0600), 0);
    const std::string bytes = fileBytes(dir.file("in.png"));
    // A reader that stops early must fail the test, not kill it.
    void (*const previous)(int) = std::signal(SIGPIPE, SIG_IGN);
    // Opening a pipe waits until the other end is opened too, so writing and reading cannot share
    // one thread.
    std::thread writer([&] {
        // Small pieces, so that the reader meets short reads.
        std::ofstream pipe(dir.file("pipe"), std::ios::binary);
        // Each 5-byte piece is flushed by itself, and the last may be shorter. Even the 8-byte
        // signature is split, so a reader that takes one short read for the end of the file would
        // fail.
        for (size_t at = 0; at < bytes.size(); at += 5)
            pipe.write(bytes.data() + at, std::min<size_t>(5, bytes.size() - at)).flush();
    });
    World piped;
    std::string error;
    // An exception must not leave the test here: destroying a thread that has not been joined ends
    // the whole program. The message is kept and checked after the join.
    try {
        piped = readPng(dir.file("pipe"), Depth::Eight);
    } catch (const HostError& e) {
        error = e.what();
    }
    // Joined before SIGPIPE is restored, because until then the writer may still be writing to a
    // pipe nobody reads.
    writer.join();
    std::signal(SIGPIPE, previous);
    // Checked before the pixels, so that a failed read shows its reason and not just an empty
    // world that differs.
    EXPECT_EQ(error, "");
    EXPECT_TRUE(samePixels(piped, file));

    ASSERT_EQ(mkdir(dir.file("folder.png").c_str(), 0755), 0);
    EXPECT_EQ(readError(dir.file("folder.png")), "cannot read " + dir.file("folder.png") + ": it is a folder");
    // With a trailing slash the same reason is expected, and the path is repeated as it was given.
    EXPECT_EQ(readError(dir.file("folder.png") + "/"), "cannot read " + dir.file("folder.png") + "/: it is a folder");
    rmdir(dir.file("folder.png").c_str());
}
