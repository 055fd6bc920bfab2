#pragma once

#include "engine/core/JsonFields.h"

namespace game {

/// The profile reads the stored document with the engine's checked reader.
using JsonReader = engine::JsonFields;

}  // namespace game
