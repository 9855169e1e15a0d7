// SPDX-License-Identifier: GPL-3.0-or-later
// Raster layer speed, each figure a ratio against a memcpy of the bound's bytes timed in the
// same iteration, so both see the same load and cache state.

#include "imagelib/ByteSource.h"
#include "imagelib/Imgdef.h"
#include "imagelib/Imgutils.h"
#include "imagelib/JpegFile.h"
#include "imagelib/PictureFit.h"
#include "imagelib/PngFile.h"
#include "platform/RowSplitter.h"
#include "support/DisplayP3Profile.h"

#include <benchmark/benchmark.h>

#include <jpeglib.h>
#include <png.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

WriteSettings JpegAt(int quality) {
    WriteSettings settings;
    settings.options.JpegQuality = quality;
    return settings;
}

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::unique_ptr<TImageDef> Noise(int w, int h) {
    auto img = std::make_unique<TImageDef>();
    img->SetSize(w, h);
    std::uint32_t state = 12345;
    const std::size_t bytes = std::size_t(img->RowBytes) * std::size_t(h);
    for (std::size_t i = 0; i < bytes; ++i) {
        state = state * 1664525u + 1013904223u;
        img->Bits[i] = std::uint8_t(state >> 24);
    }
    return img;
}

// Runs op beside bound and reports op's time as a multiple of the bound's under ratioName.
template <class Bound, class Op>
void AgainstBound(benchmark::State& state, const char* ratioName, Bound&& bound, Op&& op) {
    double boundSeconds = 0, opSeconds = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        bound();
        benchmark::ClobberMemory();
        boundSeconds += SecondsSince(start);
        start = Clock::now();
        op();
        benchmark::ClobberMemory();
        opSeconds += SecondsSince(start);
    }
    state.counters[ratioName] = opSeconds / boundSeconds;
    state.counters["op_ms"] = opSeconds / double(state.iterations()) * 1e3;
    state.counters["bound_ms"] = boundSeconds / double(state.iterations()) * 1e3;
}

// Runs op beside a memcpy of boundBytes and reports op's time as a multiple of the copy's.
template <class Op> void AgainstMemcpy(benchmark::State& state, std::size_t boundBytes, Op&& op) {
    std::vector<std::uint8_t> from(boundBytes, 1), to(boundBytes);
    AgainstBound(
        state, "x_memcpy", [&] { std::memcpy(to.data(), from.data(), boundBytes); }, op);
}

// The argument "cores": 1 runs the work on the calling thread alone, 2 shares its rows with the
// helper thread, as the program's fits do on this 2-core machine.
void UseCores(const benchmark::State& state) {
    SetRowSplitting(state.range(0) > 1);
}

void BM_RectangleCopy1080p(benchmark::State& state) {
    auto src = Noise(1920, 1080);
    TImageDef dst;
    dst.SetSize(1920, 1080);
    AgainstMemcpy(state, std::size_t(src->RowBytes) * 1080,
                  [&] { BitBlt(dst.MemDC, 0, 0, 1920, 1080, src->MemDC, 0, 0, SRCCOPY); });
}

void BM_HalftoneFit6000x4000To1080p(benchmark::State& state) {
    UseCores(state);
    auto src = Noise(6000, 4000);
    TImageDef dst;
    dst.SetSize(1920, 1080);
    SetStretchBltMode(dst.MemDC, HALFTONE);
    // The fit keeps proportions: 1620 x 1080, centred; the bound is a copy of the source.
    AgainstMemcpy(state, std::size_t(src->RowBytes) * 4000, [&] {
        StretchBlt(dst.MemDC, 150, 0, 1620, 1080, src->MemDC, 0, 0, 6000, 4000, SRCCOPY);
    });
}

// A fresh 24-megapixel picture pays its page faults on first touch; huge pages keep that near
// the cost of writing it once. The bound is a copy into memory already touched.
void BM_FreshPictureFirstWrite6000x4000(benchmark::State& state) {
    AgainstMemcpy(state, std::size_t(18000) * 4000, [] {
        TImageDef img;
        img.SetSize(6000, 4000);
        std::memset(img.Bits, 0x40, std::size_t(img.RowBytes) * 4000);
        benchmark::DoNotOptimize(img.Bits);
    });
}

// A photograph-like picture (smooth shading with fine grain).
std::unique_ptr<TImageDef> Photo(int width, int height) {
    auto photo = std::make_unique<TImageDef>();
    photo->SetSize(width, height);
    std::uint32_t grain = 12345;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* p = photo->Row(y);
        for (int x = 0; x < width; ++x, p += 3) {
            grain = grain * 1664525u + 1013904223u;
            const int g = int(grain >> 29);
            p[0] = std::uint8_t(x / 30 + g);
            p[1] = std::uint8_t(y / 20 + g);
            p[2] = std::uint8_t((x + y) / 50 + g);
        }
    }
    return photo;
}

std::string BenchFile(const char* name) {
    return (std::filesystem::temp_directory_path() / name).string();
}

// A 6000 x 4000 photograph as a JPEG, written once per run.
std::string PhotoFile() {
    const std::string file = BenchFile("veldra_bench_6000x4000.jpg");
    WriteJpegFile(file, *Photo(6000, 4000), JpegAt(92));
    return file;
}

// What djpeg does with the file, decoding every row and keeping none.
void DecodeOnly(const std::string& file) {
    std::FILE* in = std::fopen(file.c_str(), "rb");
    if (!in) return;
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, in);
    jpeg_read_header(&cinfo, TRUE);
    jpeg_start_decompress(&cinfo);
    std::vector<JSAMPLE> row(std::size_t(cinfo.output_width) * cinfo.output_components);
    JSAMPROW rows[] = {row.data()};
    while (cinfo.output_scanline < cinfo.output_height)
        jpeg_read_scanlines(&cinfo, rows, 1);
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    std::fclose(in);
}

// What a bare libpng reader does with the file, decoding every row into one buffer.
void DecodePngOnly(const std::string& file) {
    std::FILE* in = std::fopen(file.c_str(), "rb");
    if (!in) return;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<png_byte> row; // outside the recovery point, which would skip its destructor
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, in);
        png_read_info(png, info);
        png_set_bgr(png);
        png_read_update_info(png, info);
        row.resize(png_get_rowbytes(png, info));
        for (png_uint_32 y = 0; y < png_get_image_height(png, info); ++y)
            png_read_row(png, row.data(), nullptr);
        png_read_end(png, nullptr);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(in);
}

// Loading a file and placing it on a 1920 x 1080 screen at once.
void OpenToScreen(TImageUtils& library, const std::string& file) {
    TImageDef screen;
    screen.SetSize(1920, 1080);
    TRect placed;
    library.LoadPlacedImageFile(file, screen, placed);
}

// Opening a photograph onto a 1920 x 1080 screen: the full-size load and the halftone fit that
// places it, against decoding the same file with the bare library.
void BM_OpenToScreen6000x4000(benchmark::State& state) {
    UseCores(state);
    const std::string file = PhotoFile();
    TImageUtils library;
    AgainstBound(
        state, "x_decode", [&] { DecodeOnly(file); }, [&] { OpenToScreen(library, file); });
    std::filesystem::remove(file);
}

// The same for a 4000 x 3000 PNG, against decoding it with the bare library.
void BM_OpenPngToScreen4000x3000(benchmark::State& state) {
    UseCores(state);
    const std::string file = BenchFile("veldra_bench_4000x3000.png");
    WritePngFile(file, *Photo(4000, 3000), {});
    TImageUtils library;
    AgainstBound(
        state, "x_decode", [&] { DecodePngOnly(file); }, [&] { OpenToScreen(library, file); });
    std::filesystem::remove(file);
}

// The same JPEG with the P3 profile in an APP2 marker after its start, as phones write it.
std::string P3PhotoFile(const std::string& plain) {
    const std::string file = BenchFile("veldra_bench_6000x4000_p3.jpg");
    std::vector<std::uint8_t> bytes(std::filesystem::file_size(plain));
    std::FILE* in = std::fopen(plain.c_str(), "rb");
    if (!in || std::fread(bytes.data(), 1, bytes.size(), in) != bytes.size()) std::abort();
    std::fclose(in);
    const std::vector<std::uint8_t> icc = DisplayP3Profile();
    static const char Signature[] = "ICC_PROFILE"; // with its terminating zero
    const std::size_t length = 2 + sizeof Signature + 2 + icc.size();
    // The marker, its length, the signature, its place among the profile's markers (1 of 1).
    std::vector<std::uint8_t> marker(4 + sizeof Signature + 2 + icc.size());
    marker[0] = 0xFF;
    marker[1] = 0xE2;
    marker[2] = std::uint8_t(length >> 8);
    marker[3] = std::uint8_t(length);
    std::memcpy(marker.data() + 4, Signature, sizeof Signature);
    marker[4 + sizeof Signature] = 1;
    marker[5 + sizeof Signature] = 1;
    std::memcpy(marker.data() + 6 + sizeof Signature, icc.data(), icc.size());
    bytes.insert(bytes.begin() + 2, marker.begin(), marker.end());
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size()) std::abort();
    std::fclose(out);
    return file;
}

// Reading a 24-megapixel P3 photograph, its bands converted to sRGB as they are decoded, against
// reading the same file without its profile, alternately in the same run.
void BM_ReadP3Jpeg6000x4000(benchmark::State& state) {
    const std::string plain = PhotoFile(), p3 = P3PhotoFile(plain);
    const auto read = [](const std::string& file) {
        TImageDef picture;
        ReadJpegFile(ByteSource::FromFile(file), picture, {});
    };
    AgainstBound(
        state, "x_untagged", [&] { read(plain); }, [&] { read(p3); });
    std::filesystem::remove(plain);
    std::filesystem::remove(p3);
}

// The same opened onto a 1920 x 1080 screen: on two cores the fit places the bands the reader
// has converted while it decodes the next.
void BM_OpenP3ToScreen6000x4000(benchmark::State& state) {
    UseCores(state);
    const std::string plain = PhotoFile(), p3 = P3PhotoFile(plain);
    TImageUtils library;
    AgainstBound(
        state, "x_untagged", [&] { OpenToScreen(library, plain); },
        [&] { OpenToScreen(library, p3); });
    std::filesystem::remove(plain);
    std::filesystem::remove(p3);
}

} // namespace

BENCHMARK(BM_RectangleCopy1080p)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HalftoneFit6000x4000To1080p)
    ->ArgName("cores")
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreshPictureFirstWrite6000x4000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenToScreen6000x4000)
    ->ArgName("cores")
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenPngToScreen4000x3000)
    ->ArgName("cores")
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_ReadP3Jpeg6000x4000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenP3ToScreen6000x4000)
    ->ArgName("cores")
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
