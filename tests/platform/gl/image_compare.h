#pragma once
// Reference images for the renderer's tests: compare a rendered image with the committed PNG in
// tests/platform/gl/references/ within a tolerance; with APOGEE_UPDATE_REFERENCES=1 write it there instead.
// On a mismatch the rendered image and a difference image are saved next to the build's tests.

#include <string>

#include "platform/gl/png_image.h"

namespace apogee::test {

struct ImageTolerance {
    int channel = 24;           // a pixel differs when one channel is further off than this
    double pixelShare = 0.004;  // ...and the image fails when more pixels than this share differ
    double meanError = 1.5;     // or when the mean absolute channel error exceeds this
};

struct ImageVerdict {
    bool ok = false;
    std::string message;
};

// Checks `image` against the reference named `name` (without ".png").
ImageVerdict MatchReference(const std::string& name, const gl::Image& image, ImageTolerance tolerance = {});

}  // namespace apogee::test
