// The four faces: premultiplied dark features on a clear background, each drawn once and each
// distinct, and the material library finding them by name.
#include "art/face_textures.h"

#include <gtest/gtest.h>

#include "art/art_register.h"
#include "engine/render/material_library.h"

namespace apogee {
namespace {

TEST(FaceTextures, FourDistinctPremultipliedFacesOnAClearBackground) {
    std::shared_ptr<Texture> faces[kFaceExpressionCount];
    for (int i = 0; i < kFaceExpressionCount; ++i) {
        const auto f = static_cast<FaceExpression>(i);
        faces[i] = FaceTextures::Get(f);
        ASSERT_TRUE(faces[i]);
        EXPECT_EQ(faces[i], FaceTextures::Get(f)) << "drawn once";
        EXPECT_EQ(faces[i]->Name(), FaceTextures::Name(f));
        EXPECT_EQ(faces[i]->Width(), FaceTextures::kSize);
        const auto& px = faces[i]->Pixels();
        int ink = 0;
        for (size_t p = 0; p < px.size(); p += 4) {
            EXPECT_LE(px[p], px[p + 3]);  // premultiplied: no channel above alpha
            if (px[p + 3] > 200 && px[p] < 80) ++ink;
        }
        EXPECT_GT(ink, 500) << "dark features drawn";
        EXPECT_EQ(faces[i]->GetPixel(0, 0).a, 0.0f);
        EXPECT_EQ(faces[i]->GetPixel(255, 255).a, 0.0f);
    }
    for (int a = 0; a < kFaceExpressionCount; ++a)
        for (int b = a + 1; b < kFaceExpressionCount; ++b) {
            int differing = 0;
            const auto& pa = faces[a]->Pixels();
            const auto& pb = faces[b]->Pixels();
            for (size_t p = 3; p < pa.size(); p += 4) differing += std::abs(pa[p] - pb[p]) > 64;
            EXPECT_GT(differing, 1000) << FaceTextures::Name(static_cast<FaceExpression>(a)) << " vs "
                                       << FaceTextures::Name(static_cast<FaceExpression>(b));
        }
}

TEST(FaceTextures, TheMaterialLibraryFindsEachFaceByNameOnceTheArtIsRegistered) {
    RegisterArt();
    for (int i = 0; i < kFaceExpressionCount; ++i) {
        const auto f = static_cast<FaceExpression>(i);
        EXPECT_EQ(MaterialLibrary::FindTexture(FaceTextures::Name(f)), FaceTextures::Get(f)) << FaceTextures::Name(f);
    }
    MaterialLibrary::Clear();
    EXPECT_EQ(MaterialLibrary::FindTexture("Face_Smile"), FaceTextures::Get(FaceExpression::Smile)) << "kept by Clear";
}

}  // namespace
}  // namespace apogee
