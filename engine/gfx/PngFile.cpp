/*
 * Reads PNG data from a file or from memory into bottom-up RGBA textures, and writes such pixels
 * back to files, using libpng. Both ways of reading go through ReadWith, which prepares libpng's
 * structs and the input before Decode fetches the pixels; writing prepares its own and calls
 * Encode. libpng reports errors by long jump: OnError stores the message in the ErrorState and
 * jumps back into Decode or Encode, so their callers own the buffers and free the structs.
 */
#include "engine/gfx/PngFile.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include <png.h>

namespace Quildor::Engine {
namespace {

struct ErrorState {
    std::string message;
};

// libpng requires that an error handler does not return, hence the long jump at the end. The
// message is stored first so that the code after the jump can report it.
void OnError(png_structp png, png_const_charp msg) {
    auto* state = static_cast<ErrorState*>(png_get_error_ptr(png));
    if (state) state->message = msg ? msg : "png error";
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

struct MemoryReader {
    const std::vector<std::uint8_t>* data;
    size_t offset = 0;
};

// The offset never passes the data's size, so the subtraction cannot wrap. With 10 bytes, offset 8
// and a request for 4, only 2 remain, and png_error jumps away before anything is copied.
void ReadFromMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* r = static_cast<MemoryReader*>(png_get_io_ptr(png));
    if (length > r->data->size() - r->offset) png_error(png, "truncated data");
    std::memcpy(out, r->data->data() + r->offset, length);
    r->offset += length;
}

struct FileCloser {
    void operator()(FILE* f) const {
        if (f) std::fclose(f);
    }
};

// Decodes with libpng from a prepared read struct. The pixel vector lives outside the setjmp
// frame so that nothing with a destructor is skipped by the long jump.
TexturePtr Decode(png_structp png, png_infop info, ErrorState& state, std::vector<png_bytep>& rows,
                  TexturePtr& texture, std::string& error) {
    // setjmp gives 0 at first; a libpng error lands here again with 1 and ends the decoding with
    // null.
    if (setjmp(png_jmpbuf(png))) {
        error = state.message.empty() ? "unreadable PNG" : state.message;
        return nullptr;
    }
    // Must come before png_read_info, which checks the header's width and height against these
    // limits.
    png_set_user_limits(png, Texture::MaxSize, Texture::MaxSize);
    png_read_info(png, info);
    png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    int depth = png_get_bit_depth(png, info), type = png_get_color_type(png, info);
    if (depth == 16) png_set_strip_16(png);
    if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (type == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    // Adds opaque alpha where the picture has none; a tRNS chunk has already been turned into the
    // fourth channel above.
    if (!(type & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // Guards the buffer: libpng writes this many bytes per row, and each row pointer below has
    // room for width * 4.
    if (png_get_rowbytes(png, info) != static_cast<size_t>(w) * 4) {
        error = "unsupported PNG pixel layout";
        return nullptr;
    }
    texture = std::make_shared<Texture>(static_cast<int>(w), static_cast<int>(h));
    auto& bytes = texture->MutableBytes();
    rows.resize(h);
    // Flips the rows: in a picture 2 wide and 3 high, the file's top row goes to byte (3 - 1 - 0)
    // * 2 * 4 = 16, the last row of the buffer.
    for (png_uint_32 y = 0; y < h; ++y) rows[y] = bytes.data() + static_cast<size_t>(h - 1 - y) * w * 4;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    texture->MarkChanged();
    return texture;
}

// Reads from file when it is given, otherwise from memory.
TexturePtr ReadWith(FILE* file, MemoryReader* memory, std::string& error) {
    ErrorState state;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, OnError, OnWarning);
    if (!png) {
        error = "out of memory";
        return nullptr;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        error = "out of memory";
        return nullptr;
    }
    if (file)
        png_init_io(png, file);
    else
        png_set_read_fn(png, memory, ReadFromMemory);
    std::vector<png_bytep> rows;
    TexturePtr texture;
    TexturePtr result = Decode(png, info, state, rows, texture, error);
    // Reached after success and failure alike, so the structs are freed in either case.
    png_destroy_read_struct(&png, &info, nullptr);
    return result;
}

bool Encode(png_structp png, png_infop info, ErrorState& state, int width, int height,
            const std::vector<std::uint8_t>& rgba, std::vector<png_const_bytep>& rows, std::string& error) {
    if (setjmp(png_jmpbuf(png))) {
        error = state.message.empty() ? "PNG write failed" : state.message;
        return false;
    }
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    rows.resize(static_cast<size_t>(height));
    // The file wants its top row first, which is the last one in the buffer.
    for (int y = 0; y < height; ++y)
        rows[static_cast<size_t>(y)] =
            rgba.data() + static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) * 4;
    png_write_rows(png, const_cast<png_bytepp>(rows.data()), static_cast<png_uint_32>(height));
    png_write_end(png, nullptr);
    return true;
}

Result<TexturePtr> Decoded(FILE* file, MemoryReader* memory) {
    std::string error;
    TexturePtr texture = ReadWith(file, memory, error);
    if (!texture) return Failure{error};
    return texture;
}

} // namespace

Result<TexturePtr> PngFile::Read(const std::filesystem::path& path) {
    std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) return Failure{"cannot open " + path.string()};
    return Decoded(file.get(), nullptr);
}

Result<TexturePtr> PngFile::ReadMemory(const std::vector<std::uint8_t>& data) {
    MemoryReader reader{&data};
    return Decoded(nullptr, &reader);
}

Result<> PngFile::Write(const std::filesystem::path& path, int width, int height,
                        const std::vector<std::uint8_t>& rgbaBottomUp) {
    // Encode derives its row pointers from the width and height, so the size must match exactly: 2
    // by 3 pixels need 24 bytes. Checking before fopen keeps a bad buffer from truncating an
    // existing file.
    if (width <= 0 || height <= 0 ||
        rgbaBottomUp.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        return Failure{"pixel buffer does not match the picture size"};
    }
    std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) return Failure{"cannot write " + path.string()};
    ErrorState state;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, OnError, OnWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // info is also null when png could not be made, so one test covers both failures.
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return Failure{"out of memory"};
    }
    png_init_io(png, file.get());
    std::vector<png_const_bytep> rows;
    std::string error;
    const bool encoded = Encode(png, info, state, width, height, rgbaBottomUp, rows, error);
    png_destroy_write_struct(&png, &info);
    if (!encoded) return Failure{error};
    // Pushes out what stdio still buffers, so that a failed last write is reported; FileCloser
    // ignores the result of fclose.
    if (std::fflush(file.get()) != 0) return Failure{"cannot write " + path.string()};
    return {};
}

Result<> PngFile::Write(const std::filesystem::path& path, const Texture& texture) {
    return Write(path, texture.Width(), texture.Height(), texture.Bytes());
}

} // namespace Quildor::Engine
