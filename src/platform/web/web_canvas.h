#pragma once
// WebCanvas: the page's game canvas with its WebGL 2 context (through emscripten/html5.h). The
// drawing buffer follows the canvas's CSS size times devicePixelRatio; the 3D scene is drawn at
// that ratio up to a cap (2 unless the page address asks for another with ?dpr=<ratio>) and
// stretched over the buffer, so the UI alone gets the full ratio (SceneScale). The safe area (the
// part of the canvas no notch, rounded corner or home bar covers) comes from the page's
// env(safe-area-inset-*) probe, in canvas pixels from the bottom-left.

#include <functional>
#include <memory>
#include <string>

#include "engine/ui/ui_rect.h"

namespace apogee::web {

struct WebCanvasOptions {
    const char* selector = "#canvas";
    bool antialias = true;
    // Highest pixel ratio the 3D scene is drawn at. A 3x phone then draws its scene at 2x, as
    // games and 3D pages commonly do: the scene is fill-bound, and 2x shades 44% of the pixels of
    // 3x. Touches map onto the buffer whatever its size.
    double maxPixelRatio = 2;
    // The drawing buffer, and so the UI, follows the full devicePixelRatio above the cap (sharp
    // text on a 3x phone); false caps the whole buffer, the browser scaling the picture up.
    bool sharpUi = true;
    // ...except where WebGL rasterises on the CPU (SwiftShader, llvmpipe): there every pixel of
    // the larger buffer and of the stretch is paid for on the CPU (about a quarter more time a
    // frame at a ratio of 3), so the whole buffer keeps the cap.
    bool cappedUiOnSoftware = true;
    // Query parameter of the page address that decides instead (?sharpui=0 or 1, on any
    // rasteriser); nullptr to ignore the address.
    const char* sharpUiParameter = "sharpui";
    // Query parameter of the page address that replaces maxPixelRatio (?dpr=3 for the full
    // ratio of a 3x phone, ?dpr=1 for speed), within 0.5..4; nullptr to ignore the address.
    // A value that is not such a number is ignored with a console warning.
    const char* pixelRatioParameter = "dpr";
    // Largest drawing buffer side in pixels; very large screens at a high pixel ratio are drawn
    // at a lower resolution and scaled by the browser instead.
    int maxSide = 4096;
};

class WebCanvas {
public:
    // Creates the context and makes it current. Nullptr, with the reason, when the browser has
    // no WebGL 2 (or the canvas is missing).
    static std::unique_ptr<WebCanvas> Create(const WebCanvasOptions& options, std::string* error);
    ~WebCanvas();
    WebCanvas(const WebCanvas&) = delete;
    WebCanvas& operator=(const WebCanvas&) = delete;

    // Resizes the drawing buffer to CSS size x devicePixelRatio (x min(devicePixelRatio, cap)
    // without sharpUi) when the page changed size (window resize, rotation, zoom). True when the
    // size or the safe area changed.
    bool Update();
    // Marks the size as stale; the next Update() measures again.
    void Invalidate() { m_stale = true; }

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // The ratio the drawing buffer follows: devicePixelRatio (up to the cap without sharpUi).
    double PixelRatio() const { return m_pixelRatio; }
    double MaxPixelRatio() const { return m_maxPixelRatio; }
    bool SharpUi() const { return m_sharpUi; }
    // The fraction of the buffer's size the 3D scene is drawn at: 1 at ratios up to the cap.
    float SceneScale() const { return m_sceneScale; }
    // Samples the renderer should multisample its frames with itself (GlRenderer::SetMultisampling):
    // 4 when the context was made without multisampling so that a full-ratio buffer does not
    // carry samples only the scene needs; 0 when the context multisamples (or nothing should).
    int RendererSamples() const { return m_rendererSamples; }
    // Canvas pixels, bottom-left origin; the whole canvas when the page reports no insets.
    const UiRect& SafeArea() const { return m_safeArea; }
    bool ContextLost() const;
    // The browser may take the context away (a phone reclaiming GPU memory in the background)
    // and give it back with every GL object gone: lost means stop drawing, restored means
    // build the renderer again. Asking for the restore is part of handling the loss.
    void OnContextLost(std::function<void()> callback) { m_lost = std::move(callback); }
    void OnContextRestored(std::function<void()> callback) { m_restored = std::move(callback); }

private:
    WebCanvas() = default;
    static int ContextEvent(int eventType, const void* reserved, void* self);

    WebCanvasOptions m_options;
    std::string m_selector;
    int m_context = 0;
    int m_width = 0;
    int m_height = 0;
    double m_pixelRatio = 1;
    double m_maxPixelRatio = 2;
    bool m_sharpUi = true;
    float m_sceneScale = 1;
    int m_rendererSamples = 0;
    UiRect m_safeArea;
    bool m_stale = true;
    std::function<void()> m_lost;
    std::function<void()> m_restored;
};

}  // namespace apogee::web
