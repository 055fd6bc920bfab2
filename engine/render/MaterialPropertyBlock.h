#pragma once

#include "engine/render/PropertySheet.h"

namespace engine {

/// Values that replace material properties for one renderer (or one of its material slots)
/// only, without copying the material. A renderer hands out copies: read its block, change
/// it, write it back.
class MaterialPropertyBlock : public PropertySheet {};

}  // namespace engine
