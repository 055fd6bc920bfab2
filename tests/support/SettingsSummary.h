#pragma once

#include <string>

#include "services/storage/ServiceSettings.h"

namespace services::test {

/// "unknown a.b", "bad a.b" or "file" for each problem, comma separated: what a player is told
/// about, without the wording.
inline std::string Summary(const SettingsProblems& problems) {
    std::string out;
    for (const SettingsProblem& p : problems) {
        out += out.empty() ? "" : ", ";
        switch (p.kind) {
            case SettingsProblem::Kind::Unreadable:
                out += "file";
                break;
            case SettingsProblem::Kind::UnknownKey:
                out += "unknown " + p.key;
                break;
            case SettingsProblem::Kind::BadValue:
                out += "bad " + p.key;
                break;
        }
    }
    return out;
}

}  // namespace services::test
