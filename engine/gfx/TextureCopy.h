#pragma once
#include "engine/gfx/Material.h"
#include "engine/gfx/Texture.h"

namespace Quildor::Engine {

// Copies a whole texture over a whole target through a material, on the CPU, so that the result
// is plain pixels the next draw uploads and a test reads as bytes. The target's every pixel is
// replaced (nothing is blended). AlphaPack unpacks: the target's colour comes from the source's
// left half and its opacity from the grey of the source's right half (luma, 0.299 R + 0.587 G +
// 0.114 B), each half stretched over the target; every other material copies the picture as it
// is, stretched over the target. Stretching picks the nearest texel. False, with the target
// unchanged, when the source holds no pixels (or, to unpack, is narrower than two columns) or
// the device cannot run the material.
bool CopyTexture(const Texture& source, Texture& target, const Material& material);

} // namespace Quildor::Engine
