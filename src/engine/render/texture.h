#pragma once
// Texture: RGBA8 pixels in memory, rows from the bottom up (row 0 is v = 0), shared between
// materials with std::shared_ptr. Backends upload it once per version.

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace apogee {

// A 0..1 channel value as a byte, rounded to nearest.
inline uint8_t UnitToByte(float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.0f)); }

enum class TextureFilter : uint8_t { Linear, Nearest };
enum class TextureWrap : uint8_t { Clamp, Repeat };

class Texture {
public:
    Texture(std::string name, int width, int height);
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    const std::string& Name() const { return m_name; }
    uint32_t Id() const { return m_id; }
    uint32_t Version() const { return m_version; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }

    // Four bytes per pixel, r g b a, rows bottom to top.
    const std::vector<uint8_t>& Pixels() const { return m_pixels; }
    std::vector<uint8_t>& EditPixels() {
        ++m_version;
        return m_pixels;
    }
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color c);

    TextureFilter filter = TextureFilter::Linear;
    TextureWrap wrap = TextureWrap::Clamp;
    bool mipmaps = true;

private:
    std::string m_name;
    uint32_t m_id;
    uint32_t m_version = 1;
    int m_width;
    int m_height;
    std::vector<uint8_t> m_pixels;
};

}  // namespace apogee
