/*
 * Decides whether a rendered image passes against a stored PNG, or rewrites that PNG when the
 * environment asks for it. The comparison walks both pixel arrays once, gathering the count of
 * differing pixels, the summed channel error and a difference picture. Both limits must hold to
 * pass; on failure the rendered and difference pictures are written out and their paths go into
 * the message.
 */
#include "image_compare.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace apogee::test {
namespace {

std::string Path(const char* dir, const std::string& name, const char* suffix) {
    return std::string(dir) + "/" + name + suffix;
}

bool UpdateRequested() {
    const char* v = std::getenv("APOGEE_UPDATE_REFERENCES");
    // Unset, empty and exactly "0" mean no; other values, even "false", turn updating on.
    return v && *v && std::string(v) != "0";
}

}  // namespace

ImageVerdict MatchReference(const std::string& name, const gl::Image& image, ImageTolerance tol) {
    const std::string reference = Path(APOGEE_REFERENCE_DIR, name, ".png");
    if (UpdateRequested()) {
        std::filesystem::create_directories(APOGEE_REFERENCE_DIR);
        if (!gl::WritePng(reference, image)) return {false, "cannot write " + reference};
        return {true, "reference updated: " + reference};
    }
    gl::Image expected;
    if (!gl::ReadPng(reference, expected))
        return {false, "no reference image " + reference + " (make it with APOGEE_UPDATE_REFERENCES=1)"};
    // The loop below indexes both arrays by the rendered image's dimensions, so unequal sizes have
    // to stop here.
    if (expected.width != image.width || expected.height != image.height)
        return {false, "size " + std::to_string(image.width) + "x" + std::to_string(image.height) +
                           " differs from the reference's " + std::to_string(expected.width) + "x" +
                           std::to_string(expected.height)};

    gl::Image diff{image.width, image.height, std::vector<uint8_t>(image.rgba.size(), 255)};
    size_t differing = 0;
    double total = 0;
    const size_t pixels = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
    for (size_t p = 0; p < pixels; ++p) {
        int worst = 0;
        for (int c = 0; c < 4; ++c) {
            const int d =
                std::abs(static_cast<int>(image.rgba[p * 4 + c]) - static_cast<int>(expected.rgba[p * 4 + c]));
            total += d;
            worst = std::max(worst, d);
        }
        // Strictly greater: with the default of 24, a pixel whose worst channel is off by 24 still
        // counts as equal.
        if (worst > tol.channel) ++differing;
        // Differences in red over a faded copy of the reference.
        const uint8_t faded = static_cast<uint8_t>(expected.rgba[p * 4 + 1] / 4 + 160);
        diff.rgba[p * 4 + 0] = worst > tol.channel ? 255 : faded;
        diff.rgba[p * 4 + 1] = worst > tol.channel ? 0 : faded;
        diff.rgba[p * 4 + 2] = worst > tol.channel ? 0 : faded;
    }
    const double share = static_cast<double>(differing) / static_cast<double>(pixels);
    // Alpha counts as a channel here, hence the division by four per pixel.
    const double mean = total / static_cast<double>(pixels * 4);
    char summary[160];
    std::snprintf(summary, sizeof(summary),
                  "%zu pixels differ (%.2f%%, allowed %.2f%%), mean channel error %.2f (allowed %.2f)", differing,
                  share * 100, tol.pixelShare * 100, mean, tol.meanError);
    // For a 180 x 320 image the default share of 0.004 is 230.4 of 57600 pixels, so 230 may differ
    // and 231 fail. The mean catches a faint shift over a wide area that stays under the channel
    // limit.
    if (share <= tol.pixelShare && mean <= tol.meanError) return {true, summary};

    std::filesystem::create_directories(APOGEE_IMAGE_OUTPUT_DIR);
    const std::string actualPath = Path(APOGEE_IMAGE_OUTPUT_DIR, name, ".actual.png");
    const std::string diffPath = Path(APOGEE_IMAGE_OUTPUT_DIR, name, ".diff.png");
    gl::WritePng(actualPath, image);
    gl::WritePng(diffPath, diff);
    return {false, std::string(summary) + "\n  rendered: " + actualPath + "\n  differences: " + diffPath +
                       "\n  reference: " + reference};
}

}  // namespace apogee::test
