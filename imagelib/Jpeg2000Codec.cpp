/*
 * Reads and writes JPEG 2000 files through OpenJPEG, converting between its planes of 32-bit
 * samples, one for each component, and picture rows of blue, green, red bytes. Reading goes from
 * the header, whose sizes are checked first, to a decode of the whole picture, and then through
 * one lookup table for each channel into the target. Writing fills three 8-bit planes, sets up the
 * encoder and only then opens the output. Library objects sit in owning handles, so an early
 * return frees them, and failures come back as false.
 */
#include "Jpeg2000Codec.h"

#include "PictureLimits.h"

#include <openjpeg.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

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

// Must run right after the codec is created, so that messages from its setup are dropped too;
// callers learn of a failure from return values only.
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
    // Borrowed from the decoded image, which must outlive the map.
    const OPJ_INT32* data = nullptr;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::int64_t offset = 0;
    std::uint32_t dropBits = 0;
    // The highest sample value after the shift, and so the last index of scale.
    std::int64_t maxValue = 0;
    std::vector<std::uint8_t> scale;
    std::vector<std::uint32_t> columns;
};

// Needs a component that passed ComponentUsable: a precision of 0 would make maxValue 0 and the
// scaling below divide by it.
ChannelMap MapChannel(const opj_image_comp_t& comp, std::uint32_t width) {
    ChannelMap map;
    map.data = comp.data;
    map.width = comp.w;
    map.height = comp.h;
    // Half the range: for signed 8-bit samples it is 128, which moves -128..127 to 0..255.
    map.offset = comp.sgnd ? std::int64_t(1) << (comp.prec - 1) : 0;
    // A 20-bit component drops 4 bits and gets a table of 65536 entries instead of a million.
    map.dropBits = comp.prec > TableBits ? comp.prec - TableBits : 0;
    map.maxValue = (std::int64_t(1) << (comp.prec - map.dropBits)) - 1;
    map.scale.resize(std::size_t(map.maxValue) + 1);
    // Adding half of maxValue rounds to the nearest value: at 10 bits, 512 gives (130560 + 511) /
    // 1023 = 128, where plain division would give 127.
    for (std::int64_t v = 0; v <= map.maxValue; ++v)
        map.scale[std::size_t(v)] = std::uint8_t((v * 255 + map.maxValue / 2) / map.maxValue);
    map.columns.resize(width);
    // The product is taken in 64 bits because two 32-bit sides can overflow. With 4 samples for 8
    // columns, column 5 picks sample 2; the result stays below comp.w because x is below width.
    for (std::uint32_t x = 0; x < width; ++x)
        map.columns[x] = std::uint32_t(std::uint64_t(x) * comp.w / width);
    return map;
}

bool ComponentUsable(const opj_image_comp_t& comp) {
    return comp.w > 0 && comp.h > 0 && comp.prec > 0 && comp.prec <= 31;
}

// Checks what the header promises before the library allocates its sample planes.
bool HeaderAcceptable(const opj_image_t* header) {
    // The limit check below reads comps[0], which an image without components does not have.
    if (header->numcomps == 0) return false;
    std::int64_t planeBytes = 0;
    for (std::uint32_t c = 0; c < header->numcomps; ++c) {
        const opj_image_comp_t& comp = header->comps[c];
        if (!ComponentUsable(comp)) return false;
        // Every component counts, even those StorePicture ignores, since the library decodes them
        // all.
        planeBytes += std::int64_t(comp.w) * comp.h * std::int64_t(sizeof(OPJ_INT32));
    }
    return CheckPictureLimits(header->comps[0].w, header->comps[0].h) &&
           CheckDecoderBytes(planeBytes);
}

// The first component sets the picture's size. With three or more, the first three are taken as
// red, green and blue; with one or two, the first alone makes a grey picture.
bool StorePicture(const opj_image_t* decoded, TImageDef* image) {
    const opj_image_comp_t& first = decoded->comps[0];
    const std::uint32_t count = decoded->numcomps >= 3 ? 3 : 1;
    // A palette of the JP2 file format may have made new components since the header was read.
    for (std::uint32_t c = 0; c < count; ++c)
        if (!decoded->comps[c].data || !ComponentUsable(decoded->comps[c])) return false;
    if (!image->SetSize(int(first.w), int(first.h))) return false;

    const std::uint32_t width = first.w, height = first.h;
    ChannelMap channels[3];
    for (std::uint32_t c = 0; c < count; ++c)
        channels[c] = MapChannel(decoded->comps[c], width);
    std::vector<std::uint8_t> values[3];
    for (std::uint32_t c = 0; c < count; ++c)
        values[c].resize(width);

    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t c = 0; c < count; ++c) {
            const ChannelMap& map = channels[c];
            // Rows of a coarser component repeat just as columns do: with 4 rows for a height of
            // 8, rows 4 and 5 both read row 2.
            const std::uint32_t row = std::uint32_t(std::uint64_t(y) * map.height / height);
            const OPJ_INT32* samples = map.data + std::size_t(row) * map.width;
            std::uint8_t* out = values[c].data();
            for (std::uint32_t x = 0; x < width; ++x) {
                // The offset has to be added before the shift, so that the value is no longer
                // negative when bits are dropped. A signed 20-bit -1 becomes 524287, then 32767.
                const std::int64_t v = (samples[map.columns[x]] + map.offset) >> map.dropBits;
                // Clamping keeps a sample outside its declared range from indexing outside the
                // table.
                out[x] = map.scale[std::size_t(v < 0 ? 0 : v > map.maxValue ? map.maxValue : v)];
            }
        }
        const std::uint8_t* red = values[0].data();
        // A grey picture reads the same row of values for all three colours.
        const std::uint8_t* green = values[count == 3 ? 1 : 0].data();
        const std::uint8_t* blue = values[count == 3 ? 2 : 0].data();
        std::uint8_t* target = image->Row(int(y));
        for (std::uint32_t x = 0; x < width; ++x, target += 3) {
            target[0] = blue[x];
            target[1] = green[x];
            target[2] = red[x];
        }
    }
    return true;
}

// The rate of an option text "rate=R"; 0 (lossless) for an empty or unusable text.
double RateFromOptions(const std::string& optionText) {
    // The text must begin with the key. "rate=0.25" gives 0.25; "rate=1", or a text without a
    // number, gives 0.
    const std::string key = "rate=";
    if (optionText.compare(0, key.size(), key) != 0) return 0;
    const double rate = std::strtod(optionText.c_str() + key.size(), nullptr);
    return rate > 0 && rate < 1 ? rate : 0;
}

// The library refuses more wavelet levels than the smaller side can be halved.
int ResolutionsFor(int width, int height) {
    // Each halving adds one resolution: a smaller side of 1 gives 1, 8 gives 4, and 32 or more
    // reaches the cap of 6.
    int resolutions = 1;
    for (int side = std::min(width, height); side > 1 && resolutions < 6; side /= 2)
        ++resolutions;
    return resolutions;
}

} // namespace

bool ReadJpeg2000File(const std::string& fileName, TImageDef* image, Jpeg2000Container container) {
    StreamHandle stream(opj_stream_create_default_file_stream(fileName.c_str(), OPJ_TRUE));
    if (!stream) return false;
    CodecHandle codec(opj_create_decompress(CodecFormat(container)));
    if (!codec) return false;
    SilenceCodec(codec.get());
    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    if (!opj_setup_decoder(codec.get(), &parameters)) return false;

    opj_image_t* header = nullptr;
    const bool headerRead = opj_read_header(stream.get(), codec.get(), &header);
    // The handle takes whatever the header call left, before its result is tested, so a failed
    // read frees it too.
    ImageHandle decoded(header);
    if (!headerRead || !decoded || !HeaderAcceptable(decoded.get())) return false;
    // The picture is stored only after the end of the stream has been accepted as well; until then
    // image is unchanged.
    if (!opj_decode(codec.get(), stream.get(), decoded.get()) ||
        !opj_end_decompress(codec.get(), stream.get()))
        return false;
    return StorePicture(decoded.get(), image);
}

bool WriteJpeg2000File(const std::string& fileName, const TImageDef* image,
                       Jpeg2000Container container, const std::string& optionText) {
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
    // opj_image_create sizes the planes but leaves the picture's extent at 0, and the encoder
    // takes its size from x1 and y1.
    picture->x1 = std::uint32_t(width);
    picture->y1 = std::uint32_t(height);
    // Each plane is one unbroken run of width * height samples, so these pointers just advance;
    // only the source row is looked up anew.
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
    // Makes the encoder distribute data by the rate set below.
    parameters.cp_disto_alloc = 1;
    // OpenJPEG wants a compression ratio, the reciprocal of the rate: 0.25 becomes 4. A ratio of 0
    // asks for lossless coding.
    parameters.tcp_rates[0] = rate > 0 ? float(1 / rate) : 0;
    // Selects the reversible wavelet, without which a ratio of 0 would not give back the exact
    // pixels.
    parameters.irreversible = 0;
    // The colour transform needs three components of equal size, as the planes above are.
    parameters.tcp_mct = 1;
    parameters.numresolution = ResolutionsFor(width, height);

    CodecHandle codec(opj_create_compress(CodecFormat(container)));
    if (!codec) return false;
    SilenceCodec(codec.get());
    if (!opj_setup_encoder(codec.get(), &parameters, picture.get())) return false;
    // Opening truncates an existing file, so it waits until the encoder has accepted the settings.
    StreamHandle stream(opj_stream_create_default_file_stream(fileName.c_str(), OPJ_FALSE));
    if (!stream) return false;
    // The three calls must run in this order, and the first to fail stops the rest.
    return opj_start_compress(codec.get(), picture.get(), stream.get()) &&
           opj_encode(codec.get(), stream.get()) && opj_end_compress(codec.get(), stream.get());
}
