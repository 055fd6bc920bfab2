// Feeds arbitrary bytes to the script player as a --script file, then plays what parses against
// a host that does nothing (and writes no file: its screenshots are pretend) until every line has
// run.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "app/ScriptPlayer.h"
#include "engine/core/Log.h"

namespace {

class IdleHost : public app::ScriptHost {
public:
    bool Click(const std::string&, std::string&) override { return true; }
    void PointerDown(glm::vec2) override {}
    void PointerMove(glm::vec2) override {}
    void PointerUp(glm::vec2) override {}
    bool Key(const std::string& name, bool) override { return !name.empty(); }
    bool Screenshot(const std::string&, std::string&) override { return true; }
    bool DumpUi(const std::string&, std::string&) override { return true; }
    void Quit() override {}
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    std::optional<app::ScriptPlayer> player = app::ScriptPlayer::Parse(text, error);
    if (!player) {
        if (error.empty()) std::abort();
        return 0;
    }
    double last = 0;
    for (const app::ScriptLine& line : player->lines()) {
        if (!(line.time >= last)) std::abort();  // in time order, and never NaN
        last = line.time;
    }
    IdleHost host;
    // A drag lasts its own seconds from the update that starts it: a second update a second
    // past the longest ends every one (checked where doubles still count whole seconds).
    double end = last;
    for (const app::ScriptLine& line : player->lines()) end = std::max(end, last + line.duration);
    for (double t : {last, end + 1}) player->Update(t, host);
    if (end < 1e6 && !player->failed() && !player->finished()) std::abort();
    return 0;
}
