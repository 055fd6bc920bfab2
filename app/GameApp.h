#pragma once

#include "app/CommandLine.h"

namespace app {

/// Opens the player's data, starts the engine with the game's scenes at scene 0 and runs
/// frames until the player (or --frames / --seconds, SIGINT, SIGTERM) quits, which saves.
/// Returns the process exit status.
int RunGame(const CommandLine& options);

/// SIGINT, SIGTERM, SIGHUP and SIGQUIT ask the game to quit as a player would (it saves). The
/// first thing main does, so that a signal at start-up never kills the game unsaved.
void InstallSignalHandlers();

}  // namespace app
