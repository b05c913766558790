/*
 * Decodes the video stream of an mp4 file picture by picture and hands out bottom-up RGBA with a
 * time for each picture. Open builds the whole FFmpeg chain (reader, decoder, packet, frame,
 * output buffer), while the scaler is made when the first picture is converted. Next takes a frame
 * from the decoder, feeding it packets until one comes out, then stamps it and passes it through
 * Convert. Rewind seeks back and resets the counters that Next uses for its times. Packet, frame
 * and buffer are reused from call to call.
 */
#include "engine/video/VideoDecoder.h"

#include <cmath>
#include <cstring>
#include <mutex>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace Quildor::Engine {
namespace {

std::string Describe(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    // The result can be ignored: for an unknown code av_strerror still writes a generic message.
    av_strerror(code, text, sizeof text);
    return text;
}

// FFmpeg's own lines would reach standard error without the product word; its failures reach the
// owner through the player's error notice instead.
void QuietLibraryLog() {
    // The log level belongs to the whole process, so it is set once, however many clips are opened
    // and from whichever threads.
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

int SwsColorspace(AVColorSpace space) {
    switch (space) {
        case AVCOL_SPC_BT709:
            return SWS_CS_ITU709;
        case AVCOL_SPC_FCC:
            return SWS_CS_FCC;
        case AVCOL_SPC_SMPTE240M:
            return SWS_CS_SMPTE240M;
        case AVCOL_SPC_BT2020_NCL:
        case AVCOL_SPC_BT2020_CL:
            return SWS_CS_BT2020;
        // Unspecified spaces land here too; libswscale's default is the ITU-R 601 matrix.
        default:
            return SWS_CS_DEFAULT;
    }
}

// The full-range "J" formats are the plain ones with a full-range flag.
AVPixelFormat Unjpeg(AVPixelFormat format, bool& fullRange) {
    // The flag is only ever raised here, so a full range already found in the frame's own colour
    // range survives a plain format.
    switch (format) {
        case AV_PIX_FMT_YUVJ420P:
            fullRange = true;
            return AV_PIX_FMT_YUV420P;
        case AV_PIX_FMT_YUVJ422P:
            fullRange = true;
            return AV_PIX_FMT_YUV422P;
        case AV_PIX_FMT_YUVJ444P:
            fullRange = true;
            return AV_PIX_FMT_YUV444P;
        case AV_PIX_FMT_YUVJ440P:
            fullRange = true;
            return AV_PIX_FMT_YUV440P;
        default:
            return format;
    }
}

} // namespace

// Owns the raw FFmpeg objects. They all start as null, so an Open that fails halfway can simply
// drop the decoder and let the destructor release what exists so far.
struct VideoDecoder::Impl {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    SwsContext* scaler = nullptr;
    // The converter's output: rows padded to a multiple of 64 bytes, as its vector code writes
    // whole blocks past a row's last pixel.
    std::uint8_t* rgba[4] = {};
    int rgbaStride[4] = {};
    int stream = -1;
    // What the scaler was last set up for.
    int space = -1;
    bool fullRange = false;

    ~Impl() {
        // av_image_alloc makes one block with its start in the first pointer, so freeing that
        // frees the picture. This and the calls below accept null.
        av_freep(&rgba[0]);
        sws_freeContext(scaler);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }
};

// Key is private to the class, so outside code cannot name it, yet make_unique can still reach the
// public constructor.
VideoDecoder::VideoDecoder(Key) : impl(std::make_unique<Impl>()) {}
// Defined here because the unique_ptr needs the complete Impl to destroy it, and the header only
// declares it.
VideoDecoder::~VideoDecoder() = default;

Result<std::unique_ptr<VideoDecoder>> VideoDecoder::Open(const std::filesystem::path& file, int width,
                                                         int height) {
    QuietLibraryLog();
    const std::string name = file.filename().string();
    // Checked before anything is allocated. At the largest size the picture takes 8192 * 8192 * 4
    // = 268435456 bytes, which still fits an int.
    if (width < 1 || height < 1 || width > MaxSide || height > MaxSide) {
        return Failure{"the target size " + std::to_string(width) + " by " + std::to_string(height) +
                       " is refused"};
    }
    auto d = std::make_unique<VideoDecoder>(Key{});
    d->width = width;
    d->height = height;
    Impl& m = *d->impl;

    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    // The explicit prefix keeps a colon in a path from being read as the end of a protocol name.
    const std::string url = "file:" + file.string();
    int r = avformat_open_input(&m.format, url.c_str(), av_find_input_format("mp4"), &options);
    // The open call leaves the entries it did not use in the dictionary, so it is freed on success
    // and failure alike.
    av_dict_free(&options);
    if (r < 0) {
        return Failure{"cannot open " + name + ": " + Describe(r)};
    }
    if ((r = avformat_find_stream_info(m.format, nullptr)) < 0) {
        return Failure{"cannot read " + name + ": " + Describe(r)};
    }
    const AVCodec* codec = nullptr;
    // Also picks the decoder, which is why both the index and the codec are tested.
    m.stream = av_find_best_stream(m.format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (m.stream < 0 || !codec) {
        return Failure{name + " holds no video this build can decode"};
    }
    // The reader then drops the other streams' packets itself, so Next seldom has to pass over
    // them.
    for (unsigned i = 0; i < m.format->nb_streams; ++i)
        if (static_cast<int>(i) != m.stream) m.format->streams[i]->discard = AVDISCARD_ALL;
    AVStream* st = m.format->streams[m.stream];
    // The size comes from the file's header, so it is bounded before a decoder is set up for it.
    if (st->codecpar->width < 1 || st->codecpar->height < 1 || st->codecpar->width > MaxSide ||
        st->codecpar->height > MaxSide) {
        return Failure{name + ": picture size " + std::to_string(st->codecpar->width) + " by " +
                       std::to_string(st->codecpar->height) + " is refused"};
    }
    m.codec = avcodec_alloc_context3(codec);
    m.packet = av_packet_alloc();
    m.frame = av_frame_alloc();
    // Aligning to 64 pads the rows: a width of 100 needs 400 bytes and gets a stride of 448, so
    // later code must step by the stride.
    if (!m.codec || !m.packet || !m.frame ||
        av_image_alloc(m.rgba, m.rgbaStride, width, height, AV_PIX_FMT_RGBA, 64) < 0) {
        return Failure{"out of memory"};
    }
    // Has to come before avcodec_open2, as the decoder reads its setup data from these parameters
    // when it opens.
    if ((r = avcodec_parameters_to_context(m.codec, st->codecpar)) < 0) {
        return Failure{"cannot decode " + name + ": " + Describe(r)};
    }
    // The player's one worker thread is all the decoding gets.
    m.codec->thread_count = 1;
    if ((r = avcodec_open2(m.codec, codec, nullptr)) < 0) {
        return Failure{"cannot decode " + name + ": " + Describe(r)};
    }
    AVRational rate = av_guess_frame_rate(m.format, st, nullptr);
    if (rate.num > 0 && rate.den > 0) {
        // The frame rate turned over: 30000/1001 pictures a second gives about 0.0334 s. A
        // duration outside 0.001 to 10 s is ignored and the default of 1/30 s stays.
        double duration = av_q2d(av_inv_q(rate));
        if (duration > 0.001 && duration < 10) d->frameDuration = duration;
    }
    return d;
}

// The coded picture's width as the decoder holds it, not the target width given to Open.
int VideoDecoder::SourceWidth() const {
    return impl->codec->width;
}

int VideoDecoder::SourceHeight() const {
    return impl->codec->height;
}

// Asks for a frame first and reads a packet only when the decoder wants more. One packet need not
// give one picture: decoders hold pictures back to reorder them.
Result<VideoDecoder::Step> VideoDecoder::Next(std::vector<std::uint8_t>& pixels, Picture& picture) {
    Impl& m = *impl;
    for (;;) {
        int r = avcodec_receive_frame(m.codec, m.frame);
        if (r == 0) {
            const std::int64_t pts = m.frame->best_effort_timestamp;
            double time;
            // Without a stamp the time is counted out from the index and the frame duration.
            if (pts == AV_NOPTS_VALUE) {
                time = static_cast<double>(index) * frameDuration;
            } else {
                if (!havePts) {
                    firstPts = pts;
                    havePts = true;
                }
                // Times are relative to the first stamp, so a clip that starts late still begins
                // at 0. With a time base of 1/12800, a first stamp of 1024 and a current one of
                // 1536, the time is 512/12800 = 0.04 s.
                time = static_cast<double>(pts - firstPts) * av_q2d(m.format->streams[m.stream]->time_base);
            }
            // Pictures keep their order even when a file's stamps do not.
            if (!(time > lastTime)) time = index == 0 ? 0 : lastTime + frameDuration;
            Result<> converted = Convert(pixels);
            // Convert reads the frame, so it is released only now, and before the error test so
            // that both outcomes release it.
            av_frame_unref(m.frame);
            if (!converted) return Failure{converted.Error()};
            // Index and last time move on only after a successful conversion.
            picture.Index = index++;
            picture.Time = time;
            lastTime = time;
            return Step::Frame;
        }
        if (r == AVERROR_EOF) return Step::End;
        if (r != AVERROR(EAGAIN)) {
            return Failure{"cannot decode a picture: " + Describe(r)};
        }
        // A drained decoder gets no more packets; without this test the loop would read past the
        // end again.
        if (draining) return Step::End;
        r = av_read_frame(m.format, m.packet);
        if (r < 0) {
            // The end of the file, or a read error, which ends the clip the same way: what was
            // read so far still plays.
            avcodec_send_packet(m.codec, nullptr);
            // The null packet switched the decoder to draining, so the loop goes back to collect
            // the pictures it still holds.
            draining = true;
            continue;
        }
        if (m.packet->stream_index == m.stream) {
            // A damaged packet is skipped; the decoder conceals what it can.
            avcodec_send_packet(m.codec, m.packet);
        }
        // Needed for packets of other streams as well: the one packet object is refilled by the
        // next read and would otherwise leak its data.
        av_packet_unref(m.packet);
    }
}

Result<> VideoDecoder::Rewind() {
    Impl& m = *impl;
    AVStream* st = m.format->streams[m.stream];
    // Some streams start at a stamp other than 0, so the seek aims at the stream's own start. The
    // backward flag picks a key frame at or before it, from which decoding can begin.
    std::int64_t start = st->start_time == AV_NOPTS_VALUE ? 0 : st->start_time;
    int r = av_seek_frame(m.format, m.stream, start, AVSEEK_FLAG_BACKWARD);
    if (r < 0) {
        return Failure{"cannot return to the start: " + Describe(r)};
    }
    // Drops pictures and references from before the seek and ends the draining state; a decoder
    // left drained would keep reporting the end.
    avcodec_flush_buffers(m.codec);
    draining = false;
    index = 0;
    // The first stamp is learned anew from the next picture, and a last time of -1 lets that
    // picture have time 0.
    havePts = false;
    lastTime = -1;
    return {};
}

Result<> VideoDecoder::Convert(std::vector<std::uint8_t>& pixels) {
    Impl& m = *impl;
    AVFrame* f = m.frame;
    bool fullRange = f->color_range == AVCOL_RANGE_JPEG;
    AVPixelFormat format = Unjpeg(static_cast<AVPixelFormat>(f->format), fullRange);
    // Returns the same context while sizes and format stay the same; otherwise it frees the old
    // one and makes another, so a change of picture size in mid-stream is handled here.
    SwsContext* scaler = sws_getCachedContext(m.scaler, f->width, f->height, format, width, height,
                                              AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!scaler) {
        // The old context is already freed at this point; keeping the pointer would make the
        // destructor free it twice.
        m.scaler = nullptr;
        return Failure{"cannot convert pictures of this format"};
    }
    const int space = SwsColorspace(f->colorspace);
    if (scaler != m.scaler || space != m.space || fullRange != m.fullRange) {
        // Matrix and range of the source follow the frame, and the output is full range. The last
        // three values are neutral: brightness 0, and contrast and saturation of 1.0 in 16.16
        // fixed point.
        sws_setColorspaceDetails(scaler, sws_getCoefficients(space), fullRange ? 1 : 0,
                                 sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
        m.space = space;
        m.fullRange = fullRange;
    }
    m.scaler = scaler;
    // sws_scale returns the number of rows it wrote, so anything but the full height counts as a
    // failure.
    if (sws_scale(scaler, f->data, f->linesize, 0, f->height, m.rgba, m.rgbaStride) != height) {
        return Failure{"cannot convert a picture"};
    }
    // Rows turned over on the way out: the file is top-down, textures are not.
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    // Sized without the padding of the scaler's rows; a caller that passes the same vector again
    // saves the allocation.
    pixels.resize(rowBytes * static_cast<size_t>(height));
    // Row by row, since source and target differ in both stride and order: with a height of 3, row
    // 0 goes to row 2 and row 1 stays in place.
    for (int y = 0; y < height; ++y)
        std::memcpy(pixels.data() + rowBytes * static_cast<size_t>(height - 1 - y),
                    m.rgba[0] + static_cast<std::ptrdiff_t>(y) * m.rgbaStride[0], rowBytes);
    return {};
}

} // namespace Quildor::Engine
