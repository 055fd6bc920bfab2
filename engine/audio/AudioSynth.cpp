#include "engine/audio/AudioSynth.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <future>
#include <map>
#include <thread>
#include <vector>

#include "engine/core/Random.h"

namespace engine {
namespace {

constexpr double kRate = AudioClip::kFrequency;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;

std::int64_t Frames(double seconds) {
    return static_cast<std::int64_t>(std::llround(seconds * kRate));
}

double MidiHz(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

// ---------------------------------------------------------------- building blocks

struct Noise {
    explicit Noise(std::uint32_t seed) : rng(seed) {}
    float Next() { return rng.value() * 2.0f - 1.0f; }
    Random rng;
};

// A sine by rotating a unit vector: two multiplies a sample instead of a call to sin.
struct Sine {
    Sine(double hz, double phase = 0) : c(std::cos(phase)), s(std::sin(phase)) {
        double w = kTwoPi * hz / kRate;
        cr = std::cos(w);
        sr = std::sin(w);
    }
    float Next() {
        float out = static_cast<float>(s);
        double nc = c * cr - s * sr;
        s = c * sr + s * cr;
        c = nc;
        if (++count == 2048) {  // rounding slowly changes the length; put it back to 1
            double len = std::sqrt(c * c + s * s);
            c /= len;
            s /= len;
            count = 0;
        }
        return out;
    }
    double c, s, cr, sr;
    int count = 0;
};

// A band-limited sawtooth (polyBLEP), so high notes do not alias into whistles.
struct Saw {
    explicit Saw(double hz, double phase = 0) : phase(phase), inc(hz / kRate) {}
    static double Blep(double t, double dt) {
        if (t < dt) {
            t /= dt;
            return t + t - t * t - 1.0;
        }
        if (t > 1.0 - dt) {
            t = (t - 1.0) / dt;
            return t * t + t + t + 1.0;
        }
        return 0.0;
    }
    float Next() {
        double t = phase;
        phase += inc;
        if (phase >= 1.0) phase -= 1.0;
        return static_cast<float>(2.0 * t - 1.0 - Blep(t, inc));
    }
    double phase, inc;
};

// State-variable filter (trapezoidal): low, band and high pass from one state, stable while
// the cutoff sweeps.
struct Svf {
    Svf(double hz, double q) { Set(hz, q); }
    void Set(double hz, double q) {
        double g = std::tan(kPi * std::clamp(hz, 10.0, 0.45 * kRate) / kRate);
        k = 1.0 / q;
        a1 = 1.0 / (1.0 + g * (g + k));
        a2 = g * a1;
        a3 = g * a2;
    }
    struct Out {
        float low, band, high;
    };
    Out Tick(float x) {
        double v3 = x - ic2;
        double v1 = a1 * ic1 + a2 * v3;
        double v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        return {static_cast<float>(v2), static_cast<float>(v1),
                static_cast<float>(x - k * v1 - v2)};
    }
    double k = 1, a1 = 0, a2 = 0, a3 = 0, ic1 = 0, ic2 = 0;
};

// An exponential decay with time constant `tau` seconds, stepped once a sample.
struct Decay {
    explicit Decay(double tau, double start = 1.0)
        : value(start), mul(std::exp(-1.0 / (tau * kRate))) {}
    float Next() {
        float v = static_cast<float>(value);
        value *= mul;
        return v;
    }
    double value, mul;
};

// Attack, full level while held, then a release: what a held note does.
float HeldEnvelope(double t, double length, double attack, double release) {
    if (t < 0) return 0;
    double a = attack > 0 ? std::min(t / attack, 1.0) : 1.0;
    if (t <= length) return static_cast<float>(a);
    double r = 1.0 - (t - length) / release;
    return r > 0 ? static_cast<float>(a * r * r) : 0.0f;
}

// Where a sound sits between the speakers: gains worked out once per note, not per sample.
struct Pan {
    explicit Pan(float position = 0) {
        // Equal power: a centred sound is as loud as a hard-panned one.
        double angle = (std::clamp(position, -1.0f, 1.0f) + 1.0) * kPi / 4;
        l = static_cast<float>(std::cos(angle) * std::sqrt(2.0));
        r = static_cast<float>(std::sin(angle) * std::sqrt(2.0));
    }
    float l, r;
};

// A stereo or mono sheet of samples. A loop wraps what is written past its end onto its
// start, so notes ringing over the loop point carry on into the next time round.
struct Sheet {
    Sheet(std::int64_t frames, bool stereo, bool wrap)
        : n(frames), stereo(stereo), wrap(wrap), l(frames, 0.0f), r(stereo ? frames : 0, 0.0f) {}
    void Add(std::int64_t i, float v, Pan pan = Pan()) {
        if (i >= n || i < 0) {
            if (!wrap) return;
            i %= n;
            if (i < 0) i += n;
        }
        if (!stereo) {
            l[i] += v;
            return;
        }
        l[i] += v * pan.l;
        r[i] += v * pan.r;
    }
    void Mix(const Sheet& o, float gain) {
        for (std::int64_t i = 0; i < n; ++i) {
            l[i] += o.l[i] * gain;
            if (stereo) r[i] += (o.stereo ? o.r[i] : o.l[i]) * gain;
        }
    }
    std::int64_t n;
    bool stereo, wrap;
    std::vector<float> l, r;
};

// Filtering a loop's noise twice round, keeping only the second pass: the filter then enters
// the loop in the state it leaves it, so the seam is as smooth as the rest.
template <class Filter>
std::vector<float> CyclicFilter(const std::vector<float>& in, Filter filter) {
    std::vector<float> out(in.size());
    for (int pass = 0; pass < 2; ++pass)
        for (std::size_t i = 0; i < in.size(); ++i) out[i] = filter(in[i]);
    return out;
}

// A ping-pong echo on a loop, run twice round the sheet: by the second time the echoes
// wrapping over the loop point are there too.
void CyclicEcho(Sheet& s, std::int64_t delay, float feedback, float wet) {
    std::vector<float> el(s.n, 0.0f), er(s.n, 0.0f);
    delay = std::clamp<std::int64_t>(delay, 1, s.n);
    for (int pass = 0; pass < 2; ++pass)
        for (std::int64_t i = 0; i < s.n; ++i) {
            std::int64_t j = i >= delay ? i - delay : i - delay + s.n;
            el[i] = feedback * (s.r[j] + er[j]);
            er[i] = feedback * (s.l[j] + el[j]);
        }
    for (std::int64_t i = 0; i < s.n; ++i) {
        s.l[i] += wet * el[i];
        s.r[i] += wet * er[i];
    }
}

// A one-shot starts from silence and ends in it, however it was drawn.
void FadeEnds(std::vector<float>& v, int channels, double inSeconds, double outSeconds) {
    std::int64_t frames = static_cast<std::int64_t>(v.size()) / channels;
    std::int64_t fin = std::min(Frames(inSeconds), frames),
                 fout = std::min(Frames(outSeconds), frames);
    for (std::int64_t i = 0; i < fin; ++i)
        for (int c = 0; c < channels; ++c) v[i * channels + c] *= static_cast<float>(i) / fin;
    for (std::int64_t i = 0; i < fout; ++i)
        for (int c = 0; c < channels; ++c)
            v[(frames - 1 - i) * channels + c] *= static_cast<float>(i) / fout;
}

void Normalize(std::vector<float>& v, float peak) {
    float top = 0;
    for (float s : v) top = std::max(top, std::abs(s));
    if (top <= 0) return;
    float g = peak / top;
    for (float& s : v) s *= g;
}

std::vector<float> Interleave(const Sheet& s) {
    if (!s.stereo) return s.l;
    std::vector<float> out(static_cast<std::size_t>(s.n) * 2);
    for (std::int64_t i = 0; i < s.n; ++i) {
        out[2 * i] = s.l[i];
        out[2 * i + 1] = s.r[i];
    }
    return out;
}

std::shared_ptr<const AudioClip> Finish(const char* name, Sheet& s, float peak, bool oneShot) {
    std::vector<float> v = Interleave(s);
    int channels = s.stereo ? 2 : 1;
    if (oneShot) FadeEnds(v, channels, 0.0005, 0.006);
    Normalize(v, peak);
    return AudioClip::Create(name, channels, std::move(v));
}

// ---------------------------------------------------------------- instruments

// Two detuned saws through a low-pass: a warm held chord tone.
void Pad(Sheet& s, std::int64_t at, double length, double note, float amp, float pan,
         double cutoff) {
    double hz = MidiHz(note);
    Saw a(hz * 1.004, 0.0), b(hz * 0.996, 0.37);
    Svf lp(cutoff, 0.7);
    const Pan where(pan);
    const double attack = 0.35, release = 0.8;
    std::int64_t frames = Frames(length + release);
    for (std::int64_t i = 0; i < frames; ++i) {
        double t = i / kRate;
        float x = (a.Next() + b.Next()) * 0.5f;
        s.Add(at + i, lp.Tick(x).low * amp * HeldEnvelope(t, length, attack, release), where);
    }
}

// A plucked string-like note: bright at the pluck, darkening as it fades.
void Pluck(Sheet& s, std::int64_t at, double note, float amp, float pan, double decay) {
    double hz = MidiHz(note);
    Saw a(hz), b(hz * 2.003, 0.5);
    Svf lp(hz * 8, 0.9);
    Decay env(decay), bright(decay * 0.35);
    const Pan where(pan);
    std::int64_t frames = Frames(decay * 6);
    for (std::int64_t i = 0; i < frames; ++i) {
        if ((i & 31) == 0) lp.Set(hz * (1.5 + 10 * bright.value), 0.9);
        bright.Next();
        float x = a.Next() + 0.3f * b.Next();
        float attack = std::min(1.0f, static_cast<float>(i) / 40.0f);
        s.Add(at + i, lp.Tick(x).low * env.Next() * amp * attack, where);
    }
}

// A round bass: saw and a sine an octave down, low-passed, with a little pluck on the filter.
void Bass(Sheet& s, std::int64_t at, double length, double note, float amp) {
    double hz = MidiHz(note);
    Saw saw(hz);
    Sine sub(hz * 0.5);
    Svf lp(hz * 4, 1.1);
    Decay pluck(0.06);
    std::int64_t frames = Frames(length + 0.05);
    for (std::int64_t i = 0; i < frames; ++i) {
        if ((i & 31) == 0) lp.Set(hz * (2.5 + 6 * pluck.value), 1.1);
        pluck.Next();
        double t = i / kRate;
        float x = lp.Tick(saw.Next()).low + 0.6f * sub.Next();
        s.Add(at + i, x * amp * HeldEnvelope(t, length, 0.004, 0.05));
    }
}

// A struck metal bar: slightly stretched partials, the higher ones dying sooner.
void Bell(Sheet& s, std::int64_t at, double hz, float amp, double decay, float pan) {
    constexpr std::array<double, 5> kRatio = {1.0, 2.0, 3.01, 4.17, 5.43};
    constexpr std::array<float, 5> kAmp = {1.0f, 0.45f, 0.3f, 0.18f, 0.1f};
    std::int64_t frames = Frames(decay * 5);
    const Pan where(pan);
    for (std::size_t p = 0; p < kRatio.size(); ++p) {
        if (hz * kRatio[p] > 0.45 * kRate) break;
        Sine osc(hz * kRatio[p]);
        Decay env(decay / (1.0 + 0.8 * p));
        for (std::int64_t i = 0; i < frames; ++i) {
            float attack = std::min(1.0f, static_cast<float>(i) / 30.0f);
            s.Add(at + i, osc.Next() * env.Next() * kAmp[p] * amp * attack, where);
        }
    }
}

// A sine whose pitch falls from `fromHz` to `toHz` with time constant `sweep`.
void Thump(Sheet& s, std::int64_t at, double fromHz, double toHz, double sweep, double decay,
           float amp) {
    double phase = 0;
    std::int64_t frames = Frames(decay * 6);
    Decay env(decay), fall(sweep);
    for (std::int64_t i = 0; i < frames; ++i) {
        double hz = toHz + (fromHz - toHz) * fall.Next();
        phase += kTwoPi * hz / kRate;
        float attack = std::min(1.0f, static_cast<float>(i) / 20.0f);
        s.Add(at + i, static_cast<float>(std::sin(phase)) * env.Next() * amp * attack);
    }
}

// A burst of filtered noise.
void NoiseBurst(Sheet& s, std::int64_t at, std::uint32_t seed, double hz, double q, int mode,
                double decay, float amp, float pan = 0) {
    Noise noise(seed);
    Svf f(hz, q);
    Decay env(decay);
    const Pan where(pan);
    std::int64_t frames = Frames(decay * 6);
    for (std::int64_t i = 0; i < frames; ++i) {
        Svf::Out o = f.Tick(noise.Next());
        float x = mode == 0 ? o.low : mode == 1 ? o.band : o.high;
        s.Add(at + i, x * env.Next() * amp, where);
    }
}

void Kick(Sheet& s, std::int64_t at, float amp) {
    Thump(s, at, 150, 48, 0.03, 0.12, amp);
    NoiseBurst(s, at, 7, 3000, 0.7, 0, 0.002, amp * 0.5f);
}

void Snare(Sheet& s, std::int64_t at, float amp, std::uint32_t seed) {
    Thump(s, at, 260, 185, 0.02, 0.05, amp * 0.6f);
    NoiseBurst(s, at, seed, 2200, 0.8, 1, 0.06, amp * 1.6f, 0.05f);
}

void Hat(Sheet& s, std::int64_t at, float amp, bool open, std::uint32_t seed, float pan) {
    NoiseBurst(s, at, seed, 7500, 0.9, 2, open ? 0.09 : 0.018, amp, pan);
}

// ---------------------------------------------------------------- music

// A riff repeats the same few notes many times: each distinct note is drawn once, at unit
// level, and pasted where it plays.
class NoteCache {
public:
    using Key = std::array<double, 4>;
    template <class Draw>
    const std::vector<float>& Get(const Key& key, double seconds, Draw draw) {
        auto it = notes_.find(key);
        if (it != notes_.end()) return it->second;
        Sheet note(Frames(seconds), false, false);
        draw(note);
        return notes_.emplace(key, std::move(note.l)).first->second;
    }

private:
    std::map<Key, std::vector<float>> notes_;
};

void Paste(Sheet& s, std::int64_t at, const std::vector<float>& note, float amp, Pan pan) {
    const float gl = s.stereo ? amp * pan.l : amp, gr = amp * pan.r;
    std::int64_t i = s.wrap ? ((at % s.n) + s.n) % s.n : at;
    std::size_t k = 0;
    while (k < note.size()) {
        if (i >= s.n) {
            if (!s.wrap) return;
            i = 0;
        }
        // Straight runs up to the end of the sheet, then round to its start.
        std::size_t run = std::min<std::size_t>(note.size() - k, static_cast<std::size_t>(s.n - i));
        if (i < 0) {
            std::size_t skip = std::min<std::size_t>(run, static_cast<std::size_t>(-i));
            k += skip;
            i += static_cast<std::int64_t>(skip);
            continue;
        }
        float* l = s.l.data() + i;
        const float* src = note.data() + k;
        if (s.stereo) {
            float* r = s.r.data() + i;
            for (std::size_t j = 0; j < run; ++j) {
                l[j] += src[j] * gl;
                r[j] += src[j] * gr;
            }
        } else {
            for (std::size_t j = 0; j < run; ++j) l[j] += src[j] * gl;
        }
        k += run;
        i += static_cast<std::int64_t>(run);
    }
}

// The parts of a song as the score calls them: beats in, then level and place.
struct Band {
    double beat;  // seconds
    NoteCache cache;

    std::int64_t At(double beats) const { return Frames(beats * beat); }
    void PadNote(Sheet& s, double at, double beats, int note, float amp, float pan, double cutoff) {
        double length = beat * beats - 0.08;
        const auto& v = cache.Get({0, length, double(note), cutoff}, length + 0.8,
                                  [&](Sheet& t) { Pad(t, 0, length, note, 1.0f, 0, cutoff); });
        Paste(s, At(at), v, amp, Pan(pan));
    }
    void PluckNote(Sheet& s, double at, int note, float amp, float pan, double decay) {
        const auto& v = cache.Get({1, double(note), decay, 0}, decay * 6,
                                  [&](Sheet& t) { Pluck(t, 0, note, 1.0f, 0, decay); });
        Paste(s, At(at), v, amp, Pan(pan));
    }
    void BassNote(Sheet& s, double at, double beats, int note, float amp) {
        double length = beat * beats;
        const auto& v = cache.Get({2, double(note), length, 0}, length + 0.05,
                                  [&](Sheet& t) { Bass(t, 0, length, note, 1.0f); });
        Paste(s, At(at), v, amp, Pan());
    }
    void KickHit(Sheet& s, double at, float amp) {
        const auto& v = cache.Get({3, 0, 0, 0}, 0.72, [&](Sheet& t) { Kick(t, 0, 1.0f); });
        Paste(s, At(at), v, amp, Pan());
    }
    // A few takes of each noisy hit, so repeats do not sound copied.
    void SnareHit(Sheet& s, double at, float amp, int take) {
        const auto& v = cache.Get({4, double(take % 3), 0, 0}, 0.36, [&](Sheet& t) {
            Snare(t, 0, 1.0f, 500 + static_cast<std::uint32_t>(take % 3));
        });
        Paste(s, At(at), v, amp, Pan(0.05f));
    }
    void HatHit(Sheet& s, double at, float amp, bool open, int take, float pan) {
        const auto& v = cache.Get(
            {5, double(take % 4), open ? 1.0 : 0.0, 0}, open ? 0.54 : 0.11, [&](Sheet& t) {
                Hat(t, 0, 1.0f, open, 800 + static_cast<std::uint32_t>(take % 4), 0);
            });
        Paste(s, At(at), v, amp, Pan(pan));
    }
};

// Home: a relaxed I–vi–IV–V in G at 96 BPM, four bars (10 s).
std::shared_ptr<const AudioClip> MusicHome() {
    Band band{60.0 / 96.0, {}};
    const std::int64_t n = band.At(16);
    Sheet mix(n, true, true), arp(n, true, true);
    const int chords[4][4] = {
        {55, 59, 62, 66}, {52, 55, 59, 62}, {48, 52, 55, 59}, {50, 54, 57, 62}};
    const int roots[] = {43, 40, 36, 38};
    static const int kPattern[8] = {0, 1, 2, 3, 2, 1, 2, 3};
    for (int bar = 0; bar < 4; ++bar) {
        const int* c = chords[bar];
        double b0 = bar * 4;
        for (int k = 0; k < 4; ++k) band.PadNote(mix, b0, 4, c[k], 0.16f, -0.4f + 0.27f * k, 1400);
        band.BassNote(mix, b0, 1.4, roots[bar], 0.5f);
        band.BassNote(mix, b0 + 1.5, 0.4, roots[bar] + 12, 0.35f);
        band.BassNote(mix, b0 + 2, 1.8, roots[bar] + 7, 0.45f);
        for (int e = 0; e < 8; ++e)
            band.PluckNote(arp, b0 + e * 0.5, c[kPattern[e]] + 12, e % 2 ? 0.16f : 0.22f,
                           e % 2 ? 0.35f : -0.35f, 0.18);
        band.KickHit(mix, b0, 0.7f);
        band.KickHit(mix, b0 + 2, 0.6f);
        if (bar == 3) band.KickHit(mix, b0 + 3.5, 0.45f);
        band.SnareHit(mix, b0 + 1, 0.18f, bar);
        band.SnareHit(mix, b0 + 3, 0.2f, bar + 1);
        for (int e = 0; e < 8; ++e)
            band.HatHit(mix, b0 + e * 0.5, e % 2 ? 0.07f : 0.1f, false, e, 0.3f);
    }
    CyclicEcho(arp, band.At(0.75), 0.35f, 0.6f);
    mix.Mix(arp, 1.0f);
    return Finish("music_home", mix, 0.7f, false);
}

// Level: a driving i–VI–III–VII in A minor at 128 BPM, eight bars (15 s); the last bar turns
// to E so the loop leans back into its start.
std::shared_ptr<const AudioClip> MusicLevel() {
    Band band{60.0 / 128.0, {}};
    const int bars = 8;
    const std::int64_t n = band.At(4 * bars);
    Sheet mix(n, true, true), lead(n, true, true);
    const int chords[bars][3] = {{57, 60, 64}, {53, 57, 60}, {55, 60, 64}, {55, 59, 62},
                                 {57, 60, 64}, {53, 57, 60}, {55, 60, 64}, {52, 56, 59}};
    const int roots[] = {45, 41, 48, 43, 45, 41, 48, 40};
    static const int kRiff[8] = {0, 2, 1, 2, 0, 2, 1, 2};
    for (int bar = 0; bar < bars; ++bar) {
        const int* c = chords[bar];
        double b0 = bar * 4;
        for (int k = 0; k < 3; ++k) band.PadNote(mix, b0, 4, c[k], 0.1f, -0.3f + 0.3f * k, 1800);
        for (int e = 0; e < 8; ++e)
            band.BassNote(mix, b0 + e * 0.5, 0.42, roots[bar] + (e % 4 == 3 ? 12 : 0),
                          e % 2 ? 0.38f : 0.5f);
        for (int e = 0; e < 8; ++e) {
            int octave = (bar >= 4 && e >= 6) ? 24 : 12;
            band.PluckNote(lead, b0 + e * 0.5, c[kRiff[e]] + octave, 0.2f, e % 2 ? 0.4f : -0.2f,
                           0.12);
        }
        for (int q = 0; q < 4; ++q) band.KickHit(mix, b0 + q, 0.75f);
        band.SnareHit(mix, b0 + 1, 0.3f, bar);
        band.SnareHit(mix, b0 + 3, 0.32f, bar + 1);
        if (bar == bars - 1) {
            band.SnareHit(mix, b0 + 3.5, 0.2f, 2);
            band.SnareHit(mix, b0 + 3.75, 0.24f, 0);
        }
        // Closed hats on every eighth, the off-beats leaning; an open one before each bar line.
        for (int e = 0; e < 8; ++e)
            band.HatHit(mix, b0 + e * 0.5, e % 2 ? 0.12f : 0.07f, e == 7, e, -0.25f);
    }
    // A cymbal at the top of the loop marks the return.
    NoiseBurst(mix, 0, 999, 9000, 0.6, 2, 0.35, 0.12f, 0.2f);
    CyclicEcho(lead, band.At(0.75), 0.3f, 0.5f);
    mix.Mix(lead, 1.0f);
    return Finish("music_level", mix, 0.7f, false);
}

// ---------------------------------------------------------------- car

// One second that holds whole cycles of every component (harmonics of 30 Hz, whole-hertz
// modulations), so it loops seamlessly at any length of itself.
std::shared_ptr<const AudioClip> EngineHum() {
    const std::int64_t n = Frames(1.0);
    const double base = AudioSynth::kEngineHumHz / 2;  // two firings per crank turn of this sound
    const std::int64_t cycle = Frames(1.0 / base);
    std::vector<float> one(cycle, 0.0f);
    Random rng(0x5EED);
    for (int k = 1; k <= 18; ++k) {
        bool firing = k % 2 == 0;  // multiples of the firing rate carry the tone
        double amp = firing ? 1.0 / std::pow(k / 2.0, 1.1) : 0.22 / std::pow(k, 0.6);
        double phase = rng.value() * kTwoPi;
        for (std::int64_t i = 0; i < cycle; ++i)
            one[i] += static_cast<float>(amp * std::sin(kTwoPi * k * base * i / kRate + phase));
    }
    Sheet s(n, false, true);
    for (std::int64_t i = 0; i < n; ++i) s.l[i] = one[i % cycle];
    Noise noise(41);
    std::vector<float> raw(n);
    for (float& x : raw) x = noise.Next();
    Svf lp(700, 0.7);
    std::vector<float> rumble = CyclicFilter(raw, [&](float x) { return lp.Tick(x).low; });
    for (std::int64_t i = 0; i < n; ++i) {
        // The mechanical noise swells with each firing.
        double pulse = 0.5 + 0.5 * std::cos(kTwoPi * AudioSynth::kEngineHumHz * i / kRate);
        s.l[i] += static_cast<float>(0.35 * pulse) * rumble[i];
    }
    return Finish("engine_hum", s, 0.8f, false);
}

std::shared_ptr<const AudioClip> TyreSkid() {
    const std::int64_t n = Frames(1.0);
    Noise noise(77);
    std::vector<float> raw(n);
    for (float& x : raw) x = noise.Next();
    Svf bp(1800, 2.0);
    std::vector<float> hiss = CyclicFilter(raw, [&](float x) { return bp.Tick(x).band; });
    Sheet s(n, false, true);
    for (std::int64_t i = 0; i < n; ++i) {
        double t = i / kRate;
        // Rubber squeal: a wavering tone in whole hertz, so it meets itself at the seam.
        double phase = kTwoPi * 950 * t + 2.5 * std::sin(kTwoPi * 5 * t);
        double wobble = 0.75 + 0.25 * std::sin(kTwoPi * 3 * t);
        double squeal = std::sin(phase) + 0.25 * std::sin(2 * phase);
        s.l[i] = hiss[i] * 0.9f + static_cast<float>(0.35 * wobble * squeal);
    }
    return Finish("tyre_skid", s, 0.8f, false);
}

// Inharmonic partials of a struck panel.
void Clang(Sheet& s, std::int64_t at, const std::vector<double>& hz, double decay, float amp) {
    for (std::size_t p = 0; p < hz.size(); ++p) {
        Sine osc(hz[p], 0.7 * p);
        Decay env(decay / (1.0 + 0.5 * p));
        std::int64_t frames = Frames(decay * 5);
        for (std::int64_t i = 0; i < frames; ++i)
            s.Add(at + i, osc.Next() * env.Next() * amp / (1.0f + 0.4f * p));
    }
}

std::shared_ptr<const AudioClip> ImpactLight() {
    Sheet s(Frames(0.3), false, false);
    Thump(s, 0, 180, 110, 0.02, 0.04, 0.8f);
    NoiseBurst(s, 0, 11, 2500, 1.2, 1, 0.012, 1.4f);
    Clang(s, 0, {1250, 1870}, 0.03, 0.2f);
    return Finish("impact_light", s, 0.7f, true);
}

std::shared_ptr<const AudioClip> ImpactMedium() {
    Sheet s(Frames(0.55), false, false);
    Thump(s, 0, 140, 70, 0.03, 0.08, 0.9f);
    NoiseBurst(s, 0, 12, 2000, 0.7, 0, 0.05, 0.9f);
    NoiseBurst(s, Frames(0.02), 13, 1500, 0.7, 0, 0.03, 0.6f);
    Clang(s, 0, {420, 683, 1135, 1690}, 0.12, 0.3f);
    return Finish("impact_medium", s, 0.85f, true);
}

std::shared_ptr<const AudioClip> ImpactHeavy() {
    const std::int64_t n = Frames(1.0);
    Sheet s(n, false, false);
    Thump(s, 0, 110, 45, 0.05, 0.15, 1.0f);
    // Crunch: noise whose brightness closes as the metal settles.
    Noise noise(14);
    Svf lp(3000, 0.8);
    Decay env(0.12), close(0.1);
    for (std::int64_t i = 0; i < Frames(0.7); ++i) {
        if ((i & 31) == 0) lp.Set(500 + 2500 * close.value, 0.8);
        close.Next();
        s.Add(i, lp.Tick(noise.Next()).low * env.Next() * 1.2f);
    }
    Clang(s, Frames(0.005), {180, 497, 974, 1610, 2405}, 0.4, 0.35f);
    // Debris: small bits landing after the hit.
    Random rng(15);
    for (int k = 0; k < 12; ++k) {
        std::int64_t at = Frames(0.05 + 0.45 * rng.value() * rng.value());
        NoiseBurst(s, at, 100 + k, 2000 + 3000 * rng.value(), 3.0, 1, 0.008,
                   0.5f * (1.0f - 0.05f * k));
    }
    return Finish("impact_heavy", s, 0.95f, true);
}

std::shared_ptr<const AudioClip> Explosion() {
    const std::int64_t n = Frames(2.2);
    Sheet s(n, false, false);
    NoiseBurst(s, 0, 21, 6000, 0.5, 0, 0.01, 1.0f);  // the crack
    Noise noise(22);
    Svf lp(5000, 0.7);
    Decay body(0.7), close(0.25);
    for (std::int64_t i = 0; i < n; ++i) {
        if ((i & 31) == 0) lp.Set(150 + 5000 * close.value, 0.7);
        close.Next();
        double t = i / kRate;
        float attack = static_cast<float>(1.0 - std::exp(-t / 0.004));
        float x = lp.Tick(noise.Next()).low * body.Next() * attack * 2.2f;
        s.Add(i, std::tanh(x));  // a roar, not a hiss: saturate the body
    }
    Thump(s, 0, 70, 30, 0.15, 0.5, 0.9f);
    Random rng(23);
    for (int k = 0; k < 40; ++k) {
        double when = 0.1 + 1.4 * std::pow(rng.value(), 2.0);  // crackles thin out
        NoiseBurst(s, Frames(when), 400 + k, 1500 + 4000 * rng.value(), 2.0, 1, 0.004,
                   0.6f * static_cast<float>(1.2 - when / 1.5));
    }
    return Finish("explosion", s, 0.95f, true);
}

// ---------------------------------------------------------------- interface

std::shared_ptr<const AudioClip> UIClick() {
    Sheet s(Frames(0.06), false, false);
    Sine a(1900), b(3800);
    Decay ea(0.006), eb(0.003);
    for (std::int64_t i = 0; i < s.n; ++i)
        s.l[i] = a.Next() * ea.Next() + 0.3f * b.Next() * eb.Next();
    NoiseBurst(s, 0, 31, 6000, 0.7, 2, 0.0015, 0.4f);
    return Finish("ui_click", s, 0.6f, true);
}

std::shared_ptr<const AudioClip> PopupWhoosh() {
    const double length = 0.45;
    Sheet s(Frames(length), false, false);
    Noise noise(32);
    Svf bp(350, 1.5);
    double phase = 0;
    for (std::int64_t i = 0; i < s.n; ++i) {
        double u = i / static_cast<double>(s.n);
        if ((i & 31) == 0) bp.Set(350 * std::pow(3200.0 / 350.0, u), 1.5);
        double shape = std::sin(kPi * std::pow(u, 0.7));
        phase += kTwoPi * (300 + 400 * u) / kRate;
        float x = bp.Tick(noise.Next()).band * 1.5f + 0.15f * static_cast<float>(std::sin(phase));
        s.l[i] = x * static_cast<float>(shape * shape);
    }
    return Finish("popup_whoosh", s, 0.6f, true);
}

std::shared_ptr<const AudioClip> CheckpointChime() {
    Sheet s(Frames(1.1), false, false);
    Bell(s, 0, MidiHz(88), 0.8f, 0.25, 0);            // E6
    Bell(s, Frames(0.09), MidiHz(95), 0.7f, 0.3, 0);  // B6
    return Finish("checkpoint_chime", s, 0.7f, true);
}

std::shared_ptr<const AudioClip> WinSting() {
    Sheet s(Frames(2.2), false, false);
    const int notes[] = {72, 76, 79, 84};  // C major, rising
    for (int k = 0; k < 4; ++k) Pluck(s, Frames(0.11 * k), notes[k], 0.5f, 0, 0.22);
    for (int note : {60, 64, 67, 72}) Pad(s, Frames(0.33), 1.1, note, 0.22f, 0, 2600);
    Bell(s, Frames(0.33), MidiHz(96), 0.25f, 0.35, 0);
    Kick(s, Frames(0.33), 0.5f);
    return Finish("win_sting", s, 0.85f, true);
}

std::shared_ptr<const AudioClip> LoseSting() {
    Sheet s(Frames(2.0), false, false);
    struct Note {
        double start, length;
        int midi;
    };
    const Note notes[] = {{0.0, 0.32, 67}, {0.4, 0.32, 66}, {0.8, 0.32, 65}, {1.2, 0.7, 64}};
    for (const Note& note : notes) {
        double hz = MidiHz(note.midi);
        Saw a(hz), b(hz * 1.006, 0.3);
        Svf lp(400, 2.0);
        double vibratoPhase = 0;
        std::int64_t at = Frames(note.start), frames = Frames(note.length + 0.12);
        for (std::int64_t i = 0; i < frames; ++i) {
            double t = i / kRate;
            // Each note opens and closes like a muted horn.
            double wah = std::sin(kPi * std::min(t / note.length, 1.0));
            if ((i & 31) == 0) lp.Set(300 + 1600 * wah, 2.0);
            vibratoPhase += kTwoPi * 5.0 / kRate;
            double bend =
                note.length > 0.5 ? 1.0 + 0.012 * std::sin(vibratoPhase) * std::min(t, 1.0) : 1.0;
            a.inc = hz * bend / kRate;
            b.inc = hz * 1.006 * bend / kRate;
            float x = lp.Tick((a.Next() + b.Next()) * 0.5f).low;
            s.Add(at + i, x * HeldEnvelope(t, note.length, 0.02, 0.12) * 0.8f);
        }
    }
    Bass(s, Frames(1.2), 0.7, 40, 0.4f);
    return Finish("lose_sting", s, 0.8f, true);
}

struct Entry {
    const char* name;
    bool loop;
    std::shared_ptr<const AudioClip> (*make)();
    // What make gives, known without making it: a run nobody hears gets silence this long.
    double seconds;
    int channels;
};

constexpr Entry kClips[] = {
    {"engine_hum", true, &EngineHum, 1.0, 1},
    {"tyre_skid", true, &TyreSkid, 1.0, 1},
    {"impact_light", false, &ImpactLight, 0.3, 1},
    {"impact_medium", false, &ImpactMedium, 0.55, 1},
    {"impact_heavy", false, &ImpactHeavy, 1.0, 1},
    {"explosion", false, &Explosion, 2.2, 1},
    {"ui_click", false, &UIClick, 0.06, 1},
    {"popup_whoosh", false, &PopupWhoosh, 0.45, 1},
    {"checkpoint_chime", false, &CheckpointChime, 1.1, 1},
    {"win_sting", false, &WinSting, 2.2, 1},
    {"lose_sting", false, &LoseSting, 2.0, 1},
    {"music_home", true, &MusicHome, 10.0, 2},
    {"music_level", true, &MusicLevel, 15.0, 2},
};
static_assert(std::size(kClips) == static_cast<std::size_t>(SynthClip::Count));

// The order the background workers take the clips in: as the scenes ask for them (the
// interface's sounds as the first scene is built, the music, then the car's and the level's),
// so the two long music loops start at once while the rest goes on beside them.
constexpr SynthClip kOrder[] = {
    SynthClip::UIClick,     SynthClip::PopupWhoosh,     SynthClip::MusicHome,
    SynthClip::MusicLevel,  SynthClip::EngineHum,       SynthClip::TyreSkid,
    SynthClip::ImpactLight, SynthClip::ImpactMedium,    SynthClip::ImpactHeavy,
    SynthClip::Explosion,   SynthClip::CheckpointChime, SynthClip::WinSting,
    SynthClip::LoseSting,
};

constexpr bool EveryClipOnce() {
    for (std::size_t i = 0; i < std::size(kClips); ++i)
        if (std::count(std::begin(kOrder), std::end(kOrder), static_cast<SynthClip>(i)) != 1)
            return false;
    return std::size(kOrder) == std::size(kClips);
}
static_assert(EveryClipOnce());

const Entry* Lookup(SynthClip which) {
    auto i = static_cast<std::size_t>(which);
    return i < std::size(kClips) ? &kClips[i] : nullptr;
}

std::array<std::shared_ptr<const AudioClip>, std::size(kClips)>& Cache() {
    static std::array<std::shared_ptr<const AudioClip>, std::size(kClips)> cache;
    return cache;
}

/// The silent stand-ins handed out while nobody hears, apart from the real clips.
std::array<std::shared_ptr<const AudioClip>, std::size(kClips)>& SilentCache() {
    static std::array<std::shared_ptr<const AudioClip>, std::size(kClips)> cache;
    return cache;
}

bool g_heard = true;

using ClipFuture = std::shared_future<std::shared_ptr<const AudioClip>>;

/// Clips being made on a worker: taken over by Get when first asked for.
std::array<ClipFuture, std::size(kClips)>& Pending() {
    static std::array<ClipFuture, std::size(kClips)> pending;
    return pending;
}

}  // namespace

std::shared_ptr<const AudioClip> AudioSynth::Make(SynthClip which) {
    const Entry* e = Lookup(which);
    return e ? e->make() : nullptr;
}

std::shared_ptr<const AudioClip> AudioSynth::Get(SynthClip which) {
    const Entry* e = Lookup(which);
    if (!e) return nullptr;
    const auto i = static_cast<std::size_t>(which);
    if (!g_heard) {
        auto& silent = SilentCache()[i];
        if (!silent) silent = AudioClip::Silence(e->name, e->channels, Frames(e->seconds));
        return silent;
    }
    auto& slot = Cache()[i];
    if (!slot) {
        ClipFuture& pending = Pending()[i];
        slot = pending.valid() ? pending.get() : e->make();
        pending = {};
    }
    return slot;
}

void AudioSynth::MakeAll() {
    for (int i = 0; i < static_cast<int>(SynthClip::Count); ++i) Get(static_cast<SynthClip>(i));
}

void AudioSynth::MakeAllInBackground() {
    // Making a clip reads nothing shared and writes only the new clip, so clips can be made on
    // other threads; the cache itself is only touched here and in Get, on the main thread.
    // A few workers take the clips one by one in kOrder. Nobody hearing them, there is
    // nothing to make.
    if (!g_heard) return;
    struct Queue {
        std::vector<std::size_t> clips;
        std::vector<std::promise<std::shared_ptr<const AudioClip>>> promises;
        std::atomic<std::size_t> next{0};
    };
    auto queue = std::make_shared<Queue>();
    for (SynthClip which : kOrder) {
        const auto i = static_cast<std::size_t>(which);
        if (Cache()[i] || Pending()[i].valid()) continue;
        queue->clips.push_back(i);
    }
    if (queue->clips.empty()) return;
    queue->promises.resize(queue->clips.size());
    for (std::size_t k = 0; k < queue->clips.size(); ++k)
        Pending()[queue->clips[k]] = queue->promises[k].get_future().share();
    const std::size_t workers = std::min<std::size_t>(3, queue->clips.size());
    for (std::size_t w = 0; w < workers; ++w)
        std::thread([queue] {
            for (std::size_t k; (k = queue->next.fetch_add(1)) < queue->clips.size();)
                queue->promises[k].set_value(kClips[queue->clips[k]].make());
        }).detach();
}

void AudioSynth::SetHeard(bool heard) {
    g_heard = heard;
}

const char* AudioSynth::Name(SynthClip which) {
    const Entry* e = Lookup(which);
    return e ? e->name : "";
}

bool AudioSynth::IsLoop(SynthClip which) {
    const Entry* e = Lookup(which);
    return e && e->loop;
}

}  // namespace engine
