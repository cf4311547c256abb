/*
 * Turns one good PNG into many damaged copies, each with a name saying what was done and the
 * verdict a reader of it is held to. damagedCopies builds a Maker, whose constructor splits the
 * picture into chunks and inflates its rows; one damage method then edits fresh copies of the
 * bytes, chunks or rows and collects the results. Edited rows are deflated again and many edited
 * chunks get a new checksum, so that the damage reaches the code behind those checks. Random
 * choices come from one seeded generator, so an added draw changes the copies made after it.
 */
#include "DamagedPngMaker.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <stdexcept>

#include "SeededRandom.h"

namespace HostTest {

namespace {

std::string hex(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof(text), "0x%x", value);
    return text;
}

// Inflates in 4 KB steps until zlib returns something other than Z_OK. A stream that stops short
// ends the loop too, as inflate reports Z_BUF_ERROR once it can make no progress, and then throws
// because Z_STREAM_END was not reached.
Bytes inflateAll(const Bytes& stream)
{
    z_stream z {};
    if (inflateInit(&z) != Z_OK)
        throw std::runtime_error("inflateInit failed");
    z.next_in = const_cast<Bytef*>(stream.data());
    z.avail_in = static_cast<uInt>(stream.size());
    Bytes out;
    int result = Z_OK;
    while (result == Z_OK) {
        unsigned char buffer[4096];
        z.next_out = buffer;
        z.avail_out = sizeof(buffer);
        result = inflate(&z, Z_NO_FLUSH);
        // avail_out is what inflate left unused: a last step that leaves 4000 of the 4096 bytes
        // adds 96.
        out.insert(out.end(), buffer, buffer + (sizeof(buffer) - z.avail_out));
    }
    inflateEnd(&z);
    if (result != Z_STREAM_END)
        throw std::runtime_error("a good picture's image data does not inflate");
    return out;
}

Bytes deflateAll(const Bytes& data)
{
    // The worst case, for the buffer; compress2 overwrites size with the length really used, to
    // which out is then cut.
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    Bytes out(size);
    if (compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()), 9) != Z_OK)
        throw std::runtime_error("compress2 failed");
    out.resize(size);
    return out;
}

bool isImageData(const PngChunk& chunk) { return chunk.type == "IDAT"; }

Bytes imageStream(const PngChunks& file)
{
    Bytes stream;
    for (const PngChunk& chunk : file.chunks)
        if (isImageData(chunk))
            stream.insert(stream.end(), chunk.data.begin(), chunk.data.end());
    return stream;
}

// The file with its image data chunks replaced by `stream`, in chunks of
// `piece` bytes (0: one chunk), where the first of them stood.
Bytes withImageData(const PngChunks& good, const Bytes& stream, size_t piece = 0)
{
    PngChunks file = good;
    const auto first = std::find_if(file.chunks.begin(), file.chunks.end(), isImageData);
    // Kept as an index because the erase below invalidates the iterator. It still marks the right
    // place, since no chunk before the first IDAT is removed.
    const long at = first - file.chunks.begin();
    file.chunks.erase(std::remove_if(file.chunks.begin(), file.chunks.end(), isImageData), file.chunks.end());
    std::vector<PngChunk> pieces;
    const size_t step = piece ? piece : std::max<size_t>(stream.size(), 1);
    size_t from = 0;
    // The body runs once even for an empty stream, which gives one empty IDAT chunk. With a piece
    // of 7, a stream of 10 bytes becomes chunks of 7 and 3.
    do {
        const size_t to = std::min(stream.size(), from + step);
        pieces.push_back(PngChunk::make("IDAT", Bytes(stream.begin() + static_cast<long>(from),
                                                      stream.begin() + static_cast<long>(to))));
        from = to;
    } while (from < stream.size());
    file.chunks.insert(file.chunks.begin() + at, pieces.begin(), pieces.end());
    return file.bytes();
}

// Where each row's filter byte stands in the inflated image data; the last
// entry is the data's whole length.
std::vector<size_t> rowStarts(const GoodPngPicture& picture)
{
    std::vector<size_t> starts;
    size_t at = 0;
    auto addRows = [&](png_uint_32 columns, png_uint_32 rows) {
        // An interlace pass without columns has no rows in the data, not even filter bytes. At
        // width 4 the second pass, which starts at column 4, is such a pass; counting its rows
        // would shift all later starts.
        if (columns == 0)
            return;
        // Pixels are packed and a row is rounded up to whole bytes: 10 pixels of 1 bit take (10 +
        // 7) / 8 = 2 bytes, so with the filter byte the rows start at 0, 3, 6.
        const size_t rowBytes = (static_cast<size_t>(columns) * picture.pixelBits() + 7) / 8;
        for (png_uint_32 r = 0; r < rows; ++r, at += 1 + rowBytes)
            starts.push_back(at);
    };
    const png_uint_32 width = static_cast<png_uint_32>(picture.width);
    const png_uint_32 height = static_cast<png_uint_32>(picture.height);
    if (!picture.interlaced)
        addRows(width, height);
    else
        for (int pass = 0; pass < 7; ++pass)
            addRows(PNG_PASS_COLS(width, pass), PNG_PASS_ROWS(height, pass));
    starts.push_back(at);
    return starts;
}

// Where byte `at` of the file stands, in words.
std::string whereIn(const PngChunks& file, size_t at)
{
    if (at < PngChunks::signatureSize)
        return "inside the signature";
    size_t start = PngChunks::signatureSize;
    for (size_t i = 0; i < file.chunks.size(); ++i) {
        const PngChunk& chunk = file.chunks[i];
        const std::string name = "chunk " + std::to_string(i) + " (" + chunk.type + ")";
        // A chunk's first byte is told as "before" it, which suits a cut at that place. The others
        // follow the PNG layout of 4 length bytes, 4 type bytes, data and 4 checksum bytes: with
        // IHDR at 8, byte 13 is in its type, 16 in its data and 29 in its checksum.
        if (at == start)
            return "before " + name;
        if (at < start + chunk.size()) {
            const size_t inside = at - start;
            return "inside " + name + "'s "
                   + (inside < 4 ? "length" : inside < 8 ? "type" : inside < 8 + chunk.data.size() ? "data" : "checksum");
        }
        start += chunk.size();
    }
    return "at the end";
}

// The chunk byte `at` of the file belongs to, or -1 in the signature.
long chunkAt(const PngChunks& file, size_t at)
{
    size_t start = PngChunks::signatureSize;
    for (size_t i = 0; i < file.chunks.size(); ++i) {
        if (at >= start && at < start + file.chunks[i].size())
            return static_cast<long>(i);
        start += file.chunks[i].size();
    }
    // Reached for the signature and also for a position past the last chunk.
    return -1;
}

Bytes noise(SeededRandom& random, size_t size)
{
    Bytes bytes(size);
    for (unsigned char& byte : bytes)
        byte = random.byte();
    return bytes;
}

// Holds the good picture as file bytes, as chunks and as inflated rows; the damage methods copy
// from these and leave them unchanged. The picture is held by reference and must outlive the
// Maker.
class Maker {
public:
    Maker(const GoodPngPicture& picture, uint32_t seed) : picture(picture), random(seed)
    {
        if (!good.parse(picture.file))
            throw std::runtime_error(picture.name + " does not parse");
        rows = inflateAll(imageStream(good));
        starts = rowStarts(picture);
        // The row starts are worked out from size, pixel bits and interlacing alone. This check
        // against the real data is what lets later code cut and set filter bytes at them.
        if (starts.back() != rows.size())
            throw std::runtime_error(picture.name + ": image data of an unexpected length");
    }

    void add(const std::string& name, const Bytes& file, Verdict verdict) { copies.push_back({name, file, verdict}); }

    // Changes 1 to 4 bytes anywhere in the file, signature and chunk headers included, and leaves
    // the checksums as they were.
    void changedBytes()
    {
        const size_t size = picture.file.size();
        for (int n = 0; n < 300; ++n) {
            Bytes file = picture.file;
            std::set<size_t> places;
            const uint32_t count = 1 + random.below(4);
            // The set keeps the places distinct, so the loop ends only if the file has at least as
            // many bytes as count, which is at most 4.
            while (places.size() < count)
                places.insert(random.below(static_cast<uint32_t>(size)));
            std::string name = "bytes changed:";
            Verdict verdict = Verdict::PixelsIfRead;
            for (size_t at : places) {
                // The mask is 1 to 255 and never 0, so each chosen byte really differs from the
                // good one.
                file[at] ^= static_cast<unsigned char>(1 + random.below(255));
                name += " " + std::to_string(at) + "=" + hex(file[at]) + " (" + whereIn(good, at) + ")";
                // Transparency dropped for its checksum changes the pixels,
                // and an image data chunk renamed to look ancillary is
                // dropped too, which the rest of the data may outlive.
                const long chunk = chunkAt(good, at);
                if (chunk < 0)
                    continue;
                const PngChunk& hit = good.chunks[static_cast<size_t>(chunk)];
                const size_t inChunk = at - good.offsetOf(static_cast<size_t>(chunk));
                // Offsets 4 to 7 in a chunk are its type. Once one place lowers the verdict, the
                // places after it do not raise it again.
                if (hit.type == "tRNS" || (isImageData(hit) && inChunk >= 4 && inChunk < 8))
                    verdict = Verdict::SizeIfRead;
            }
            add(name, file, verdict);
        }
    }

    // Makes one copy for each shorter length, from the empty file to the file less its last byte.
    // Memory grows with the square of the file size: 1000 bytes give 1000 copies of about 500
    // bytes on average.
    void truncated()
    {
        for (size_t keep = 0; keep < picture.file.size(); ++keep)
            add("cut to " + std::to_string(keep) + " bytes (" + whereIn(good, keep) + ")",
                Bytes(picture.file.begin(), picture.file.begin() + static_cast<long>(keep)), Verdict::PixelsIfRead);
    }

    // Image data bytes changed (in the chunk holding each, its checksum
    // made right), runs of them overwritten, chunks dropped, repeated, swapped.
    void compressedData()
    {
        const Bytes stream = imageStream(good);
        std::vector<size_t> idat;
        for (size_t i = 0; i < good.chunks.size(); ++i)
            if (isImageData(good.chunks[i]))
                idat.push_back(i);
        // Offsets count through the joined image data and are carried back to a chunk by taking
        // off the sizes of the chunks passed. With chunks of 100 and 50 bytes, offset 120 is byte
        // 20 of the second. No chunk changes size here, so the offsets hold from one change to the
        // next.
        auto changed = [&](const std::vector<std::pair<size_t, unsigned char>>& changes) {
            PngChunks file = good;
            for (const auto& change : changes) {
                size_t at = change.first;
                for (size_t i : idat) {
                    if (at < file.chunks[i].data.size()) {
                        file.chunks[i].data[at] = change.second;
                        file.chunks[i].refresh();
                        break;
                    }
                    at -= file.chunks[i].data.size();
                }
            }
            return file.bytes();
        };
        for (int n = 0; n < 150; ++n) {
            std::vector<std::pair<size_t, unsigned char>> changes;
            std::string name = "image data changed, checksum right:";
            const uint32_t count = 1 + random.below(4);
            for (uint32_t c = 0; c < count; ++c) {
                const size_t at = random.below(static_cast<uint32_t>(stream.size()));
                // Taken from the untouched stream, so when a place is drawn twice the later value
                // stands and the two changes cannot cancel out.
                const unsigned char value = stream[at] ^ static_cast<unsigned char>(1 + random.below(255));
                changes.push_back({at, value});
                name += " " + std::to_string(at) + "=" + hex(value);
            }
            add(name, changed(changes), Verdict::SizeIfRead);
        }
        for (int n = 0; n < 30; ++n) {
            const size_t from = random.below(static_cast<uint32_t>(stream.size()));
            // A run stops at the end of the stream: from byte 95 of 100, a drawn length of 16
            // becomes 5.
            const size_t length = std::min<size_t>(1 + random.below(16), stream.size() - from);
            const unsigned char fill = n % 2 ? 0xff : 0x00;
            std::vector<std::pair<size_t, unsigned char>> changes;
            for (size_t at = from; at < from + length; ++at)
                changes.push_back({at, fill});
            add("image data bytes " + std::to_string(from) + " to " + std::to_string(from + length - 1) + " set to "
                    + hex(fill) + ", checksum right",
                changed(changes), Verdict::SizeIfRead);
        }
        // The positions in idat are those in good. Each copy starts from good again, so an erase
        // or insert in one does not shift the positions used for the next.
        for (size_t k = 0; k < idat.size(); ++k) {
            PngChunks dropped = good, repeated = good;
            dropped.chunks.erase(dropped.chunks.begin() + static_cast<long>(idat[k]));
            add("image data chunk " + std::to_string(k) + " dropped", dropped.bytes(), Verdict::SizeIfRead);
            repeated.chunks.insert(repeated.chunks.begin() + static_cast<long>(idat[k]), good.chunks[idat[k]]);
            add("image data chunk " + std::to_string(k) + " twice", repeated.bytes(), Verdict::SizeIfRead);
            if (k + 1 < idat.size()) {
                PngChunks swapped = good;
                std::swap(swapped.chunks[idat[k]], swapped.chunks[idat[k + 1]]);
                add("image data chunks " + std::to_string(k) + " and " + std::to_string(k + 1) + " swapped",
                    swapped.bytes(), Verdict::SizeIfRead);
            }
        }
    }

    // Builds new image data, with the damage in the rows, in the zlib stream around them or in
    // both. withImageData makes the chunks anew, so the chunk checksums do not give the damage
    // away.
    void recompressed()
    {
        const size_t whole = rows.size();
        auto firstBytes = [&](size_t keep) { return Bytes(rows.begin(), rows.begin() + static_cast<long>(keep)); };
        // Too few rows: cut before each row, after its filter byte, inside
        // it, and in the last few bytes.
        std::set<size_t> cuts;
        // With rows of 17 bytes, the second row is cut at 17, at 18 and at (17 + 34) / 2 = 25. The
        // last entry of starts is the whole length and begins no row, hence r + 1.
        for (size_t r = 0; r + 1 < starts.size(); ++r) {
            cuts.insert(starts[r]);
            cuts.insert(starts[r] + 1);
            cuts.insert((starts[r] + starts[r + 1]) / 2);
        }
        for (size_t back = 1; back <= 8 && back <= whole; ++back)
            cuts.insert(whole - back);
        for (size_t keep : cuts)
            if (keep < whole)
                add("recompressed, " + std::to_string(keep) + " of the " + std::to_string(whole) + " bytes of rows",
                    withImageData(good, deflateAll(firstBytes(keep))), Verdict::Refused);

        // Too many rows: the picture's rows come first, whole.
        const size_t rowSize = starts.size() > 1 ? starts[1] - starts[0] : 1;
        // rowSize is that of the first row, which in an interlaced picture belongs to the first
        // pass.
        for (size_t extra : {size_t(1), rowSize, size_t(1000), whole}) {
            Bytes more = rows;
            const Bytes tail = noise(random, extra);
            more.insert(more.end(), tail.begin(), tail.end());
            add("recompressed, " + std::to_string(extra) + " bytes past the rows", withImageData(good, deflateAll(more)),
                Verdict::PixelsIfRead);
        }

        // A wrong checksum of the rows, the stream cut short, a wrong header.
        const Bytes sound = deflateAll(rows);
        // A zlib stream ends with its 4 adler32 bytes: in a stream of 60 bytes, b from 0 to 3
        // changes bytes 56 to 59. The compressed rows before them stay whole.
        for (size_t b = 0; b < 4; ++b) {
            Bytes wrong = sound;
            wrong[wrong.size() - 4 + b] ^= 0x5a;
            add("recompressed, adler32 byte " + std::to_string(b) + " wrong", withImageData(good, wrong),
                Verdict::PixelsIfRead);
        }
        std::set<size_t> shortBy;
        // Losing 1 to 4 bytes takes only from the adler32, 5 to 8 also from the deflate data. The
        // random lengths below can reach the whole stream, which leaves one empty IDAT chunk.
        for (size_t b = 1; b <= 8; ++b)
            shortBy.insert(b);
        for (int n = 0; n < 24; ++n)
            shortBy.insert(1 + random.below(static_cast<uint32_t>(sound.size())));
        for (size_t by : shortBy)
            if (by <= sound.size())
                add("recompressed stream missing its last " + std::to_string(by) + " bytes",
                    withImageData(good, Bytes(sound.begin(), sound.end() - static_cast<long>(by))),
                    Verdict::PixelsIfRead);
        const std::pair<size_t, unsigned char> headers[] = {{0, 0x79}, {0, 0x08}, {1, 0xbb}, {1, 0x20}};
        // One of the two zlib header bytes is replaced; the deflate data and the adler32 stay
        // those of the good rows.
        for (const auto& header : headers) {
            Bytes wrong = sound;
            wrong[header.first] = header.second;
            add("recompressed, zlib header byte " + std::to_string(header.first) + " = " + hex(header.second),
                withImageData(good, wrong), Verdict::SizeIfRead);
        }

        // Noise as rows: with sound filter bytes, with any, too few rows,
        // and noise that is no zlib stream at all.
        for (int n = 0; n < 12; ++n) {
            Bytes made = noise(random, whole);
            // PNG has five filter types, 0 to 4. The first eight copies get one of these at each
            // row start, the last four keep whatever byte the noise put there.
            if (n < 8)
                for (size_t r = 0; r + 1 < starts.size(); ++r)
                    made[starts[r]] = static_cast<unsigned char>(random.below(5));
            add(std::string("recompressed noise, ") + (n < 8 ? "sound" : "any") + " filter bytes",
                withImageData(good, deflateAll(made)), Verdict::SizeIfRead);
        }
        for (int n = 0; n < 4; ++n) {
            // Ends at a row start about halfway: 5 rows give 6 entries, and entry 3 is the length
            // of the first 3 rows. The picture needs at least two rows for this to be less than
            // the whole.
            Bytes made = noise(random, starts[starts.size() / 2]);
            // starts reaches beyond the shortened data, so the second condition keeps the writes
            // inside made.
            for (size_t r = 0; r + 1 < starts.size() && starts[r] < made.size(); ++r)
                made[starts[r]] = static_cast<unsigned char>(random.below(5));
            add("recompressed noise, only " + std::to_string(made.size()) + " of " + std::to_string(whole) + " bytes",
                withImageData(good, deflateAll(made)), Verdict::Refused);
        }
        for (int n = 0; n < 4; ++n)
            add("noise as image data", withImageData(good, noise(random, 50 + random.below(450))), Verdict::SizeIfRead);

        // Sound files: the same stream in other chunk sizes, an empty chunk.
        const Bytes stream = imageStream(good);
        for (size_t piece : {size_t(1), size_t(7)})
            add("image data in chunks of " + std::to_string(piece) + " bytes", withImageData(good, stream, piece),
                Verdict::Pixels);
        add("image data recompressed whole", withImageData(good, sound), Verdict::Pixels);
        PngChunks withEmpty = good;
        const auto first = std::find_if(withEmpty.chunks.begin(), withEmpty.chunks.end(), isImageData);
        // PNG wants the IDAT chunks next to one another, so the empty one goes right behind the
        // first. There is a first, or the constructor would have thrown when inflating.
        withEmpty.chunks.insert(first + 1, PngChunk::make("IDAT", {}));
        add("an empty image data chunk among them", withEmpty.bytes(), Verdict::Pixels);
    }

    // Gives each chunk a wrong length field over unchanged data, which makes a reader look for the
    // checksum and the next chunk in the wrong place. Then it changes the data and makes the
    // length and checksum match, so only the contents can show the damage.
    void chunkLengths()
    {
        for (size_t i = 0; i < good.chunks.size(); ++i) {
            const PngChunk& chunk = good.chunks[i];
            const std::string name = "chunk " + std::to_string(i) + " (" + chunk.type + ")";
            const bool changesPixels = chunk.type == "tRNS";
            const uint32_t length = chunk.length;
            // For the 13 bytes of IHDR this gives 0, 12, 14, 18 and the three large values, of
            // which 0x7fffffff is the largest length PNG allows. For an empty chunk the 0 is the
            // true length and is erased below.
            std::set<uint32_t> lengths = {0, length + 1, length + 5, 0x7fffffffu, 0x80000000u, 0xffffffffu};
            if (length > 0)
                lengths.insert(length - 1);
            lengths.erase(length);
            for (uint32_t wrong : lengths) {
                PngChunks file = good;
                file.chunks[i].length = wrong;
                add(name + " says it holds " + hex(wrong) + " bytes", file.bytes(),
                    changesPixels ? Verdict::SizeIfRead : Verdict::PixelsIfRead);
            }
            // The data itself cut or grown, the length and checksum right.
            const bool touchesPixels = changesPixels || chunk.type == "IDAT" || chunk.type == "PLTE";
            // 13 bytes of data are cut by 1, 6 and 13. For an empty chunk the cut by 1 is too long
            // and the other two are 0, so only the growing changes are made.
            for (long change : {-1L, -static_cast<long>(chunk.data.size() / 2), -static_cast<long>(chunk.data.size()),
                                1L, 3L, 100L}) {
                if (change < 0 && static_cast<size_t>(-change) > chunk.data.size())
                    continue;
                if (change == 0)
                    continue;
                PngChunks file = good;
                Bytes& data = file.chunks[i].data;
                if (change < 0)
                    data.resize(data.size() - static_cast<size_t>(-change));
                else {
                    const Bytes more = noise(random, static_cast<size_t>(change));
                    data.insert(data.end(), more.begin(), more.end());
                }
                file.chunks[i].refresh();
                add(name + " data " + (change < 0 ? "cut by " : "grown by ") + std::to_string(change < 0 ? -change : change)
                        + " bytes, checksum right",
                    file.bytes(), touchesPixels ? Verdict::SizeIfRead : Verdict::PixelsIfRead);
            }
        }
    }

    void oversizedChunks(bool overLibraryLimit)
    {
        const size_t firstImageData = static_cast<size_t>(
            std::find_if(good.chunks.begin(), good.chunks.end(), isImageData) - good.chunks.begin());
        // The index of the last chunk: inserting there puts the new chunk in front of it, so the
        // file's closing chunk stays last.
        const size_t end = good.chunks.size() - 1;
        auto inserted = [&](size_t at, const PngChunk& chunk) {
            PngChunks file = good;
            file.chunks.insert(file.chunks.begin() + static_cast<long>(at), chunk);
            return file;
        };
        // The data of a tEXt chunk is a keyword, a zero byte and the text. size counts all three,
        // so the letters fill size - 8 bytes.
        auto text = [&](size_t size) {
            std::string body = std::string("Comment") + '\0';
            for (size_t i = 0; body.size() < size; ++i)
                body += static_cast<char>('a' + i % 26);
            return PngChunk::make("tEXt", Bytes(body.begin(), body.end()));
        };
        // The lower-case first letter marks the chunk as ancillary: a reader that does not know it
        // may skip it and still decode the picture.
        const PngChunk big = PngChunk::make("teSt", noise(random, 2 << 20));
        add("a private chunk of 2 MB before the image data", inserted(firstImageData, big).bytes(), Verdict::PixelsIfRead);
        add("a private chunk of 2 MB after the image data", inserted(end, big).bytes(), Verdict::PixelsIfRead);
        add("a text chunk of 1 MB before the image data", inserted(firstImageData, text(1 << 20)).bytes(),
            Verdict::PixelsIfRead);
        if (overLibraryLimit)
            add("a text chunk of 9 MB after the image data", inserted(end, text(9 << 20)).bytes(), Verdict::PixelsIfRead);
        // Chunks that claim more than the file holds, before the rows.
        for (uint32_t claimed : {uint32_t(2 << 20), 0x7ffffff0u}) {
            PngChunk cut = big;
            cut.length = claimed;
            // The inserted chunk starts where the first IDAT stood, so the offset from good holds
            // here too. Its 8 bytes of length and type and 512 KB of its data are kept, which
            // leaves no IDAT in the file. With 2 << 20 claimed the length is true and only the cut
            // is wrong.
            Bytes file = inserted(firstImageData, cut).bytes();
            file.resize(good.offsetOf(firstImageData) + 8 + (1 << 19));
            add("a private chunk claiming " + hex(claimed) + " bytes, the file ending 512 KB into it", file,
                Verdict::Refused);
        }
    }

    const GoodPngPicture& picture;
    SeededRandom random;
    PngChunks good;
    // The inflated image data, for each row a filter byte and then its bytes, still filtered.
    Bytes rows;
    std::vector<size_t> starts;
    std::vector<DamagedPng> copies;
};

} // namespace

// A new kind of damage needs an entry here and a case in both nameOf and damagedCopies.
const std::vector<Damage>& allDamages()
{
    static const std::vector<Damage> damages = {Damage::ChangedBytes,   Damage::Truncated,
                                                Damage::CompressedData, Damage::Recompressed,
                                                Damage::ChunkLengths,   Damage::OversizedChunks};
    return damages;
}

const char* nameOf(Damage damage)
{
    switch (damage) {
    case Damage::ChangedBytes: return "ChangedBytes";
    case Damage::Truncated: return "Truncated";
    case Damage::CompressedData: return "CompressedData";
    case Damage::Recompressed: return "Recompressed";
    case Damage::ChunkLengths: return "ChunkLengths";
    case Damage::OversizedChunks: return "OversizedChunks";
    }
    return "?";
}

// Each call makes its own Maker, so a kind of damage starts from the seed itself and gives the
// same copies whichever kinds were made before. A picture that does not parse or inflate as
// expected throws.
std::vector<DamagedPng> damagedCopies(const GoodPngPicture& picture, Damage damage, uint32_t seed)
{
    Maker maker(picture, seed);
    switch (damage) {
    case Damage::ChangedBytes: maker.changedBytes(); break;
    case Damage::Truncated: maker.truncated(); break;
    case Damage::CompressedData: maker.compressedData(); break;
    case Damage::Recompressed: maker.recompressed(); break;
    case Damage::ChunkLengths: maker.chunkLengths(); break;
    // A text chunk over libpng's own limit once only, to keep the time down.
    case Damage::OversizedChunks: maker.oversizedChunks(&picture == &goodPngPictures().front()); break;
    }
    return maker.copies;
}

} // namespace HostTest
