#include "engine/audio/AudioMixer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr std::string_view kMasterName = "Master";
// Below the knee the mix passes untouched, so levels stay exact; above it peaks bend smoothly
// towards full scale instead of wrapping or cracking.
constexpr float kSoftClipKnee = 0.8f;

// The curve meets the straight part at the knee with the same value and slope, so there is no
// audible corner. An input of 1.0 gives over = 1 and comes out near 0.8 + 0.2 * 0.762 = 0.952;
// louder input approaches 1.
float SoftClip(float x) {
    float a = std::abs(x);
    if (a <= kSoftClipKnee) return x;
    float over = (a - kSoftClipKnee) / (1.0f - kSoftClipKnee);
    return std::copysign(kSoftClipKnee + (1.0f - kSoftClipKnee) * std::tanh(over), x);
}

// Negative rates become 0, so a voice can stand still but never run backwards past the start of
// its data.
float ClampPitch(float pitch) {
    if (!std::isfinite(pitch)) return 1.0f;
    return std::clamp(pitch, 0.0f, AudioMixer::kMaxPitch);
}

float ClampGain(float gain) {
    return std::isfinite(gain) ? std::max(gain, 0.0f) : 0.0f;
}

// The slash test keeps siblings with a shared beginning apart: "Master/Effects" is not below
// "Master/Effect", because the character after the prefix is 's'.
bool IsDescendantPath(std::string_view path, std::string_view of) {
    return path.size() > of.size() && path.substr(0, of.size()) == of && path[of.size()] == '/';
}

}  // namespace

AudioMixer::AudioMixer() : groupBuffers_(static_cast<std::size_t>(kMaxGroups) * kBlock * 2, 0.0f) {
    groups_.push_back(
        std::make_unique<AudioMixerGroup>(this, 0, std::string(kMasterName), nullptr));
    groupState_[0] = GroupState{};
}

AudioMixer::~AudioMixer() {
    CloseDevice();
}

AudioMixer& AudioMixer::Instance() {
    // Never destroyed: a device thread may still be pulling at exit, after static destructors.
    static AudioMixer* mixer = new AudioMixer();
    return *mixer;
}

float AudioMixer::DecibelsToGain(float dB) {
    // Written as a negated comparison so that not-a-number also gives silence. Otherwise 20 dB is
    // a factor of ten: -20 dB gives 0.1 and 20 dB gives 10.
    if (!(dB > kSilenceDb)) return 0.0f;
    return std::pow(10.0f, std::min(dB, kMaxDb) / 20.0f);
}

// ---------------------------------------------------------------- groups

AudioMixerGroup* AudioMixer::CreateGroup(std::string_view path) {
    std::lock_guard lock(mutex_);
    if (path != kMasterName && !IsDescendantPath(path, kMasterName)) return nullptr;
    AudioMixerGroup* parent = nullptr;
    std::size_t end = 0;
    while (end != std::string_view::npos) {
        // Each pass extends the prefix to the next slash: "Master/Effect/Car" yields "Master",
        // "Master/Effect", then the whole path once find returns npos. An empty part shows up as a
        // prefix ending in a slash. Groups made by earlier passes stay when a later part fails.
        end = path.find('/', end + 1);
        std::string_view prefix = path.substr(0, end);
        if (prefix.empty() || prefix.back() == '/') return nullptr;
        AudioMixerGroup* found = nullptr;
        for (auto& g : groups_)
            if (g->path() == prefix) found = g.get();
        if (!found) {
            if (static_cast<int>(groups_.size()) >= kMaxGroups) {
                Log::Warning("AudioMixer: no room for group ", prefix);
                return nullptr;
            }
            int index = static_cast<int>(groups_.size());
            // Appending after the parent has been found or made gives every child a higher index
            // than its parent, which MixBlock needs to fold the tree in one backward pass.
            groups_.push_back(
                std::make_unique<AudioMixerGroup>(this, index, std::string(prefix), parent));
            groupState_[index] = GroupState{};
            groupState_[index].parent = parent ? parent->index() : -1;
            found = groups_.back().get();
        }
        parent = found;
    }
    return parent;
}

AudioMixerGroup* AudioMixer::FindGroup(std::string_view path) const {
    std::lock_guard lock(mutex_);
    for (auto& g : groups_)
        if (g->path() == path) return g.get();
    return nullptr;
}

std::vector<AudioMixerGroup*> AudioMixer::FindMatchingGroups(std::string_view path) const {
    std::lock_guard lock(mutex_);
    std::vector<AudioMixerGroup*> out;
    AudioMixerGroup* exact = nullptr;
    for (auto& g : groups_) {
        if (g->path() == path)
            exact = g.get();
        else if (IsDescendantPath(g->path(), path))
            out.push_back(g.get());
    }
    // Groups are stored parents first, so the subtree already reads in tree order below its root.
    if (exact) out.insert(out.begin(), exact);
    return out;
}

// Call with the mutex held. Null means the master, index 0; a group of another mixer gives -1,
// which callers must check before indexing groupState_.
int AudioMixer::GroupIndex(const AudioMixerGroup* group) const {
    if (!group) return 0;
    if (group->mixer() != this) return -1;
    int i = group->index();
    return i >= 0 && i < static_cast<int>(groups_.size()) ? i : -1;
}

// Call with the mutex held. It changes the target gain only; gainNow stays behind so the next
// block ramps to the new level instead of jumping.
void AudioMixer::SetGroupDbLocked(int index, float dB) {
    GroupState& g = groupState_[index];
    g.dB = std::clamp(dB, kSilenceDb, kMaxDb);
    g.gain = DecibelsToGain(g.dB);
}

void AudioMixer::SetGroupVolume(const AudioMixerGroup* group, float dB) {
    if (std::isnan(dB)) return;
    std::lock_guard lock(mutex_);
    int i = GroupIndex(group);
    if (i >= 0) SetGroupDbLocked(i, dB);
}

float AudioMixer::GroupVolume(const AudioMixerGroup* group) const {
    std::lock_guard lock(mutex_);
    int i = GroupIndex(group);
    return i >= 0 ? groupState_[i].dB : kSilenceDb;
}

float AudioMixer::EffectiveGain(const AudioMixerGroup* group) const {
    std::lock_guard lock(mutex_);
    int i = GroupIndex(group);
    if (i < 0) return 0.0f;
    float gain = 1.0f;
    // The master's parent is -1, which ends the walk. A group at 0.5 under a parent at 0.5 is
    // heard at 0.25 when the master is at 1.
    for (; i >= 0; i = groupState_[i].parent) gain *= groupState_[i].gain;
    return gain;
}

// ---------------------------------------------------------------- exposed parameters

bool AudioMixer::ExposeParameter(std::string_view groupPath, std::string_view name) {
    // FindGroup locks the mutex itself and std::mutex is not recursive, so this lookup has to
    // finish before the lock below is taken.
    AudioMixerGroup* group = FindGroup(groupPath);
    std::lock_guard lock(mutex_);
    if (!group || name.empty()) return false;
    auto it = parameters_.find(name);
    // Exposing the same name for the same group again succeeds and changes nothing.
    if (it != parameters_.end()) return it->second == group->index();
    parameters_.emplace(std::string(name), group->index());
    return true;
}

bool AudioMixer::SetFloat(std::string_view name, float dB) {
    std::lock_guard lock(mutex_);
    auto it = parameters_.find(name);
    if (it == parameters_.end() || std::isnan(dB)) return false;
    SetGroupDbLocked(it->second, dB);
    return true;
}

bool AudioMixer::GetFloat(std::string_view name, float& dB) const {
    std::lock_guard lock(mutex_);
    auto it = parameters_.find(name);
    if (it == parameters_.end()) return false;
    dB = groupState_[it->second].dB;
    return true;
}

bool AudioMixer::ClearFloat(std::string_view name) {
    std::lock_guard lock(mutex_);
    auto it = parameters_.find(name);
    if (it == parameters_.end()) return false;
    SetGroupDbLocked(it->second, groupState_[it->second].authoredDb);
    return true;
}

// ---------------------------------------------------------------- output

bool AudioMixer::OpenDevice() {
    if (device_) return true;
    auto fail = [this](const char* what) {
        if (!deviceFailureLogged_)
            Log::Warning("audio: ", what, " (", SDL_GetError(), "); the game runs without sound");
        deviceFailureLogged_ = true;
        return false;
    };
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail("no sound system");
    SDL_AudioSpec want{};
    want.freq = kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 512;  // about 12 ms: short enough for clicks to feel immediate
    want.callback = &AudioMixer::DeviceCallback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to the device's own format behind the callback.
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id == 0) {
        // The failure is logged before the subsystem is shut down, so SDL_GetError still describes
        // the failed open. The shutdown balances the successful SDL_InitSubSystem above.
        fail("no sound device");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    device_ = id;
    // SDL opens devices paused; the callback starts to run only after this call.
    SDL_PauseAudioDevice(id, 0);
    return true;
}

void AudioMixer::CloseDevice() {
    if (!device_) return;
    // The mutex is not held here, because closing waits for the callback, and the callback may be
    // waiting for that mutex in Mix.
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioMixer::DeviceCallback(void* user, std::uint8_t* stream, int bytes) {
    auto* mixer = static_cast<AudioMixer*>(user);
    // One stereo frame is 8 bytes, so a 4096-byte request is 512 frames.
    mixer->Mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)));
}

void AudioMixer::Mix(float* out, int frames) {
    if (!out || frames <= 0) return;
    std::lock_guard lock(mutex_);
    while (frames > 0) {
        // The group buffers hold kBlock frames, so longer requests are cut up: 600 frames become
        // 256, 256 and 88. Gains ramp over each piece's own length.
        int n = std::min(frames, kBlock);
        MixBlock(out, n);
        // NOLINTNEXTLINE(bugprone-implicit-widening-of-multiplication-result): n <= kBlock frames
        out += 2 * n;
        frames -= n;
    }
}

void AudioMixer::Advance(double seconds) {
    if (device_ || !(seconds > 0)) return;
    // The carry keeps the fraction of a frame that the cast drops. A call of 1/64 s wants 689.0625
    // frames, moves 689 and carries 0.0625, so sixteen such calls add up to one extra frame rather
    // than drifting late.
    double wanted = std::min(seconds, 1.0) * kSampleRate + advanceCarry_;
    auto frames = static_cast<std::int64_t>(wanted);
    advanceCarry_ = wanted - static_cast<double>(frames);
    // No device listens: the voices only have to move on and end on time.
    std::lock_guard lock(mutex_);
    while (frames > 0) {
        int n = static_cast<int>(std::min<std::int64_t>(frames, kBlock));
        SkipBlock(n);
        frames -= n;
    }
}

void AudioMixer::SkipBlock(int n) {
    for (Voice& v : voices_)
        if (v.id) SkipVoice(v, n);
    // Gains go straight to their targets since no one hears a ramp; a later Mix then starts from
    // the current level, not an old one.
    for (GroupState& s : groupState_) s.gainNow = s.gain;
}

void AudioMixer::SkipVoice(Voice& v, int n) {
    // A paused voice keeps its position and its remaining delay. One that is also stopping goes
    // on, so that its slot is freed.
    if (v.paused && !v.stopping) return;
    v.gainNow = v.stopping ? 0.0f : v.gain;
    if (v.stopping) {
        // Its fade would have ended within this block.
        v.id = 0;
        return;
    }
    int i = 0;
    if (v.delay > 0) {
        std::int64_t wait = std::min<std::int64_t>(v.delay, n);
        v.delay -= wait;
        i = static_cast<int>(wait);
    }
    const double frames = static_cast<double>(v.frames);
    // Only frames left after the delay move the clip. With n = 256, a delay of 100 and pitch 2,
    // the position advances by 156 * 2 = 312.
    const double step = static_cast<double>(n - i) * v.pitch;
    if (v.loop) {
        if (frames > 0) v.position = std::fmod(v.position + step, frames);
        return;
    }
    v.position += step;
    if (v.position >= frames) v.id = 0;
}

void AudioMixer::MixBlock(float* out, int n) {
    int groupCount = static_cast<int>(groups_.size());
    float* buffers = groupBuffers_.data();
    std::fill(buffers, buffers + static_cast<std::size_t>(groupCount) * kBlock * 2, 0.0f);
    for (Voice& v : voices_)
        if (v.id) RenderVoice(v, n);

    // Children into parents, deepest first: a child always sits after its parent.
    const float inv = 1.0f / static_cast<float>(n);
    for (int g = groupCount - 1; g >= 1; --g) {
        GroupState& s = groupState_[g];
        float g0 = s.gainNow, g1 = s.gain;
        // Stored before the silent case is skipped, so gainNow is up to date on either path.
        s.gainNow = g1;
        if (g0 == 0.0f && g1 == 0.0f) continue;
        const float* src = buffers + static_cast<std::size_t>(g) * kBlock * 2;
        float* dst = buffers + static_cast<std::size_t>(s.parent) * kBlock * 2;
        for (int i = 0; i < n; ++i) {
            // The factor runs from 0 to (n - 1) / n, so the ramp stops one step short of g1 and
            // the next block starts exactly on it, with no repeated or missing step.
            float gain = g0 + (g1 - g0) * (static_cast<float>(i) * inv);
            // NOLINTNEXTLINE(bugprone-implicit-widening-of-multiplication-result): i < n <= kBlock
            dst[2 * i] += src[2 * i] * gain;
            dst[2 * i + 1] += src[2 * i + 1] * gain;
        }
    }
    GroupState& m = groupState_[0];
    float g0 = m.gainNow, g1 = m.gain;
    m.gainNow = g1;
    for (int i = 0; i < n; ++i) {
        float gain = g0 + (g1 - g0) * (static_cast<float>(i) * inv);
        // NOLINTNEXTLINE(bugprone-implicit-widening-of-multiplication-result): i < n <= kBlock
        out[2 * i] = SoftClip(buffers[2 * i] * gain);
        out[2 * i + 1] = SoftClip(buffers[2 * i + 1] * gain);
    }
}

void AudioMixer::RenderVoice(Voice& v, int n) {
    if (v.paused && !v.stopping) return;
    float g0 = v.gainNow;
    float g1 = v.stopping ? 0.0f : v.gain;
    v.gainNow = g1;
    if (v.stopping) {
        // A paused voice that is stopped has nothing left to fade.
        if (v.paused) {
            v.id = 0;
            return;
        }
    }
    if (!v.data) {  // a clip of silence only moves on
        SkipVoice(v, n);
        return;
    }
    float* buf = groupBuffers_.data() + static_cast<std::size_t>(v.group) * kBlock * 2;
    int i = 0;
    if (v.delay > 0) {
        std::int64_t wait = std::min<std::int64_t>(v.delay, n);
        v.delay -= wait;
        i = static_cast<int>(wait);
    }
    const float inv = 1.0f / static_cast<float>(n);
    const double frames = static_cast<double>(v.frames);
    const float* d = v.data;
    bool ended = false;
    for (; i < n; ++i) {
        if (v.position >= frames) {
            if (!v.loop) {
                ended = true;
                break;
            }
            v.position = std::fmod(v.position, frames);
        }
        auto i0 = static_cast<std::int64_t>(v.position);
        float frac = static_cast<float>(v.position - static_cast<double>(i0));
        std::int64_t i1 = i0 + 1;
        if (i1 >= v.frames) i1 = v.loop ? 0 : i0;
        float gain = g0 + (g1 - g0) * (static_cast<float>(i) * inv);
        if (v.channels == 1) {
            float s = d[i0] + (d[i1] - d[i0]) * frac;
            // NOLINTNEXTLINE(bugprone-implicit-widening-of-multiplication-result): i < n <= kBlock
            buf[2 * i] += s * gain;
            buf[2 * i + 1] += s * gain;
        } else {
            float l = d[2 * i0] + (d[2 * i1] - d[2 * i0]) * frac;
            float r = d[2 * i0 + 1] + (d[2 * i1 + 1] - d[2 * i0 + 1]) * frac;
            // NOLINTNEXTLINE(bugprone-implicit-widening-of-multiplication-result): i < n <= kBlock
            buf[2 * i] += l * gain;
            buf[2 * i + 1] += r * gain;
        }
        v.position += v.pitch;
    }
    if (!v.loop && v.position >= frames) ended = true;
    if (ended || v.stopping) v.id = 0;
}

// ---------------------------------------------------------------- voices

AudioMixer::Voice* AudioMixer::Find(VoiceId id) {
    if (!id) return nullptr;
    // The remainder picks the slot, and comparing the full id rejects one whose voice has ended or
    // whose slot was reused.
    Voice& v = voices_[id % kMaxVoices];
    return v.id == id ? &v : nullptr;
}

const AudioMixer::Voice* AudioMixer::Find(VoiceId id) const {
    if (!id) return nullptr;
    const Voice& v = voices_[id % kMaxVoices];
    return v.id == id ? &v : nullptr;
}

AudioMixer::VoiceId AudioMixer::StartVoice(const VoiceStart& start) {
    if (!start.clip || start.clip->frames() == 0) return 0;
    std::shared_ptr<const AudioClip> released;
    VoiceId id = 0;
    {
        std::lock_guard lock(mutex_);
        int group = GroupIndex(start.group);
        if (group < 0) return 0;
        int slot = -1;
        for (int i = 0; i < kMaxVoices && slot < 0; ++i)
            if (!voices_[i].id) slot = i;
        if (slot < 0) {
            if (!voicesFullLogged_)
                Log::Warning("AudioMixer: all ", kMaxVoices, " voices busy; a sound is dropped");
            voicesFullLogged_ = true;
            return 0;
        }
        released = std::move(clips_[slot]);
        clips_[slot] = start.clip;
        id = nextSerial_++ * kMaxVoices + static_cast<VoiceId>(slot);
        Voice& v = voices_[slot];
        v = Voice{};
        v.id = id;
        v.loop = start.loop;
        v.data = start.clip->silent() ? nullptr : start.clip->samples().data();
        v.channels = start.clip->channels();
        v.frames = start.clip->frames();
        double at = std::isfinite(start.startTime) ? start.startTime * kSampleRate : 0.0;
        v.position = std::clamp(at, 0.0, static_cast<double>(v.frames - 1));
        v.pitch = ClampPitch(start.pitch);
        v.gain = v.gainNow = ClampGain(start.gain);
        double delay = std::isfinite(start.delay) ? std::max(start.delay, 0.0) : 0.0;
        v.delay = static_cast<std::int64_t>(std::llround(std::min(delay, 3600.0) * kSampleRate));
        v.group = group;
    }
    return id;  // `released` goes here, outside the lock
}

void AudioMixer::StopVoice(VoiceId id) {
    std::lock_guard lock(mutex_);
    // Only marks the voice. Its slot stays taken until the next block fades it out, so a start
    // right after a stop cannot reuse that slot yet.
    if (Voice* v = Find(id)) v->stopping = true;
}

void AudioMixer::SetVoiceGain(VoiceId id, float gain) {
    std::lock_guard lock(mutex_);
    if (Voice* v = Find(id)) v->gain = ClampGain(gain);
}

void AudioMixer::SetVoicePitch(VoiceId id, float pitch) {
    std::lock_guard lock(mutex_);
    if (Voice* v = Find(id)) v->pitch = ClampPitch(pitch);
}

void AudioMixer::SetVoiceLoop(VoiceId id, bool loop) {
    std::lock_guard lock(mutex_);
    if (Voice* v = Find(id)) v->loop = loop;
}

void AudioMixer::SetVoicePaused(VoiceId id, bool paused) {
    std::lock_guard lock(mutex_);
    if (Voice* v = Find(id)) v->paused = paused;
}

void AudioMixer::SetVoiceGroup(VoiceId id, const AudioMixerGroup* group) {
    std::lock_guard lock(mutex_);
    int index = GroupIndex(group);
    // A null group moves the voice to the master; a group of another mixer leaves its routing
    // unchanged.
    if (Voice* v = Find(id); v && index >= 0) v->group = index;
}

bool AudioMixer::IsVoiceActive(VoiceId id) const {
    std::lock_guard lock(mutex_);
    const Voice* v = Find(id);
    return v && !v->stopping;
}

bool AudioMixer::IsVoicePaused(VoiceId id) const {
    std::lock_guard lock(mutex_);
    const Voice* v = Find(id);
    return v && !v->stopping && v->paused;
}

double AudioMixer::VoiceTime(VoiceId id) const {
    std::lock_guard lock(mutex_);
    const Voice* v = Find(id);
    // This is the place in the clip, not time since the start: at pitch 2 it grows by two seconds
    // each second, and it stands still during a delay.
    return v && !v->stopping ? v->position / kSampleRate : 0.0;
}

void AudioMixer::SetVoiceTime(VoiceId id, double seconds) {
    if (!std::isfinite(seconds)) return;
    std::lock_guard lock(mutex_);
    if (Voice* v = Find(id))
        v->position = std::clamp(seconds * kSampleRate, 0.0, static_cast<double>(v->frames - 1));
}

int AudioMixer::activeVoiceCount() const {
    std::lock_guard lock(mutex_);
    int n = 0;
    // Voices still fading out are left out, so this can be lower than the number of occupied
    // slots.
    for (const Voice& v : voices_) n += v.id != 0 && !v.stopping;
    return n;
}

}  // namespace engine
