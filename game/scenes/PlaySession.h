#pragma once

namespace game {

/// Returns every static a play session changes to its start-up value, as a new process has it:
/// the profile in memory, the loading overlay's hand-off flags, the home screen's once-a-run
/// flags, the remote values and their cache flag, the ad managers' callbacks and placements,
/// the audio master, the vehicle package's settings, gauges and on-screen input, and the local
/// analytics and remote-configuration services. The preferences store, the services' database
/// and the developer options of the command line stay. Main thread, with no engine running.
void ResetPlaySession();

}  // namespace game
