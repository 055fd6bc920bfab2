#include <cstdio>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameApp.h"

int main(int argc, char** argv) {
    app::InstallSignalHandlers();
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = app::ParseCommandLine(args, error);
    if (!options) {
        std::fprintf(stderr, "korvane: %s\n%s", error.c_str(), app::UsageText());
        return 2;
    }
    if (options->help) {
        std::fputs(app::UsageText(), stdout);
        return 0;
    }
    return app::RunGame(*options);
}
