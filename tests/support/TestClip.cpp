/*
 * Paints pictures in memory and encodes them into an mp4 with the FFmpeg libraries. For each frame
 * the RGB picture is converted to YUV 4:2:0, sent to the encoder, and the packets that are ready
 * go to the file; at the end the encoder is drained and the trailer written. The steps depend on
 * their order: the encoder is opened before its parameters are copied to the stream, and the
 * header comes before any packet. The colour functions share one table with the painter, so a
 * decoded picture can be traced back to its frame.
 */
#include "tests/support/TestClip.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace Quildor::Testing {
namespace {

constexpr Rgb Colours[ClipColours] = {{220, 40, 40},  {40, 190, 60},  {40, 70, 220},  {230, 210, 40},
                                      {200, 50, 200}, {40, 200, 210}, {240, 140, 30}, {120, 120, 120}};

std::string Describe(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// Owns what one encoding needs, so that WriteTestClip can return from any step. The members start
// null and the free functions accept null. The stream has no free call of its own because it
// belongs to the format context.
struct Encoding {
    AVFormatContext* out = nullptr;
    AVCodecContext* codec = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* scaler = nullptr;
    AVStream* stream = nullptr;
    ~Encoding() {
        sws_freeContext(scaler);
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&codec);
        // The file has to be closed while the context still exists, since the context holds the
        // pointer to it.
        if (out && out->pb) avio_closep(&out->pb);
        avformat_free_context(out);
    }

    // Sends one picture (or the end, with null) and writes every packet that comes out.
    Engine::Result<> Send(AVFrame* picture) {
        // The loop below takes out all waiting packets each time, so the encoder has room for the
        // next picture here.
        int r = avcodec_send_frame(codec, picture);
        if (r < 0) {
            return Engine::Failure{"cannot encode: " + Describe(r)};
        }
        for (;;) {
            r = avcodec_receive_packet(codec, packet);
            // Neither is an error: EAGAIN means that the encoder wants another picture first, EOF
            // that it is fully drained.
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return {};
            if (r < 0) {
                return Engine::Failure{"cannot encode: " + Describe(r)};
            }
            // Every picture lasts one frame: without a duration the file's last picture would end
            // where it starts, and readers drop it.
            if (packet->duration <= 0) packet->duration = 1;
            // The encoder counts in frames, while the muxer may choose a finer unit when the
            // header is written. With 10 frames a second and a stream unit of 1/10240 second, time
            // 3 becomes 3072.
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            // The call takes over the packet's data and leaves the packet blank, ready for the
            // next receive.
            r = av_interleaved_write_frame(out, packet);
            if (r < 0) {
                return Engine::Failure{"cannot write: " + Describe(r)};
            }
        }
    }
};

// The packed picture of frame i, RGB top-down.
void Paint(const TestClip& clip, int i, std::vector<std::uint8_t>& rgb) {
    const int half = clip.Width / 2;
    for (int y = 0; y < clip.Height; ++y) {
        for (int x = 0; x < clip.Width; ++x) {
            std::uint8_t* p =
                &rgb[(static_cast<size_t>(y) * static_cast<size_t>(clip.Width) + static_cast<size_t>(x)) * 3];
            // The opacity half: in a picture 32 high, rows 0 to 15 are white and rows 16 to 31
            // black.
            if (x >= half) {
                std::uint8_t grey = y < clip.Height / 2 ? 255 : 0;
                p[0] = p[1] = p[2] = grey;
            } else if (clip.Detailed) {
                // Soft shapes drifting across the picture with a little grain, roughly what a
                // painted character clip costs to decode.
                std::uint32_t h = static_cast<std::uint32_t>(x * 374761393 + y * 668265263 + i * 2246822519u);
                h = (h ^ (h >> 13)) * 1274126177u;
                const double fx = x + 3.0 * i, fy = y + 5.0 * i;
                // The top four bits give 0 to 15, so the grain runs from -8 to 7.
                const int grain = static_cast<int>(h >> 28) - 8;
                // The waves below stay between 38 and 218, so with the grain a channel lies
                // between 30 and 225.
                auto channel = [&](double v) {
                    return static_cast<std::uint8_t>(std::clamp(static_cast<int>(v) + grain, 0, 255));
                };
                p[0] = channel(128 + 90 * std::sin(fx / 23.0) * std::cos(fy / 41.0));
                p[1] = channel(128 + 90 * std::sin(fy / 31.0 + fx / 57.0));
                p[2] = channel(128 + 90 * std::cos((fx + fy) / 37.0));
            } else {
                const Rgb c = ClipColour(clip.FirstColour + i);
                p[0] = c[0];
                p[1] = c[1];
                p[2] = c[2];
            }
        }
    }
}

} // namespace

Rgb ClipColour(int frame) {
    // The remainder of a negative number is negative in C++, so eight is added and the remainder
    // taken again: frame -1 gives -1, then 7, and frame 9 gives 1, then 9, then 1.
    return Colours[((frame % ClipColours) + ClipColours) % ClipColours];
}

int NearestClipColour(Rgb c) {
    // The start value is above the largest possible distance, 3 * 255 * 255 = 195075, so the first
    // colour replaces it. On a tie the lower index stays.
    int best = 0, bestDistance = 1 << 30;
    for (int i = 0; i < ClipColours; ++i) {
        int d = 0;
        // The bytes are promoted to int before the subtraction, so a negative difference is
        // squared correctly. For {225, 45, 45} the first colour is 25 * 3 = 75 away.
        for (int k = 0; k < 3; ++k) d += (c[k] - Colours[i][k]) * (c[k] - Colours[i][k]);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

bool HasEncoder(const std::string& name) {
    return avcodec_find_encoder_by_name(name.c_str()) != nullptr;
}

Engine::Result<> WriteTestClip(const std::filesystem::path& file, const TestClip& clip) {
    // The encoder's statistics would fill the test log; failures come back in the result.
    if (av_log_get_level() > AV_LOG_ERROR) av_log_set_level(AV_LOG_ERROR);
    std::string name = clip.Encoder;
    if (name.empty()) name = HasEncoder("libx264") ? "libx264" : "mpeg4";
    const AVCodec* encoder = avcodec_find_encoder_by_name(name.c_str());
    if (!encoder) {
        return Engine::Failure{"this libavcodec has no encoder " + name};
    }
    // YUV 4:2:0 stores colour at half the width and half the height, so both sizes must be even.
    if (clip.Width < 2 || clip.Height < 2 || clip.Width % 2 || clip.Height % 2 || clip.Frames < 1 ||
        clip.FramesPerSecond < 1) {
        return Engine::Failure{"bad clip size"};
    }
    Encoding e;
    int r = avformat_alloc_output_context2(&e.out, nullptr, "mp4", file.c_str());
    if (r < 0 || !e.out) {
        return Engine::Failure{"no mp4 writer: " + Describe(r)};
    }
    e.stream = avformat_new_stream(e.out, nullptr);
    e.codec = avcodec_alloc_context3(encoder);
    e.frame = av_frame_alloc();
    e.packet = av_packet_alloc();
    if (!e.stream || !e.codec || !e.frame || !e.packet) {
        return Engine::Failure{"out of memory"};
    }
    AVCodecContext& c = *e.codec;
    c.width = clip.Width;
    c.height = clip.Height;
    c.time_base = {1, clip.FramesPerSecond};
    c.framerate = {clip.FramesPerSecond, 1};
    c.pix_fmt = AV_PIX_FMT_YUV420P;
    c.gop_size = 12;
    c.thread_count = 1;
    // Such a format keeps the codec's headers once in the file's header instead of in the packets.
    // The encoder has to know this before it is opened.
    if (e.out->oformat->flags & AVFMT_GLOBALHEADER) c.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* options = nullptr;
    if (name == "libx264") {
        // B-frames on, so that decoding has pictures to put back in order.
        av_dict_set(&options, "preset", "veryfast", 0);
        // Near-lossless flat colours for the tests; the usual quality for detailed pictures.
        av_dict_set(&options, clip.Detailed ? "crf" : "qp", clip.Detailed ? "20" : "12", 0);
    } else {
        // A fixed quantiser of 3 instead of a target bit rate. FF_QP2LAMBDA converts it to the
        // unit the field uses.
        c.flags |= AV_CODEC_FLAG_QSCALE;
        c.global_quality = FF_QP2LAMBDA * 3;
        c.max_b_frames = 2;
    }
    r = avcodec_open2(e.codec, encoder, &options);
    // avcodec_open2 leaves the options it did not use in the dictionary, so it is freed on success
    // and on failure alike.
    av_dict_free(&options);
    if (r < 0) {
        return Engine::Failure{"cannot open the encoder " + name + ": " + Describe(r)};
    }
    // Copied after opening, because opening is what fills in the codec's header data.
    avcodec_parameters_from_context(e.stream->codecpar, e.codec);
    e.stream->time_base = c.time_base;
    if ((r = avio_open(&e.out->pb, file.c_str(), AVIO_FLAG_WRITE)) < 0) {
        return Engine::Failure{"cannot create " + file.string() + ": " + Describe(r)};
    }
    if ((r = avformat_write_header(e.out, nullptr)) < 0) {
        return Engine::Failure{"cannot write the header: " + Describe(r)};
    }
    e.frame->format = c.pix_fmt;
    e.frame->width = c.width;
    e.frame->height = c.height;
    if ((r = av_frame_get_buffer(e.frame, 0)) < 0) {
        return Engine::Failure{"out of memory"};
    }
    // The size stays the same; only the pixel format changes.
    e.scaler = sws_getContext(c.width, c.height, AV_PIX_FMT_RGB24, c.width, c.height, AV_PIX_FMT_YUV420P,
                              SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!e.scaler) {
        return Engine::Failure{"no converter"};
    }
    std::vector<std::uint8_t> rgb(static_cast<size_t>(c.width) * static_cast<size_t>(c.height) * 3);
    for (int i = 0; i < clip.Frames; ++i) {
        Paint(clip, i, rgb);
        // The encoder may still hold earlier pictures to reorder them. If it shares this buffer,
        // the call gives the frame a new one, so painting does not alter a waiting picture.
        if ((r = av_frame_make_writable(e.frame)) < 0) {
            return Engine::Failure{"out of memory"};
        }
        const std::uint8_t* planes[1] = {rgb.data()};
        const int strides[1] = {c.width * 3};
        sws_scale(e.scaler, planes, strides, 0, c.height, e.frame->data, e.frame->linesize);
        // Time in units of the encoder's time base: at 10 frames a second, picture 3 starts at 0.3
        // seconds.
        e.frame->pts = i;
        if (auto sent = e.Send(e.frame); !sent) return sent;
    }
    // Delivers the pictures the encoder was still holding back. Without it the end of the clip
    // would be missing.
    if (auto sent = e.Send(nullptr); !sent) return sent;
    // The trailer completes the index of the mp4, which readers need to find the pictures. The
    // file itself is closed when the Encoding goes out of scope.
    if ((r = av_write_trailer(e.out)) < 0) {
        return Engine::Failure{"cannot finish the file: " + Describe(r)};
    }
    return {};
}

} // namespace Quildor::Testing
