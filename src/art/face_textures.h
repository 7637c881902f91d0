#pragma once
// The character's four faces, drawn procedurally into 256 x 256 premultiplied-alpha textures:
// dark features on a transparent background, painted over the face material's colour. They are
// laid out for the nose cone's face patch (a quarter turn wide, so drawn narrower than tall).

#include <memory>

#include "engine/render/texture.h"

namespace apogee {

// Indexed like the character's emoji values.
enum class FaceExpression { Normal = 0, Smile = 1, Doubt = 2, Shocked = 3 };
inline constexpr int kFaceExpressionCount = 4;

class FaceTextures {
public:
    static constexpr int kSize = 256;
    // The shared texture of `face`, drawn on first use.
    static std::shared_ptr<Texture> Get(FaceExpression face);
    static std::shared_ptr<Texture> Draw(FaceExpression face);
    static const char* Name(FaceExpression face);
};

}  // namespace apogee
