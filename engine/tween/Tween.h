#pragma once

#include "engine/tween/TweenHandle.h"

namespace engine {

/// A handle to a running tween (or to a sequence, seen as one tween). Made by Tweens::To and
/// the node shortcuts; an empty handle is an inactive tween.
class Tween : public TweenHandle<Tween> {
public:
    using TweenHandle::TweenHandle;
};

}  // namespace engine
