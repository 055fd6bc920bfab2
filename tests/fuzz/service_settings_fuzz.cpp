// Feeds arbitrary bytes to the services' settings reader as the text of a settings file
// (content/config/services.json or a --settings file), then to the remote source it names.
// Nothing is applied: the settings are read and checked, as start-up does before Apply.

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
    nlohmann::json document =
        services::ParseLimitedJson(text, services::ServiceSettings::kMaxDepth);
    services::SettingsProblems problems = services::ServiceSettings::Check(document);
    const services::ServiceSettings settings =
        services::ServiceSettings::FromJson(std::move(document), "base");
    for (const char* name : {"analytics", "remoteConfig", "attribution"})
        if (!settings.Section(name).is_object()) std::abort();
    services::RemoteConfigSettings::FromJson(settings.Section("remoteConfig"), "base", problems)
        .Describe();
    for (const services::SettingsProblem& problem : problems) problem.Message();
    services::ProblemKeys(problems);
    return 0;
}
