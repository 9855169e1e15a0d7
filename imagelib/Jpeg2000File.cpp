// SPDX-License-Identifier: GPL-3.0-or-later
#include "imagelib/Jpeg2000File.h"

#include "imagelib/PictureLimits.h"
#include "imagelib/WriteFailure.h"

#include <openjpeg.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {
constexpr const char* Jp2FileExtensions[] = {".j2k", ".jp2"};
// The database goes by the name: a .j2k file is a code stream to it, whatever it holds.
constexpr const char* Jp2FileMimeTypes[] = {"image/x-jp2-codestream", "image/jp2"};
constexpr std::uint8_t Jp2Signature[] = {0x00, 0x00, 0x00, 0x0c, 0x6a, 0x50,
                                         0x20, 0x20, 0x0d, 0x0a, 0x87, 0x0a};
constexpr const char* CodeStreamExtensions[] = {".jpc"};
constexpr const char* CodeStreamMimeTypes[] = {"image/x-jp2-codestream"};
constexpr std::uint8_t CodeStreamStart[] = {0xff, 0x4f, 0xff, 0x51};
} // namespace

const FormatIdentity Jp2FileIdentity{
    .extensions = Jp2FileExtensions, .magic = Jp2Signature, .mimeTypes = Jp2FileMimeTypes};
const FormatIdentity CodeStreamIdentity{
    .extensions = CodeStreamExtensions, .magic = CodeStreamStart, .mimeTypes = CodeStreamMimeTypes};

namespace {

enum class Jpeg2000Container { Jp2File, CodeStream };

struct CodecDeleter {
    void operator()(opj_codec_t* codec) const { opj_destroy_codec(codec); }
};
struct StreamDeleter {
    void operator()(opj_stream_t* stream) const { opj_stream_destroy(stream); }
};
struct ImageDeleter {
    void operator()(opj_image_t* image) const { opj_image_destroy(image); }
};
using CodecHandle = std::unique_ptr<opj_codec_t, CodecDeleter>;
using StreamHandle = std::unique_ptr<opj_stream_t, StreamDeleter>;
using ImageHandle = std::unique_ptr<opj_image_t, ImageDeleter>;

void DiscardMessage(const char*, void*) {}

void SilenceCodec(opj_codec_t* codec) {
    opj_set_info_handler(codec, DiscardMessage, nullptr);
    opj_set_warning_handler(codec, DiscardMessage, nullptr);
    opj_set_error_handler(codec, DiscardMessage, nullptr);
}

OPJ_CODEC_FORMAT CodecFormat(Jpeg2000Container container) {
    return container == Jpeg2000Container::Jp2File ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K;
}

// Precisions above this are cut down to it before the table look-up.
constexpr std::uint32_t TableBits = 16;

// How the samples of one component become 8-bit values: shift signed samples to start at 0,
// drop the bits beyond TableBits, clamp, then scale through a table. Columns of a component
// coarser than the first are picked through columns[x].
struct ChannelMap {
    const OPJ_INT32* data = nullptr;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::int64_t offset = 0;
    std::uint32_t dropBits = 0;
    std::int64_t maxValue = 0;
    std::vector<std::uint8_t> scale;
    std::vector<std::uint32_t> columns;
};

ChannelMap MapChannel(const opj_image_comp_t& comp, std::uint32_t width) {
    ChannelMap map;
    map.data = comp.data;
    map.width = comp.w;
    map.height = comp.h;
    map.offset = comp.sgnd ? std::int64_t(1) << (comp.prec - 1) : 0;
    map.dropBits = comp.prec > TableBits ? comp.prec - TableBits : 0;
    map.maxValue = (std::int64_t(1) << (comp.prec - map.dropBits)) - 1;
    map.scale.resize(std::size_t(map.maxValue) + 1);
    for (std::int64_t v = 0; v <= map.maxValue; ++v)
        map.scale[std::size_t(v)] = std::uint8_t((v * 255 + map.maxValue / 2) / map.maxValue);
    map.columns.resize(width);
    for (std::uint32_t x = 0; x < width; ++x)
        map.columns[x] = std::uint32_t(std::uint64_t(x) * comp.w / width);
    return map;
}

bool ComponentUsable(const opj_image_comp_t& comp) {
    return comp.w > 0 && comp.h > 0 && comp.prec > 0 && comp.prec <= 31;
}

// Checks what the header promises before the library allocates its sample planes.
bool HeaderAcceptable(const opj_image_t* header) {
    if (header->numcomps == 0) return false;
    std::int64_t planeBytes = 0;
    for (std::uint32_t c = 0; c < header->numcomps; ++c) {
        const opj_image_comp_t& comp = header->comps[c];
        if (!ComponentUsable(comp)) return false;
        planeBytes += std::int64_t(comp.w) * comp.h * std::int64_t(sizeof(OPJ_INT32));
    }
    return CheckPictureLimits(header->comps[0].w, header->comps[0].h) &&
           CheckDecoderBytes(planeBytes);
}

// Copies the decoded area into image with its top left corner at (left, top): as many rows and
// columns as the first component has, the other components stretched over them.
bool StoreArea(const opj_image_t* decoded, TImageDef* image, std::int64_t left, std::int64_t top) {
    const opj_image_comp_t& first = decoded->comps[0];
    const std::uint32_t count = decoded->numcomps >= 3 ? 3 : 1;
    // A palette of the JP2 file format may have made new components since the header was read.
    for (std::uint32_t c = 0; c < count; ++c)
        if (!decoded->comps[c].data || !ComponentUsable(decoded->comps[c])) return false;
    const std::uint32_t width = first.w, height = first.h;
    if (left < 0 || top < 0 || left + std::int64_t(width) > image->Width ||
        top + std::int64_t(height) > image->Height)
        return false;

    ChannelMap channels[3];
    for (std::uint32_t c = 0; c < count; ++c)
        channels[c] = MapChannel(decoded->comps[c], width);
    std::vector<std::uint8_t> values[3];
    for (std::uint32_t c = 0; c < count; ++c)
        values[c].resize(width);

    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t c = 0; c < count; ++c) {
            const ChannelMap& map = channels[c];
            const std::uint32_t row = std::uint32_t(std::uint64_t(y) * map.height / height);
            const OPJ_INT32* samples = map.data + std::size_t(row) * map.width;
            std::uint8_t* out = values[c].data();
            for (std::uint32_t x = 0; x < width; ++x) {
                const std::int64_t v = (samples[map.columns[x]] + map.offset) >> map.dropBits;
                out[x] = map.scale[std::size_t(v < 0 ? 0 : v > map.maxValue ? map.maxValue : v)];
            }
        }
        const std::uint8_t* red = values[0].data();
        const std::uint8_t* green = values[count == 3 ? 1 : 0].data();
        const std::uint8_t* blue = values[count == 3 ? 2 : 0].data();
        std::uint8_t* target = image->Row(int(top + y)) + left * 3;
        for (std::uint32_t x = 0; x < width; ++x, target += 3) {
            target[0] = blue[x];
            target[1] = green[x];
            target[2] = red[x];
        }
    }
    return true;
}

// The bytes the library reads, and where it has got to. As in a file, a skip or seek may go
// beyond the end; the next read there finds nothing.
struct StreamInput {
    std::span<const std::uint8_t> bytes;
    std::uint64_t position = 0;
};

// An open file with its header read and found acceptable.
struct Decoder {
    std::unique_ptr<StreamInput> input; // what stream reads; it stays where it is when moved
    StreamHandle stream;
    CodecHandle codec;
    ImageHandle image;
};

std::uint64_t GetBE(const std::uint8_t* p, int count) {
    std::uint64_t value = 0;
    for (int i = 0; i < count; ++i)
        value = value << 8 | p[i];
    return value;
}

// Where the code stream starts: at once, or in the JP2 file's contiguous code stream box.
// -1 when the boxes do not lead to one.
long CodeStreamOffset(std::span<const std::uint8_t> bytes, Jpeg2000Container container) {
    if (container == Jpeg2000Container::CodeStream) return 0;
    long offset = 0;
    while (std::uint64_t(offset) + 8 <= bytes.size()) {
        const std::uint8_t* box = bytes.data() + offset;
        std::uint64_t length = GetBE(box, 4);
        long header = 8;
        if (length == 1) {
            if (std::uint64_t(offset) + 16 > bytes.size()) return -1;
            length = GetBE(box + 8, 8);
            header = 16;
        }
        if (GetBE(box + 4, 4) == 0x6a703263) return offset + header; // "jp2c"
        if (length < std::uint64_t(header) || length > 0x7fffffff - std::uint64_t(offset))
            return -1;
        offset += long(length);
    }
    return -1;
}

// OpenJPEG sets up bookkeeping for every tile of the grid as it reads the header, before any
// check of ours can run: some 10 KiB a tile and 1 KiB more for each component of a tile
// (measured), so a few bytes declaring a fine grid of many components would cost gigabytes. The
// grid may cost what its pixels would cost again (4 bytes a pixel, so tiles of 64 x 64 in three
// components pass) and a fixed 64 MiB beside.
constexpr std::uint64_t TileBookkeepingBytes = 10 << 10;
constexpr std::uint64_t TileComponentBookkeepingBytes = 1 << 10;
constexpr std::uint64_t GridAllowanceBytes = std::uint64_t(64) << 20;

std::uint64_t CeilDiv(std::uint64_t a, std::uint64_t b) {
    return (a + b - 1) / b;
}

// Reads the size marker itself (at the start of a code stream, or at the start of the JP2
// file's code stream box) and checks, before OpenJPEG allocates, the picture against the limits,
// the tile grid's bookkeeping as above and the sample planes of a whole decode against
// MaxDecoderBytes; a refusal shows the sizing message. True when the marker passes or the file
// holds no readable size marker (OpenJPEG then refuses it itself).
bool SizeMarkerAcceptable(std::span<const std::uint8_t> bytes, Jpeg2000Container container) {
    const long start = CodeStreamOffset(bytes, container);
    constexpr std::size_t SizeMarkerBytes = 42;
    if (start < 0 || std::uint64_t(start) + SizeMarkerBytes > bytes.size()) return true;
    const std::uint8_t* siz = bytes.data() + start;
    if (GetBE(siz, 4) != 0xff4fff51) return true;
    const std::uint64_t width = GetBE(siz + 8, 4), height = GetBE(siz + 12, 4);
    const std::uint64_t left = GetBE(siz + 16, 4), top = GetBE(siz + 20, 4);
    const std::uint64_t tileWidth = GetBE(siz + 24, 4), tileHeight = GetBE(siz + 28, 4);
    const std::uint64_t tileLeft = GetBE(siz + 32, 4), tileTop = GetBE(siz + 36, 4);
    const std::uint64_t components = GetBE(siz + 40, 2);
    if (width <= left || height <= top || tileWidth == 0 || tileHeight == 0 || tileLeft > left ||
        tileTop > top || components == 0 ||
        std::uint64_t(start) + SizeMarkerBytes + 3 * components > bytes.size())
        return true;
    // Sides of up to 2^32 make products beyond 64 bits: the estimates are in floating point.
    const std::uint8_t* first = siz + SizeMarkerBytes + 1;
    if (first[0] == 0 || first[1] == 0) return true;
    if (!CheckPictureLimits(std::int64_t(CeilDiv(width, first[0]) - CeilDiv(left, first[0])),
                            std::int64_t(CeilDiv(height, first[1]) - CeilDiv(top, first[1]))))
        return false;
    const double pixels = double(width - left) * double(height - top);
    const double tiles = double(CeilDiv(width - tileLeft, tileWidth)) *
                         double(CeilDiv(height - tileTop, tileHeight));
    const double bookkeeping =
        tiles * double(TileBookkeepingBytes + components * TileComponentBookkeepingBytes);
    if (bookkeeping > double(GridAllowanceBytes) + 4 * pixels)
        return RefuseOversizedPicture("JPEG 2000 grid of " + std::to_string(std::uint64_t(tiles)) +
                                      " tiles by " + std::to_string(components) +
                                      " components, too many for its picture");
    double planeBytes = 0;
    for (std::uint64_t c = 0; c < components; ++c) {
        const std::uint8_t* sampling = siz + SizeMarkerBytes + 3 * c + 1;
        if (sampling[0] == 0 || sampling[1] == 0) return true;
        planeBytes += double(CeilDiv(width, sampling[0]) - CeilDiv(left, sampling[0])) *
                      double(CeilDiv(height, sampling[1]) - CeilDiv(top, sampling[1])) *
                      double(sizeof(OPJ_INT32));
    }
    return CheckDecoderBytes(planeBytes > double(MaxDecoderBytes()) ? MaxDecoderBytes() + 1
                                                                    : std::int64_t(planeBytes));
}

OPJ_SIZE_T ReadInput(void* target, OPJ_SIZE_T count, void* data) {
    auto* input = static_cast<StreamInput*>(data);
    if (input->position >= input->bytes.size()) return OPJ_SIZE_T(-1);
    const std::size_t done = std::min<std::uint64_t>(count, input->bytes.size() - input->position);
    std::memcpy(target, input->bytes.data() + input->position, done);
    input->position += done;
    return done;
}

OPJ_OFF_T SkipInput(OPJ_OFF_T count, void* data) {
    auto* input = static_cast<StreamInput*>(data);
    if (count < 0 && std::uint64_t(-count) > input->position) return -1;
    input->position += std::uint64_t(count);
    return count;
}

OPJ_BOOL SeekInput(OPJ_OFF_T position, void* data) {
    if (position < 0) return OPJ_FALSE;
    static_cast<StreamInput*>(data)->position = std::uint64_t(position);
    return OPJ_TRUE;
}

bool OpenDecoder(std::span<const std::uint8_t> bytes, Jpeg2000Container container,
                 Decoder& decoder) {
    if (!SizeMarkerAcceptable(bytes, container)) return false;
    decoder.input = std::make_unique<StreamInput>(StreamInput{bytes});
    decoder.stream.reset(opj_stream_default_create(OPJ_TRUE));
    if (!decoder.stream) return false;
    opj_stream_set_user_data(decoder.stream.get(), decoder.input.get(), nullptr);
    opj_stream_set_user_data_length(decoder.stream.get(), bytes.size());
    opj_stream_set_read_function(decoder.stream.get(), ReadInput);
    opj_stream_set_skip_function(decoder.stream.get(), SkipInput);
    opj_stream_set_seek_function(decoder.stream.get(), SeekInput);
    decoder.codec.reset(opj_create_decompress(CodecFormat(container)));
    if (!decoder.codec) return false;
    SilenceCodec(decoder.codec.get());
    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    if (!opj_setup_decoder(decoder.codec.get(), &parameters)) return false;
    opj_image_t* header = nullptr;
    const bool headerRead = opj_read_header(decoder.stream.get(), decoder.codec.get(), &header);
    decoder.image.reset(header);
    return headerRead && header && HeaderAcceptable(header);
}

// The number of tiles in the grid; 0 when the library cannot tell.
std::uint64_t TileCount(opj_codec_t* codec) {
    opj_codestream_info_v2_t* info = opj_get_cstr_info(codec);
    if (!info) return 0;
    const std::uint64_t count = std::uint64_t(info->tw) * info->th;
    opj_destroy_cstr_info(&info);
    return count;
}

// Working memory of one band: the library's 32-bit samples of every component.
constexpr std::int64_t BandBytes = std::int64_t(64) << 20;

enum class PartResult { Done, Failed, NeedsWholeDecode };

// A picture of one tile is decoded in bands of rows, each band its own decode area, so the
// library's sample planes hold one band instead of the whole picture. A palette (JP2) is applied
// by the library to each decode only once, so such a picture is handed back for a whole decode.
PartResult DecodeInBands(Decoder& decoder, TImageDef* image) {
    opj_image_t* decoded = decoder.image.get();
    const std::uint32_t components = decoded->numcomps;
    const opj_image_comp_t& first = decoded->comps[0];
    if (!image->SetSize(int(first.w), int(first.h))) return PartResult::Failed;
    const std::int64_t rowBytes = std::int64_t(decoded->x1 - decoded->x0) * components * 4;
    const std::uint32_t bandRows = std::uint32_t(
        std::clamp<std::int64_t>(BandBytes / rowBytes, 64, decoded->y1 - decoded->y0));
    const OPJ_INT32 x0 = OPJ_INT32(decoded->x0), x1 = OPJ_INT32(decoded->x1);
    const std::uint32_t y1 = decoded->y1;
    int row = 0;
    for (std::uint32_t top = decoded->y0; top < y1;) {
        const std::uint32_t bottom =
            std::uint32_t(std::min<std::uint64_t>(y1, std::uint64_t(top) + bandRows));
        if (!opj_set_decode_area(decoder.codec.get(), decoded, x0, OPJ_INT32(top), x1,
                                 OPJ_INT32(bottom)) ||
            !opj_decode(decoder.codec.get(), decoder.stream.get(), decoded))
            return PartResult::Failed;
        if (decoded->numcomps != components) return PartResult::NeedsWholeDecode;
        if (!StoreArea(decoded, image, 0, row)) return PartResult::Failed;
        row += int(decoded->comps[0].h);
        top = bottom;
    }
    if (row != image->Height) return PartResult::Failed;
    return opj_end_decompress(decoder.codec.get(), decoder.stream.get()) ? PartResult::Done
                                                                         : PartResult::Failed;
}

bool DecodeWhole(Decoder& decoder, TImageDef* image) {
    opj_image_t* decoded = decoder.image.get();
    if (!opj_decode(decoder.codec.get(), decoder.stream.get(), decoded) ||
        !opj_end_decompress(decoder.codec.get(), decoder.stream.get()))
        return false;
    const opj_image_comp_t& first = decoded->comps[0];
    if (!ComponentUsable(first) || !image->SetSize(int(first.w), int(first.h))) return false;
    return StoreArea(decoded, image, 0, 0);
}

// A tiled picture is decoded a tile at a time, each stored straight into the picture, so the
// library's sample planes hold one tile instead of the whole picture. A palette (JP2) is applied
// only to the first tile, and a tile the library cannot decode on its own ends its decoder (a
// whole decode leaves tiles missing from a damaged file black): both go to a whole decode.
PartResult DecodeByTiles(Decoder& decoder, TImageDef* image, std::uint64_t tiles) {
    opj_image_t* decoded = decoder.image.get();
    const std::uint32_t components = decoded->numcomps;
    const std::int64_t left = decoded->comps[0].x0, top = decoded->comps[0].y0;
    if (!image->SetSize(int(decoded->comps[0].w), int(decoded->comps[0].h)))
        return PartResult::Failed;
    for (std::uint64_t tile = 0; tile < tiles; ++tile) {
        if (!opj_get_decoded_tile(decoder.codec.get(), decoder.stream.get(), decoded,
                                  OPJ_UINT32(tile)) ||
            decoded->numcomps != components)
            return PartResult::NeedsWholeDecode;
        const opj_image_comp_t& first = decoded->comps[0];
        if (!StoreArea(decoded, image, first.x0 - left, first.y0 - top)) return PartResult::Failed;
    }
    return PartResult::Done;
}

// The rate of an option text "rate=R"; 0 (lossless) for an empty or unusable text.
double RateFromOptions(const std::string& optionText) {
    const std::string key = "rate=";
    if (optionText.compare(0, key.size(), key) != 0) return 0;
    const double rate = std::strtod(optionText.c_str() + key.size(), nullptr);
    return rate > 0 && rate < 1 ? rate : 0;
}

// The file a coded picture goes to. OpenJPEG's own file stream ignores failed writes (a full
// disk), so the writer keeps its own and remembers any failure.
struct OutputFile {
    std::FILE* file;
    bool failed = false;
};

OPJ_SIZE_T WriteToFile(void* buffer, OPJ_SIZE_T bytes, void* data) {
    auto* out = static_cast<OutputFile*>(data);
    if (std::fwrite(buffer, 1, bytes, out->file) == bytes) return bytes;
    NoteWriteFailure(errno);
    out->failed = true;
    return OPJ_SIZE_T(-1);
}

OPJ_OFF_T SkipInFile(OPJ_OFF_T bytes, void* data) {
    auto* out = static_cast<OutputFile*>(data);
    if (fseeko(out->file, bytes, SEEK_CUR) == 0) return bytes;
    out->failed = true;
    return -1;
}

OPJ_BOOL SeekInFile(OPJ_OFF_T position, void* data) {
    auto* out = static_cast<OutputFile*>(data);
    if (fseeko(out->file, position, SEEK_SET) == 0) return OPJ_TRUE;
    out->failed = true;
    return OPJ_FALSE;
}

// The library refuses more wavelet levels than the smaller side can be halved.
int ResolutionsFor(int width, int height) {
    int resolutions = 1;
    for (int side = std::min(width, height); side > 1 && resolutions < 6; side /= 2)
        ++resolutions;
    return resolutions;
}

bool ReadJpeg2000(const ByteSource& source, TImageDef* image, Jpeg2000Container container) {
    if (!source.Readable()) return false;
    Decoder decoder;
    if (!OpenDecoder(source.Bytes(), container, decoder)) return false;
    const std::uint64_t tiles = TileCount(decoder.codec.get());
    if (tiles > 0) {
        const PartResult result =
            tiles == 1 ? DecodeInBands(decoder, image) : DecodeByTiles(decoder, image, tiles);
        if (result != PartResult::NeedsWholeDecode) return result == PartResult::Done;
        decoder = Decoder();
        if (!OpenDecoder(source.Bytes(), container, decoder)) return false;
    }
    return DecodeWhole(decoder, image);
}

bool WriteJpeg2000(const std::string& fileName, const TImageDef* image, Jpeg2000Container container,
                   const std::string& optionText) {
    if (!image || !image->Bits) return false;
    const int width = image->Width, height = image->Height;

    opj_image_cmptparm_t planes[3];
    for (opj_image_cmptparm_t& plane : planes) {
        plane = {};
        plane.dx = plane.dy = 1;
        plane.w = std::uint32_t(width);
        plane.h = std::uint32_t(height);
        plane.prec = 8;
    }
    ImageHandle picture(opj_image_create(3, planes, OPJ_CLRSPC_SRGB));
    if (!picture) return false;
    picture->x1 = std::uint32_t(width);
    picture->y1 = std::uint32_t(height);
    OPJ_INT32* red = picture->comps[0].data;
    OPJ_INT32* green = picture->comps[1].data;
    OPJ_INT32* blue = picture->comps[2].data;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* source = image->Row(y);
        for (int x = 0; x < width; ++x, source += 3) {
            *blue++ = source[0];
            *green++ = source[1];
            *red++ = source[2];
        }
    }

    opj_cparameters_t parameters;
    opj_set_default_encoder_parameters(&parameters);
    const double rate = RateFromOptions(optionText);
    parameters.tcp_numlayers = 1;
    parameters.cp_disto_alloc = 1;
    parameters.tcp_rates[0] = rate > 0 ? float(1 / rate) : 0;
    parameters.irreversible = 0;
    parameters.tcp_mct = 1;
    parameters.numresolution = ResolutionsFor(width, height);

    CodecHandle codec(opj_create_compress(CodecFormat(container)));
    if (!codec) return false;
    SilenceCodec(codec.get());
    if (!opj_setup_encoder(codec.get(), &parameters, picture.get())) return false;
    OutputFile out{OpenForWriting(fileName)};
    if (!out.file) return false;
    StreamHandle stream(opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_FALSE));
    bool coded = false;
    if (stream) {
        opj_stream_set_user_data(stream.get(), &out, nullptr);
        opj_stream_set_write_function(stream.get(), WriteToFile);
        opj_stream_set_skip_function(stream.get(), SkipInFile);
        opj_stream_set_seek_function(stream.get(), SeekInFile);
        coded = opj_start_compress(codec.get(), picture.get(), stream.get()) &&
                opj_encode(codec.get(), stream.get()) &&
                opj_end_compress(codec.get(), stream.get());
        stream.reset(); // writes what the stream still buffers
    }
    const bool closed = CloseWritten(out.file);
    return coded && !out.failed && closed;
}

} // namespace

std::string JasPerOptionText(const TImgOpts& options) {
    if (options.J2kLossless || options.JpegQuality >= 100) return "";
    const int quality = std::max(1, int(options.JpegQuality));
    return (quality >= 10 ? "rate=0." : "rate=0.0") + std::to_string(quality);
}

ReadOutcome ReadJp2File(const ByteSource& source, TImageDef& image, const ReadRequest&) {
    return {ReadJpeg2000(source, &image, Jpeg2000Container::Jp2File)};
}

ReadOutcome ReadCodeStreamFile(const ByteSource& source, TImageDef& image, const ReadRequest&) {
    return {ReadJpeg2000(source, &image, Jpeg2000Container::CodeStream)};
}

bool WriteJp2File(const std::string& fileName, const TImageDef& image,
                  const WriteSettings& settings) {
    return WriteJpeg2000(fileName, &image, Jpeg2000Container::Jp2File,
                         JasPerOptionText(settings.options));
}

bool WriteCodeStreamFile(const std::string& fileName, const TImageDef& image,
                         const WriteSettings& settings) {
    return WriteJpeg2000(fileName, &image, Jpeg2000Container::CodeStream,
                         JasPerOptionText(settings.options));
}
