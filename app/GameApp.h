#pragma once

#include "app/CommandLine.h"

namespace app {

/// Opens the player's data, starts the engine with the game's scenes at scene 0 and runs
/// frames until the player (or --frames / --seconds, SIGINT, SIGTERM) quits, which saves.
/// Returns the process exit status.
int RunGame(const CommandLine& options);

}  // namespace app
