#pragma once
// PNG files of RGBA8 images (rows top to bottom), through stb_image_write and stb_image.

#include <cstdint>
#include <string>
#include <vector>

namespace apogee::gl {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // top row first
};

bool WritePng(const std::string& path, const Image& image);
// False when the file is missing or not an image.
bool ReadPng(const std::string& path, Image& out);

}  // namespace apogee::gl
