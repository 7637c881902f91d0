// UiSystem: its canvases and the screen, and the default font (the layout pass, touch routing and
// draw list are in ui_system_layout.cpp, ui_system_touch.cpp and ui_system_draw.cpp).
#include "engine/ui/ui_system.h"

#include <algorithm>

#include "engine/ui/canvas.h"
#include "engine/ui/font.h"

#ifndef APOGEE_BUILD_FONT_FILE
#define APOGEE_BUILD_FONT_FILE ""
#endif

namespace apogee {
namespace {

constexpr const char* kFontAssetPath = "/fonts/DejaVuSans.ttf";

}  // namespace

UiSystem::UiSystem(Engine& engine) : m_engine(engine) {
    m_fingers.reserve(10);
    m_pressedVisuals.reserve(10);
    m_released.reserve(10);
    // The query captures this, so the destructor has to clear it; otherwise input would call into
    // a destroyed UiSystem.
    m_engine.input().SetOverUiQuery([this](int fingerId) { return IsPointerOverUi(fingerId); });
}

UiSystem::~UiSystem() { m_engine.input().SetOverUiQuery(nullptr); }

// ---------------------------------------------------------------------------------------------
// Canvases and screen

void UiSystem::AddCanvas(Canvas& canvas) {
    // A second add of the same canvas returns early and keeps its place. Removing and adding it
    // again hands out a higher number, so it then draws after canvases it ties with.
    if (std::find(m_canvases.begin(), m_canvases.end(), &canvas) != m_canvases.end()) return;
    canvas.m_enableOrder = m_nextEnableOrder++;
    m_canvases.push_back(&canvas);
}

void UiSystem::RemoveCanvas(Canvas& canvas) { std::erase(m_canvases, &canvas); }

Vec2 UiSystem::ScreenSize() const {
    return {static_cast<float>(m_engine.input().ScreenWidth()), static_cast<float>(m_engine.input().ScreenHeight())};
}

void UiSystem::SetSafeArea(UiRect pixels) {
    m_safeArea = pixels;
    m_hasSafeArea = true;
}

UiRect UiSystem::SafeArea() const {
    const Vec2 screen = ScreenSize();
    const UiRect full{0, 0, screen.x, screen.y};
    if (!m_hasSafeArea) return full;
    // Clipped to the screen: on a 100 x 200 screen an area of 0,20 to 100,230 becomes 0,20 to
    // 100,200. An area wholly outside the screen would leave layouts no room, so the full screen
    // is used instead.
    const UiRect safe = m_safeArea.Intersect(full);
    return safe.IsEmpty() ? full : safe;
}

// ---------------------------------------------------------------------------------------------
// Fonts

const Font* UiSystem::DefaultFont() {
    // The files are tried once. After a failure m_fontTried keeps later calls from reading the
    // disk and logging again.
    if (m_font || m_fontTried) return m_font.get();
    m_fontTried = true;
    const std::string candidates[] = {m_engine.AssetRoot() + kFontAssetPath, APOGEE_BUILD_FONT_FILE};
    for (const std::string& path : candidates) {
        if (path.empty()) continue;
        m_font = Font::FromFile(path);
        if (m_font) return m_font.get();
    }
    m_engine.log().Error("UiSystem::DefaultFont-> no font at " + candidates[0] +
                         (candidates[1].empty() ? std::string() : " or " + candidates[1]));
    return nullptr;
}

void UiSystem::SetDefaultFont(std::unique_ptr<Font> font) {
    m_font = std::move(font);
    // Marks the search as done even for a null font, so DefaultFont then returns null without
    // looking for files. The replaced font is destroyed here, and pointers DefaultFont gave out
    // for it end with it.
    m_fontTried = true;
}

}  // namespace apogee
