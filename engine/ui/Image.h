#pragma once

#include <memory>

#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace engine {

/// Draws a sprite (or plain colour without one) over its rectangle: whole, 9-sliced, or
/// filled part way as a progress bar or a radial timer.
class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    /// fillOrigin values by method; the radial sweep starts from the middle of that edge.
    enum OriginHorizontal { Left = 0, Right = 1 };
    enum OriginVertical { Bottom = 0, Top = 1 };
    enum Origin360 { RadialBottom = 0, RadialRight = 1, RadialTop = 2, RadialLeft = 3 };

    std::shared_ptr<Sprite> sprite;
    Type type = Type::Simple;
    /// Simple and filled images shrink to the sprite's aspect, keeping the pivot in place.
    bool preserveAspect = false;
    /// Sliced images draw their middle part.
    bool fillCenter = true;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    /// The radial sweep turns clockwise as seen on the screen.
    bool fillClockwise = true;
    /// Scales the sprite's pixels per unit for the sliced borders.
    float pixelsPerUnitMultiplier = 1;

    /// 0..1 share of a filled image that is drawn.
    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);
    /// Sizes the rectangle to the sprite's pixels divided by its pixels per unit.
    void SetNativeSize();

    std::shared_ptr<Texture2D> mainTexture() const override;
    void PopulateMesh(UiMesh& mesh, const UiDrawContext& context) override;

private:
    Rect DrawRect() const;
    void AddSimple(UiMesh& mesh, const Rect& r) const;
    void AddSliced(UiMesh& mesh, const Rect& r) const;
    void AddFilled(UiMesh& mesh, const Rect& r) const;
    void AddRadial(UiMesh& mesh, const Rect& r) const;

    float fillAmount_ = 1;
};

}  // namespace engine
