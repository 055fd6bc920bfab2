#pragma once

#include <array>
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class AlphaGroup;
class Image;
class RectTransform;
}  // namespace engine

namespace game {

/// The five-star rating prompt. It opens with five gold stars; four or five stars on submit
/// mark the profile as rated and open the game's store page, fewer only close it (so the
/// prompt may come again at a later level). Shown over the level-complete screen.
class RateGamePopup : public engine::Component {
public:
    static constexpr int kStarCount = 5;
    /// Prefix of the store page; the package id follows.
    static constexpr const char* kStoreUrlPrefix = "market://details?id=";

    engine::Ref<engine::AlphaGroup> alphaGroup;
    /// The dialog (kept for the scene; the code does not move it).
    engine::Ref<engine::RectTransform> main;
    /// Run after every close when set.
    std::function<void()> CloseAction;
    /// Star 1 first.
    std::array<engine::Ref<engine::Image>, kStarCount> imagesStarGray;
    std::array<engine::Ref<engine::Image>, kStarCount> imagesStarGold;
    /// Gold stars shown, 0..5.
    int starScore = kStarCount;

    /// Five gold stars, then the popup's node active.
    void Show();
    /// Star buttons 1..5 call this with their number.
    void SelectStar(int index);
    /// 4 or 5 stars: rated = true and the store page opens; then always Close.
    void Submit();
    /// Deactivates the popup, then runs CloseAction when set.
    void Close();
    /// Gold image active for stars below starScore, grey for the rest.
    void UpdateStars();
    /// "market://details?id=" and the app's package id.
    static std::string StoreUrl();

    void DeclareRefs(engine::RefList& refs) override;
};

}  // namespace game
