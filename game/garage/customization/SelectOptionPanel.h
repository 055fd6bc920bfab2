#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

namespace engine {
class Image;
class RectTransform;
struct Sprite;
}  // namespace engine

namespace game {

/// A choice among `total` options: an index that previous and next move, round the ends.
class SelectOptionPanel : public engine::Component {
public:
    int index = 0;
    int total = 0;
    /// With the new index after Prev or Next (not after SetIndex).
    std::function<void(int)> OnIndexChanged;

    /// Takes the index and the count without notifying.
    virtual void SetIndex(int currentIdx, int count);
    virtual void Prev();
    virtual void Next();

protected:
    void Notify();
};

/// The tyre choice: a column of dots, one per option, with the spinning wheel image beside the
/// current one and previous/next buttons that grey out at the ends (no wrap-around).
class TireOptionPanel : public SelectOptionPanel {
public:
    /// Units between two dots, downward; dot 3 sits at the centre.
    static constexpr float kDotPitch = 60;
    static constexpr float kColourSeconds = 0.35f;
    static constexpr float kSpinDegreesPerSecond = 100;

    glm::vec4 enabledColor{1};
    glm::vec4 disabledColor{1, 1, 1, 0.3f};
    engine::Ref<engine::RectTransform> wheelRect;
    engine::Ref<engine::Image> imageButtonPrev;
    engine::Ref<engine::Image> imageButtonNext;
    engine::Ref<engine::Image> imageBar;
    std::vector<engine::Ref<engine::Image>> dotImages;

    /// Height of option `index`'s dot.
    static float GetHeight(int index) { return (index - 3) * -kDotPitch; }

    void SetIndex(int currentIdx, int count) override;
    void Prev() override;
    void Next() override;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void DeclareRefs(engine::RefList& refs) override;

private:
    void Moved();
    void UpdateButtonColors(bool animate);
    engine::Tween prevTween_;
    engine::Tween nextTween_;
};

/// The rim choice: a column of dots made from `dotSample`, scrolled so the current one sits at
/// the centre, fading with their distance from it; previous/next stop at the ends.
class WheelSelectOptionPanel : public SelectOptionPanel {
public:
    static constexpr float kScrollSeconds = 0.35f;
    /// Distance from the centre at which a dot has faded out.
    static constexpr float kFadeDistance = 200;

    engine::Ref<engine::Image> imageButtonPrev;
    engine::Ref<engine::Image> imageButtonNext;
    std::shared_ptr<engine::Sprite> imageButtonSpriteEnabled;
    std::shared_ptr<engine::Sprite> imageButtonSpriteDisabled;
    engine::Ref<engine::RectTransform> wheelRect;
    engine::Ref<engine::Image> dotSample;
    std::vector<engine::Ref<engine::Image>> dots;
    /// The dots' parent (the sample's), found by SetIndex.
    engine::Ref<engine::RectTransform> dotParentRect;
    float dotSpacing = 120;

    void SetIndex(int currentIdx, int count) override;
    void Prev() override;
    void Next() override;
    /// Every dot's alpha from its distance to the centre.
    void UpdateDotOpacities();

    void Update() override;
    void OnDestroy() override;
    void DeclareRefs(engine::RefList& refs) override;

private:
    void Moved();
    void UpdateButtonSprites();
    engine::Tween dotTween_;
};

}  // namespace game
