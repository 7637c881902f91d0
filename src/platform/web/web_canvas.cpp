#include "platform/web/web_canvas.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

// In web_library.js: the canvas's client rect, devicePixelRatio and the safe rect, 9 doubles;
// a number from the page address's query (-infinity when absent, NaN when not a finite number).
extern "C" int apogee_canvas_measure(const char* selector, double* out);
extern "C" double apogee_page_query_number(const char* name);
extern "C" int apogee_webgl_is_software();

namespace apogee::web {
namespace {

constexpr double kLowestPixelRatio = 0.5;
constexpr double kHighestPixelRatio = 4;

double ChoosePixelRatioCap(const WebCanvasOptions& options) {
    const double fallback = std::clamp(options.maxPixelRatio, kLowestPixelRatio, kHighestPixelRatio);
    if (!options.pixelRatioParameter) return fallback;
    const double asked = apogee_page_query_number(options.pixelRatioParameter);
    if (std::isinf(asked) && asked < 0) return fallback;  // not in the address
    if (!(asked >= kLowestPixelRatio && asked <= kHighestPixelRatio)) {
        emscripten_log(EM_LOG_CONSOLE | EM_LOG_WARN,
                       "WebCanvas: ?%s= wants a pixel ratio from %.1f to %.1f; drawing at up to %.2f",
                       options.pixelRatioParameter, kLowestPixelRatio, kHighestPixelRatio, fallback);
        return fallback;
    }
    return asked;
}

bool ChooseSharpUi(const WebCanvasOptions& options, bool software) {
    const bool fallback = options.sharpUi && !(software && options.cappedUiOnSoftware);
    if (!options.sharpUiParameter) return fallback;
    const double asked = apogee_page_query_number(options.sharpUiParameter);
    if (std::isinf(asked) && asked < 0) return fallback;  // not in the address
    if (asked == 0 || asked == 1) return asked == 1;
    emscripten_log(EM_LOG_CONSOLE | EM_LOG_WARN, "WebCanvas: ?%s= wants 0 or 1; the UI is drawn %s",
                   options.sharpUiParameter, fallback ? "at the full pixel ratio" : "at the capped ratio");
    return fallback;
}

}  // namespace

std::unique_ptr<WebCanvas> WebCanvas::Create(const WebCanvasOptions& options, std::string* error) {
    std::unique_ptr<WebCanvas> canvas(new WebCanvas());
    canvas->m_options = options;
    canvas->m_selector = options.selector;
    canvas->m_maxPixelRatio = ChoosePixelRatioCap(options);
    const bool software = apogee_webgl_is_software() != 0;
    canvas->m_sharpUi = ChooseSharpUi(options, software);

    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    attrs.alpha = EM_TRUE;  // blob shadows merge in the destination alpha; frames end opaque
    attrs.depth = EM_TRUE;
    attrs.stencil = EM_TRUE;
    attrs.premultipliedAlpha = EM_TRUE;
    attrs.preserveDrawingBuffer = EM_FALSE;
    attrs.failIfMajorPerformanceCaveat = EM_FALSE;  // software WebGL still plays
    attrs.enableExtensionsByDefault = EM_TRUE;
    // Multisampled first; some mobile GPUs refuse it, so then without. A CPU rasteriser spends
    // tens of milliseconds of every frame resolving the samples, so it draws without, as the
    // native window does on a software driver.
    bool multisample = options.antialias && !software;
    // Above the cap the buffer is larger than the scene: the renderer multisamples the scene's
    // own target, and a multisampled full-ratio buffer would only cost memory and fill. (Context
    // attributes are fixed: a page that starts at or below the cap and later moves above it keeps
    // the context's samples and draws its smaller scene without.)
    double measured[9];
    if (multisample && canvas->m_sharpUi && apogee_canvas_measure(canvas->m_selector.c_str(), measured) &&
        measured[4] > canvas->m_maxPixelRatio) {
        multisample = false;
        canvas->m_rendererSamples = 4;
    }
    for (const bool antialias : {multisample, false}) {
        attrs.antialias = antialias ? EM_TRUE : EM_FALSE;
        const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context =
            emscripten_webgl_create_context(canvas->m_selector.c_str(), &attrs);
        if (context > 0) {
            canvas->m_context = static_cast<int>(context);
            break;
        }
        if (!antialias) break;
    }
    if (canvas->m_context <= 0) {
        if (error) *error = "this browser has no WebGL 2 (or it is switched off)";
        return nullptr;
    }
    if (emscripten_webgl_make_context_current(canvas->m_context) != EMSCRIPTEN_RESULT_SUCCESS) {
        if (error) *error = "the WebGL 2 context cannot be made current";
        return nullptr;
    }
    // Where offered, the browser compiles shader programs on threads of its own: the renderer
    // starts them all and waits for the splash's only (GlRenderer::ProgramWait::UiOnly).
    emscripten_webgl_enable_extension(canvas->m_context, "KHR_parallel_shader_compile");
    emscripten_set_webglcontextlost_callback(canvas->m_selector.c_str(), canvas.get(), EM_FALSE, &ContextEvent);
    emscripten_set_webglcontextrestored_callback(canvas->m_selector.c_str(), canvas.get(), EM_FALSE, &ContextEvent);
    canvas->Update();
    return canvas;
}

// On a restore the context is made current before the callback runs, so that the callback can
// create GL objects at once.
int WebCanvas::ContextEvent(int eventType, const void*, void* self) {
    auto* canvas = static_cast<WebCanvas*>(self);
    if (eventType == EMSCRIPTEN_EVENT_WEBGLCONTEXTLOST) {
        if (canvas->m_lost) canvas->m_lost();
    } else if (eventType == EMSCRIPTEN_EVENT_WEBGLCONTEXTRESTORED) {
        emscripten_webgl_make_context_current(canvas->m_context);
        if (canvas->m_restored) canvas->m_restored();
    }
    return EM_TRUE;  // cancelling "lost" is what asks the browser for a restore
}

// The handlers hold a pointer to this object, so they are removed before it goes away. This also
// runs when Create fails, with a context of 0 if none was made.
WebCanvas::~WebCanvas() {
    emscripten_set_webglcontextlost_callback(m_selector.c_str(), nullptr, EM_FALSE, nullptr);
    emscripten_set_webglcontextrestored_callback(m_selector.c_str(), nullptr, EM_FALSE, nullptr);
    if (m_context > 0) emscripten_webgl_destroy_context(m_context);
}

bool WebCanvas::ContextLost() const { return m_context <= 0 || emscripten_is_webgl_context_lost(m_context); }

bool WebCanvas::Update() {
    double m[9];
    if (!apogee_canvas_measure(m_selector.c_str(), m)) return false;
    const double left = m[0], top = m[1], cssWidth = std::max(m[2], 1.0), cssHeight = std::max(m[3], 1.0);
    const double deviceRatio = m[4] > 0 ? m[4] : 1;
    m_pixelRatio = m_sharpUi ? deviceRatio : std::min(deviceRatio, m_maxPixelRatio);

    double width = cssWidth * m_pixelRatio, height = cssHeight * m_pixelRatio;
    const double longest = std::max(width, height), limit = std::max(m_options.maxSide, 16);
    double bufferRatio = m_pixelRatio;
    if (longest > limit) {
        width *= limit / longest;
        height *= limit / longest;
        bufferRatio *= limit / longest;
    }
    // The scene at the capped ratio of what the buffer holds (the side limit may have lowered it);
    // at or below the cap the scene is drawn straight into the buffer.
    m_sceneScale = bufferRatio > m_maxPixelRatio ? static_cast<float>(m_maxPixelRatio / bufferRatio) : 1.0f;
    const int w = std::max(1, static_cast<int>(std::lround(width)));
    const int h = std::max(1, static_cast<int>(std::lround(height)));
    bool changed = m_stale;
    m_stale = false;
    if (w != m_width || h != m_height) {
        emscripten_set_canvas_element_size(m_selector.c_str(), w, h);
        m_width = w;
        m_height = h;
        changed = true;
    }

    // The safe rect of the viewport, clipped to the canvas (a letter-boxed canvas may not reach
    // the insets at all), in drawing-buffer pixels from the bottom-left.
    const double sx = w / cssWidth, sy = h / cssHeight;
    const double x0 = std::clamp(m[5] - left, 0.0, cssWidth), x1 = std::clamp(m[7] - left, 0.0, cssWidth);
    const double yTop = std::clamp(m[6] - top, 0.0, cssHeight), yBottom = std::clamp(m[8] - top, 0.0, cssHeight);
    UiRect safe(static_cast<float>(x0 * sx), static_cast<float>((cssHeight - yBottom) * sy),
                static_cast<float>(x1 * sx), static_cast<float>((cssHeight - yTop) * sy));
    if (safe.IsEmpty()) safe = UiRect(0, 0, static_cast<float>(w), static_cast<float>(h));
    if (!(safe == m_safeArea)) {
        m_safeArea = safe;
        changed = true;
    }
    return changed;
}

}  // namespace apogee::web
