/*
 * Converts between PNG files and tightly packed RGBA8 images through stb, reporting failure as
 * false.
 */
#include "platform/gl/png_image.h"

// Private copies of the stb implementations, so they never clash with another module's.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

namespace apogee::gl {

// The encoder reads width * height * 4 bytes through a bare pointer, so a shorter buffer must be
// refused first; a 2 x 2 image needs 16.
bool WritePng(const std::string& path, const Image& image) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() < static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4)
        return false;
    return stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4) != 0;
}

bool ReadPng(const std::string& path, Image& out) {
    int w = 0, h = 0, channels = 0;
    // Asking for 4 channels makes stb expand grey or RGB files to RGBA.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    // Failure leaves the caller's image untouched.
    if (!data) return false;
    out.width = w;
    out.height = h;
    out.rgba.assign(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(data);
    return true;
}

}  // namespace apogee::gl
