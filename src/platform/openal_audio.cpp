/*
 * Plays short synthesised effects on a fixed pool of OpenAL sources. OnStart opens the device and
 * context, fills one buffer per effect and creates the sources; if any of that fails, m_context
 * stays or becomes null and the playback calls do nothing. StartVoice takes an idle source and may
 * set the oldest voice fading, while Update, called each frame, carries the fades out and returns
 * finished voices to the pool. CloseDevice undoes it all in reverse dependency order.
 */
#include "platform/openal_audio.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/quoted_input.h"
#include "engine/services/engine_log.h"
#include "engine/services/sound_synth.h"

#if defined(APOGEE_HAS_OPENAL)
#include <AL/al.h>
#include <AL/alc.h>
#if defined(__EMSCRIPTEN__)
#include <emscripten/emscripten.h>
#else
#include <AL/alext.h>
#endif
#endif

namespace apogee {

#if defined(APOGEE_HAS_OPENAL)
namespace {

// The class stores both handles as void*, which keeps the OpenAL headers out of its own header;
// these two casts restore the types.
ALCdevice* Device(void* d) { return static_cast<ALCdevice*>(d); }
ALCcontext* Context(void* c) { return static_cast<ALCcontext*>(c); }

#if defined(__EMSCRIPTEN__)
// window.apogeeAudio: the page's view of the game's sound (its Web Audio context and how many
// effects were started), read by the browser tests and handy in a console. The script is
// stringified by the preprocessor, so clang-format must not touch it (it splits "===").
// clang-format off
EM_JS(void, apogee_audio_expose, (), {
    var find = function() {
        // AL is the state object of Emscripten's OpenAL library; it has no currentCtx until a
        // context was made current, and the page then sees null or "none".
        if (typeof AL === "undefined" || !AL || !AL.currentCtx) return null;
        return AL.currentCtx.audioCtx || null;
    };
    window.apogeeAudio = {
        played: 0,
        context: find,
        state: function() { var ctx = find(); return ctx ? ctx.state : "none"; }
    };
});
EM_JS(void, apogee_audio_note_play, (), {
    if (window.apogeeAudio) window.apogeeAudio.played++;
});
// clang-format on
#else
void apogee_audio_expose() {}
void apogee_audio_note_play() {}

// OpenAL Soft reads its log level at its first call and by default writes an error line of its
// own when no output opens; the game's info line says that once. ALSOFT_LOGLEVEL set by the
// user still wins.
void QuietLibraryLog() { setenv("ALSOFT_LOGLEVEL", "0", 0); }

// ALC_SOFT_loopback's entry points, looked up at run time.
struct LoopbackApi {
    LPALCLOOPBACKOPENDEVICESOFT open = nullptr;
    LPALCISRENDERFORMATSUPPORTEDSOFT supported = nullptr;
    LPALCRENDERSAMPLESSOFT render = nullptr;
    // A found set of functions is remembered through open; a failed lookup is repeated at the next
    // call.
    bool Present() {
        if (open) return true;
        QuietLibraryLog();
        if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return false;
        open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
            alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
        render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        // The pointer open doubles as the flag for the whole set, so it is cleared when either of
        // the others is missing.
        if (!open || !supported || !render) open = nullptr;
        return open != nullptr;
    }
};
LoopbackApi g_loopback;
#endif

}  // namespace
#endif

OpenAlAudio::OpenAlAudio(std::string deviceName) : m_deviceName(std::move(deviceName)) {}

OpenAlAudio::~OpenAlAudio() { CloseDevice(); }

// Only checks support and notes the rate; the device itself is opened in OnStart. A rate of 0
// would mean a real output, so it is refused here.
std::unique_ptr<OpenAlAudio> OpenAlAudio::Loopback(int sampleRate) {
#if defined(APOGEE_HAS_OPENAL) && !defined(__EMSCRIPTEN__)
    if (!g_loopback.Present() || sampleRate <= 0) return nullptr;
    auto audio = std::make_unique<OpenAlAudio>();
    audio->m_loopbackRate = sampleRate;
    return audio;
#else
    (void)sampleRate;
    return nullptr;
#endif
}

void OpenAlAudio::OnStart(EngineLog& log) {
#if defined(APOGEE_HAS_OPENAL)
    std::string what = m_deviceName.empty() ? "the default output" : QuoteInput(m_deviceName);
    ALCdevice* device = nullptr;
#if !defined(__EMSCRIPTEN__)
    // The limiter keeps several loud voices together below full scale; no HRTF on plain stereo.
    ALCint attributes[] = {ALC_OUTPUT_LIMITER_SOFT, ALC_TRUE, ALC_HRTF_SOFT, ALC_FALSE, 0, 0, 0, 0, 0, 0, 0};
    if (m_loopbackRate > 0) {
        what = "a loopback device";
        device = g_loopback.open(nullptr);
        // These six values fill slots 4 to 9 of the eleven, and the zero in slot 10 ends the list.
        // For a real output the zero in slot 4 ends it instead.
        const ALCint rest[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
                               ALC_FLOAT_SOFT,           ALC_FREQUENCY,   m_loopbackRate};
        std::copy(std::begin(rest), std::end(rest), attributes + 4);
        if (device && !g_loopback.supported(device, m_loopbackRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
            alcCloseDevice(device);
            device = nullptr;
        }
    } else {
        QuietLibraryLog();
        device = alcOpenDevice(m_deviceName.empty() ? nullptr : m_deviceName.c_str());
    }
    const ALCint* contextAttributes = attributes;
#else
    device = alcOpenDevice(nullptr);
    const ALCint* contextAttributes = nullptr;
#endif
    if (!device) {
        log.Info("Audio: no sound device (" + what + " did not open); the game plays silently");
        return;
    }
    ALCcontext* context = alcCreateContext(device, contextAttributes);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        log.Info("Audio: " + what + " opened but took no context; the game plays silently");
        return;
    }
    // Stored before the buffers and sources are made, because CloseDevice returns at once without
    // m_context and could not clean up a failure below.
    m_device = device;
    m_context = context;
    // OpenAL holds the first error until it is read. Clearing it here lets the single check after
    // the loops answer for the whole setup.
    alGetError();
    alDistanceModel(AL_NONE);
    alGenBuffers(kSoundEffectCount, m_buffers.data());
    m_bytes = 0;
    for (int i = 0; i < kSoundEffectCount; ++i) {
        const std::vector<int16_t> pcm = SynthesiseEffect(static_cast<SoundEffect>(i), kSampleRate);
        // Two bytes a sample: one second at 22050 Hz takes 44100 bytes. alBufferData copies them,
        // so pcm may go at the end of each pass.
        const auto bytes = static_cast<ALsizei>(pcm.size() * sizeof(int16_t));
        alBufferData(m_buffers[static_cast<size_t>(i)], AL_FORMAT_MONO16, pcm.data(), bytes, kSampleRate);
        m_bytes += static_cast<size_t>(bytes);
    }
    for (Voice& v : m_voices) {
        // Stays 0 if no source could be made, which CloseDevice recognises and skips.
        ALuint source = 0;
        alGenSources(1, &source);
        v = Voice{};
        v.source = source;
        // Effects are not placed in the world: straight to both speakers.
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(source, AL_POSITION, 0, 0, 0);
    }
    if (alGetError() != AL_NO_ERROR) {
        // The device exists but could not hold the effects: silent, as without one.
        log.Info("Audio: " + what + " could not hold the effects; the game plays silently");
        CloseDevice();
        return;
    }
    apogee_audio_expose();
    log.Info("Audio: OpenAL on " + what + ", " + std::to_string(kSoundEffectCount) + " effects synthesised (" +
             std::to_string(m_bytes / 1024) + " KiB)");
#else
    log.Info("Audio: this build has no OpenAL; the game plays silently");
#endif
}

// Sources go before buffers, since OpenAL will not delete a buffer still attached to a source. The
// context is then released as current before it is destroyed, and the device closes last. Calling
// it again does nothing.
void OpenAlAudio::CloseDevice() {
#if defined(APOGEE_HAS_OPENAL)
    if (!m_context) return;
    for (Voice& v : m_voices)
        if (v.source) {
            alSourceStop(v.source);
            alSourcei(v.source, AL_BUFFER, 0);
            alDeleteSources(1, &v.source);
            v = Voice{};
        }
    alDeleteBuffers(kSoundEffectCount, m_buffers.data());
    m_buffers.fill(0);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(Context(m_context));
    alcCloseDevice(Device(m_device));
    m_context = nullptr;
    m_device = nullptr;
#endif
}

bool OpenAlAudio::Playing(const Voice& v) const {
#if defined(APOGEE_HAS_OPENAL)
    // The starting value makes a failed query read as stopped, so the voice can be reclaimed.
    ALint state = AL_STOPPED;
    alGetSourcei(v.source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING || state == AL_PAUSED;
#else
    (void)v;
    return false;
#endif
}

// Returns the voice to the pool but keeps its source for the next effect. Gain and order go stale
// here, and StartVoice sets both again.
void OpenAlAudio::Free(Voice& v) {
#if defined(APOGEE_HAS_OPENAL)
    alSourceStop(v.source);
    alSourcei(v.source, AL_BUFFER, 0);
#endif
    v.busy = false;
    v.fadeRate = 0;
    v.pausedByUs = false;
}

void OpenAlAudio::Reap() {
    for (Voice& v : m_voices)
        if (v.busy && !v.pausedByUs && !Playing(v)) Free(v);
}

// Fading voices don't count towards the cap but do occupy a source. With kMaxVoices sounding and
// all 4 spares fading, no source is idle and the call returns false.
bool OpenAlAudio::StartVoice(SoundEffect effect, float pitch, float gain) {
#if defined(APOGEE_HAS_OPENAL)
    if (!m_context) return false;
    Reap();
    Voice* free = nullptr;
    for (Voice& v : m_voices)
        if (!v.busy) {
            free = &v;
            break;
        }
    // No source left (every spare still fading): the new effect is dropped, nothing else cut.
    if (!free) return false;
    // Past the cap the oldest voice gives way, fading out on its source.
    int sounding = 0;
    Voice* oldest = nullptr;
    for (Voice& v : m_voices)
        if (v.busy && v.fadeRate == 0) {
            ++sounding;
            if (!oldest || v.order < oldest->order) oldest = &v;
        }
    // Dividing by the current gain makes a loud and a quiet voice both take kFadeSeconds. The
    // 0.001 minimum matters for a silent voice: a rate of 0 would mean it isn't fading at all.
    if (sounding >= kMaxVoices && oldest) oldest->fadeRate = std::max(oldest->gain, 0.001f) / kFadeSeconds;
    free->busy = true;
    free->gain = gain;
    free->fadeRate = 0;
    free->order = m_nextOrder++;
    alSourcei(free->source, AL_BUFFER, static_cast<ALint>(m_buffers[static_cast<size_t>(effect)]));
    alSourcef(free->source, AL_PITCH, pitch);
    // The source still carries the gain of its previous voice, which is 0 after a completed fade.
    alSourcef(free->source, AL_GAIN, gain);
    alSourcePlay(free->source);
    apogee_audio_note_play();
    return true;
#else
    (void)effect;
    (void)pitch;
    (void)gain;
    return false;
#endif
}

// Lowers each fading voice by its rate times the elapsed time: at a rate of 5 and 0.016 s, a gain
// of 0.5 drops to 0.42. A negative time counts as 0, so a fade never gets louder.
void OpenAlAudio::Update(float unscaledDeltaSeconds) {
    if (!m_context) return;
    const float dt = std::max(unscaledDeltaSeconds, 0.0f);
    for (Voice& v : m_voices) {
        if (!v.busy || v.fadeRate == 0) continue;
        // A voice is stopped only once it has been at zero gain for a frame: no step at the end.
        if (v.gain <= 0) {
            Free(v);
            continue;
        }
        v.gain = std::max(v.gain - v.fadeRate * dt, 0.0f);
#if defined(APOGEE_HAS_OPENAL)
        alSourcef(v.source, AL_GAIN, v.gain);
#endif
    }
    // Catches voices whose sound ended by itself, including those that ran out in the middle of a
    // fade.
    Reap();
}

// Only sets the rates; the ramp happens in later Update calls. Voices already fading keep their
// rate, as a new one based on their lower gain would prolong them.
void OpenAlAudio::FadeOutAll() {
    for (Voice& v : m_voices)
        if (v.busy && v.fadeRate == 0) v.fadeRate = std::max(v.gain, 0.001f) / kFadeSeconds;
}

void OpenAlAudio::PauseVoices(bool paused) {
#if defined(APOGEE_HAS_OPENAL)
    if (!m_context) return;
    for (Voice& v : m_voices) {
        if (!v.busy) continue;
        if (paused && !v.pausedByUs) {
            ALint state = AL_STOPPED;
            alGetSourcei(v.source, AL_SOURCE_STATE, &state);
            // A voice may have ended without being reaped yet. Marking it as paused would make the
            // resume below play it again from its beginning.
            if (state == AL_PLAYING) {
                alSourcePause(v.source);
                v.pausedByUs = true;
            }
        } else if (!paused && v.pausedByUs) {
            v.pausedByUs = false;
            // On a paused source alSourcePlay continues from where it stopped.
            alSourcePlay(v.source);
        }
    }
#else
    (void)paused;
#endif
}

// Counts paused and fading voices too, so the result can exceed kMaxVoices while spares fade out.
int OpenAlAudio::SoundingVoices() const {
    int n = 0;
    for (const Voice& v : m_voices)
        if (v.busy && (v.pausedByUs || Playing(v))) ++n;
    return n;
}

// The buffer must hold two floats a frame, 1024 for 512 frames. A loopback device advances only
// through these calls, so voices don't progress between them.
bool OpenAlAudio::RenderLoopback(float* stereo, int frames) {
#if defined(APOGEE_HAS_OPENAL) && !defined(__EMSCRIPTEN__)
    if (m_loopbackRate <= 0 || !m_context || !stereo || frames < 0) return false;
    g_loopback.render(Device(m_device), stereo, frames);
    return true;
#else
    (void)stereo;
    (void)frames;
    return false;
#endif
}

}  // namespace apogee
