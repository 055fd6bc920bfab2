// Feeds arbitrary bytes to the remote source's settings as the text of the "remoteConfig"
// section. A source it cannot use leaves none configured.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/Log.h"
#include "services/remoteconfig/RemoteConfigSettings.h"
#include "services/storage/ServiceSettings.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const nlohmann::json section =
        services::ParseLimitedJson(text, services::ServiceSettings::kMaxDepth);
    services::SettingsProblems problems;
    const services::RemoteConfigSettings settings =
        services::RemoteConfigSettings::FromJson(section, "base", problems);
    if (settings.kind == services::RemoteConfigSettings::Kind::None && !settings.source.empty())
        std::abort();
    settings.Describe();
    for (const services::SettingsProblem& problem : problems) problem.Message();
    return 0;
}
