#pragma once
#include <filesystem>
#include <string_view>

#include "engine/audio/AudioClip.h"

namespace Quildor::Engine {

// A recorded clip from the assets folder by resource name ("Sfx/hit", "Music/battle"): the first
// of name.wav, name.ogg and name.flac that exists, decoded with libsndfile, mixed down to one
// channel and resampled to the mixer's rate. Nothing when no file exists or the name is unsafe;
// a file that cannot be read is logged once and also gives nothing, so the caller keeps its
// fallback.
ClipPtr LoadClip(std::string_view name);

// Decodes one file as LoadClip does (the clip is named after the file's stem).
ClipPtr DecodeClipFile(const std::filesystem::path& file);

} // namespace Quildor::Engine
