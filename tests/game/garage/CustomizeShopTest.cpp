#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/prefs/PrefsStore.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTree.h"
#include "game/garage/customization/CarVisualKeeper.h"
#include "game/garage/customization/ColorPicker.h"
#include "game/garage/customization/CustomizeCatalogue.h"
#include "game/garage/customization/CustomizeColorUIController.h"
#include "game/garage/customization/CustomizePanel.h"
#include "game/garage/customization/CustomizeRimUIController.h"
#include "game/garage/customization/CustomizeUIController.h"
#include "game/garage/customization/HChannelSlider.h"
#include "game/garage/customization/ItemCustomize.h"
#include "game/garage/customization/SVChannelPicker.h"
#include "game/garage/customization/SelectOptionPanel.h"
#include "game/profile/CarLooks.h"
#include "game/profile/Utility.h"
#include "game/ui/SimpleSlider.h"
#include "game/visuals/Oscilation.h"
#include "tests/game/garage/GarageFixture.h"
#include "vehicle/look/CarStyling.h"

namespace garagetest {
namespace {

using game::CarLooks;
using vehicle::CarStyling;

const std::string kShop = "PopupGarage/CustomizeCar/";
const std::string kMenu = kShop + "CustomizeMenu/Panel/";

// The garage open on its first car with the customize menu shown, driven through the UI.
class CustomizeShopTest : public GarageFixture {
protected:
    void OpenShop(int cash, int diamonds = 0) {
        profile().cash = cash;
        profile().diamond = diamonds;
        Open();
        parts.panel->SetActive(true);
        Run(kFrame);
        Click("PopupGarage/ButtonCustomize");
        Run(0.5);
        carId = garage()->CurrentCarId();
        ASSERT_FALSE(carId.empty());
        ASSERT_NE(garage()->currentCarMat, nullptr);
    }

    void Click(const std::string& path) {
        std::string error;
        ASSERT_TRUE(engine::UiTree::ClickPath(path, error)) << path << ": " << error;
        Run(kFrame);
    }
    /// A finger pressed and released at `local` in the rectangle.
    void Touch(engine::RectTransform* rect, glm::vec2 local) {
        const glm::vec2 p = rect->LocalToScreenPoint(local);
        engine::EventSystem::Instance()->PointerDown(7, p);
        engine::EventSystem::Instance()->PointerUp(7, p);
        Run(kFrame);
    }
    /// Opens an editor from the menu and lets its entrance finish.
    void OpenEditor(const char* button) {
        Click(kMenu + button);
        Run(0.5);
    }

    glm::vec4 Paint() const { return garage()->currentCarMat->GetColor(CarStyling::kMainColor); }
    glm::vec4 DecalColor() const {
        return garage()->currentCarMat->GetColor(CarStyling::kDecalColor);
    }
    std::shared_ptr<engine::Texture2D> DecalMask() const {
        return garage()->currentCarMat->GetTexture(CarStyling::kMainTex);
    }
    const CarLooks::Entry* Look() const { return CarLooks::Current().Find(carId); }
    bool Showing(const engine::Ref<engine::Node>& n) const { return n && n->activeInHierarchy(); }

    std::string carId;
};

// ---------------------------------------------------------------- paint

struct PaintCase {
    const char* name;
    int cash;
    bool paid;
};

class PaintPriceTest : public CustomizeShopTest, public ::testing::WithParamInterface<PaintCase> {};

TEST_P(PaintPriceTest, PaintChargesOneHundredOrTellsThePlayerAndChangesNothing) {
    const PaintCase& c = GetParam();
    OpenShop(c.cash);
    const glm::vec4 before = Paint();
    const unsigned version = CarLooks::Current().version();
    OpenEditor("ButtonPaint");
    game::CustomizeColorUIController* paint = garage()->customizeColor.get();
    ASSERT_TRUE(paint->IsActive());
    // A touch on the field's top right: the bar's hue at full saturation and value.
    game::ColorPicker* picker = paint->colorPicker.get();
    Touch(picker->hChannel->areaRect.get(), {0, 0});
    Touch(picker->svChannel->areaRect.get(), {1000, 1000});
    const glm::vec4 chosen = picker->Color();
    EXPECT_EQ(Paint(), chosen) << "previewed on the car";
    EXPECT_NE(chosen, before);

    const float labelSize = paint->applyLabel->fontSize;
    Click(kShop + "CustomizePaint/Panel/ButtonApply");
    if (c.paid) {
        EXPECT_EQ(profile().cash, c.cash - 100);
        ASSERT_NE(Look(), nullptr);
        EXPECT_TRUE(Look()->customized);
        EXPECT_EQ(Look()->look.mainColor, chosen);
        EXPECT_GT(CarLooks::Current().version(), version) << "marked for saving";
        EXPECT_EQ(menu->textCash->text, game::Utility::Grouped(c.cash - 100))
            << "the cash label follows";
        Run(0.5);
        EXPECT_FALSE(paint->IsActive());
        EXPECT_TRUE(garage()->customizeMenu->IsActive()) << "back to the menu";
        EXPECT_EQ(Paint(), chosen) << "the car keeps the applied colour";
    } else {
        EXPECT_EQ(profile().cash, c.cash);
        EXPECT_EQ(Look(), nullptr);
        EXPECT_EQ(CarLooks::Current().version(), version);
        EXPECT_EQ(paint->applyLabel->text, game::CustomizePanel::kShortMessage);
        EXPECT_TRUE(menu->popupOfferCash->activeSelf()) << "the way to more cash opens";
        EXPECT_TRUE(paint->IsActive()) << "the editor stays";
        Run(2.1);
        EXPECT_EQ(paint->applyLabel->text, "APPLY");
        EXPECT_EQ(paint->applyLabel->fontSize, labelSize) << "the message's smaller size goes too";
        Click(kShop + "CustomizePaint/ButtonBack");
        Run(0.5);
        EXPECT_EQ(Paint(), before) << "closing puts the colour back";
    }
}

INSTANTIATE_TEST_SUITE_P(Cash, PaintPriceTest,
                         ::testing::Values(PaintCase{"Exactly100LeavesZero", 100, true},
                                           PaintCase{"OneShort", 99, false},
                                           PaintCase{"Plenty", 250, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- closing restores

TEST_F(CustomizeShopTest, ClosingAnEditorWithoutApplyingPutsTheCarBackExactly) {
    OpenShop(10000);
    const glm::vec4 paint = Paint(), decal = DecalColor();
    const auto mask = DecalMask();

    OpenEditor("ButtonPaint");
    auto* picker = garage()->customizeColor->colorPicker.get();
    Touch(picker->svChannel->areaRect.get(), {-30, 10});
    Touch(picker->hChannel->areaRect.get(), {60, 0});
    EXPECT_NE(Paint(), paint);
    Click(kShop + "CustomizePaint/ButtonBack");
    EXPECT_EQ(Paint(), paint) << "back at once, before the fade";
    Run(0.5);
    EXPECT_EQ(Paint(), paint);

    OpenEditor("ButtonDecal");
    Click(kShop + "CustomizeDecal/Panel/DecalChooser/ButtonNext");
    EXPECT_EQ(DecalMask(), CarStyling::DecalTexture(mask == CarStyling::DecalTexture(-1) ? 0 : 1))
        << "the decal shows while choosing";
    picker = garage()->customizeDecal->colorPicker.get();
    Touch(picker->svChannel->areaRect.get(), {40, 40});
    EXPECT_NE(DecalColor(), decal);
    Click(kShop + "CustomizeDecal/ButtonBack");
    Run(0.5);
    EXPECT_EQ(DecalColor(), decal);
    EXPECT_EQ(DecalMask(), mask);
    EXPECT_EQ(profile().cash, 10000) << "nothing charged";
    EXPECT_EQ(Look(), nullptr) << "nothing stored";
}

TEST_F(CustomizeShopTest, ClosingTheWheelEditorUndoesWheelsTurnAndHeight) {
    OpenShop(10000);
    engine::Node* car = garage()->CurrentCarModel();
    const auto wheels = CarStyling::Wheels(*car);
    engine::Node* chassis = CarStyling::Chassis(*car);
    ASSERT_NE(chassis, nullptr);
    const glm::vec3 body = chassis->transform().position();
    auto* keeper = car->GetComponent<game::CarVisualKeeper>();
    ASSERT_NE(keeper, nullptr);
    engine::Node* frontLeft = keeper->wheelPositions[0].get();
    ASSERT_NE(frontLeft, nullptr);
    // The keeper knows each wheel's parts: rim (child 0), its disc, and tyre (child 1).
    for (int i = 0; i < 4; ++i) {
        engine::MeshRenderer *rim = nullptr, *tyre = nullptr, *disc = nullptr;
        keeper->GetWheelRenderer(i, rim, tyre, disc);
        ASSERT_NE(keeper->wheelPositions[i].get(), nullptr) << i;
        EXPECT_EQ(rim,
                  keeper->wheelPositions[i]->GetChild(0)->GetComponent<engine::MeshRenderer>());
        EXPECT_EQ(tyre,
                  keeper->wheelPositions[i]->GetChild(1)->GetComponent<engine::MeshRenderer>());
        EXPECT_NE(disc, nullptr) << i;
        auto* visual = keeper->wheelPositions[i]->GetComponent<game::WheelVisual>();
        ASSERT_NE(visual, nullptr) << i;
        EXPECT_EQ(visual->wheel.get(), tyre);
        EXPECT_GT(visual->radius, 0.15f) << i;
        EXPECT_GT(visual->width, 0.05f) << i;
    }
    EXPECT_FALSE(keeper->mainRenderers.empty());

    OpenEditor("ButtonWheels");
    Click(kShop + "CustomizeWheels/Panel/RimPanel/ButtonNext");
    Click(kShop + "CustomizeWheels/Panel/TyrePanel/ButtonNext");
    EXPECT_EQ(CarStyling::Wheels(*car), std::make_pair(wheels.first + 1, wheels.second + 1));
    EXPECT_NEAR(frontLeft->transform().localEulerAngles().y, 25, 1e-3) << "turned to show the rim";
    // The rim panel's picture has the new style's spokes.
    auto* rimEditor = garage()->customizeRim.get();
    int spokes = 0;
    for (const auto& child : rimEditor->rimPicture->children())
        spokes += child->name().rfind("Spoke", 0) == 0 && child->activeSelf();
    EXPECT_EQ(spokes, game::CustomizeRimUIController::SpokesOf(wheels.first + 1));
    EXPECT_EQ(rimEditor->rimName->text, CarStyling::RimNames()[wheels.first + 1]);
    game::SimpleSlider* slider = garage()->customizeRim->distanceSlider.get();
    // Just inside the track's right end.
    Touch(slider->sliderRect.get(), {slider->slideDistance - 1, 0});
    const float value = slider->NormalizedValue();
    EXPECT_GT(value, 0.99f);
    // The spring's anchor goes straight to the height of that setting.
    EXPECT_NEAR(garage()->suspensionSpring->transform().position().y, body.y + 0.1f * value, 1e-5);
    // The spring carries the body up and it bobs about suspension 1 until it comes to rest
    // there (its anchor), exactly.
    Run(0.2);
    EXPECT_GT(chassis->transform().position().y, body.y + 0.05f);
    Run(20);
    EXPECT_NEAR(chassis->transform().position().y, body.y + 0.1f * value, 1e-5);

    Click(kShop + "CustomizeWheels/ButtonBack");
    Run(0.5);
    EXPECT_EQ(CarStyling::Wheels(*car), wheels);
    EXPECT_NEAR(frontLeft->transform().localEulerAngles().y, 0, 1e-3);
    EXPECT_NEAR(chassis->transform().position().y, body.y, 1e-4);
    EXPECT_EQ(garage()->suspensionSpring->target.get(), nullptr) << "the spring lets go";
    EXPECT_EQ(profile().cash, 10000);
}

// ---------------------------------------------------------------- applies land in the record

TEST_F(CustomizeShopTest, DecalAndWheelAppliesLandInTheCarsRecord) {
    OpenShop(1000);
    engine::Node* car = garage()->CurrentCarModel();

    OpenEditor("ButtonDecal");
    // A car never customized starts without a decal; each press moves one decal on.
    EXPECT_EQ(garage()->customizeDecal->selectDecalPanel->index, 0);
    EXPECT_EQ(garage()->customizeDecal->decalName->text, "NO DECAL");
    Click(kShop + "CustomizeDecal/Panel/DecalChooser/ButtonNext");
    EXPECT_EQ(garage()->customizeDecal->selectDecalPanel->index, 1);
    EXPECT_EQ(garage()->customizeDecal->decalName->text, CarStyling::DecalNames()[0]);
    Click(kShop + "CustomizeDecal/Panel/DecalChooser/ButtonNext");
    auto* picker = garage()->customizeDecal->colorPicker.get();
    Touch(picker->svChannel->areaRect.get(), {0, 0});
    const glm::vec4 decalColour = picker->Color();
    const int decalIndex = garage()->customizeDecal->selectDecalPanel->index;
    ASSERT_GE(decalIndex, 1);
    Click(kShop + "CustomizeDecal/Panel/ButtonApply");
    Run(0.5);
    ASSERT_NE(Look(), nullptr);
    EXPECT_EQ(Look()->look.decalTextureId, CarStyling::DecalIds()[decalIndex - 1]);
    EXPECT_EQ(Look()->look.decorColor, decalColour);
    EXPECT_EQ(DecalMask(), CarStyling::DecalTexture(decalIndex - 1)) << "the car keeps it";
    EXPECT_EQ(profile().cash, 900);

    OpenEditor("ButtonWheels");
    const auto before = CarStyling::Wheels(*car);
    Click(kShop + "CustomizeWheels/Panel/RimPanel/ButtonNext");
    Click(kShop + "CustomizeWheels/Panel/TyrePanel/ButtonNext");
    game::SimpleSlider* slider = garage()->customizeRim->distanceSlider.get();
    Touch(slider->sliderRect.get(), {0, 0});
    Click(kShop + "CustomizeWheels/Panel/ButtonApply");
    Run(0.5);
    EXPECT_EQ(profile().cash, 800);
    EXPECT_EQ(Look()->look.rimId, CarStyling::RimIds()[before.first + 1]);
    EXPECT_EQ(Look()->look.tireId, CarStyling::TyreIds()[before.second + 1]);
    EXPECT_NEAR(Look()->look.suspension, 0.5f, 1e-4);
    EXPECT_EQ(Look()->look.decalTextureId, CarStyling::DecalIds()[decalIndex - 1])
        << "the decal stays";
    EXPECT_EQ(CarStyling::Wheels(*car), std::make_pair(before.first + 1, before.second + 1))
        << "the car keeps the new wheels";
}

// ---------------------------------------------------------------- swatches

TEST_F(CustomizeShopTest, SwatchesShowBuyEquipOrEquippedAndBuyingUnlocksForThisCarOnly) {
    const auto& offers = game::CustomizeCatalogue::Swatches();
    ASSERT_EQ(offers[3].currency, game::SwatchOffer::Currency::Cash);
    const int price = offers[3].price;
    OpenShop(2 * price + 10);
    const glm::vec4 own = Paint();
    auto swatch = [&](int i) { return kMenu + "Swatches/Item" + std::to_string(i + 1); };
    game::GarageController* g = garage();

    Click(swatch(3));
    EXPECT_EQ(Paint(), offers[3].color) << "a press tries it on";
    EXPECT_FLOAT_EQ(g->listItemCustomize[3]->transform().localScale().x, 1.1f);
    EXPECT_TRUE(Showing(g->buttonPurchase));
    EXPECT_FALSE(Showing(g->buttonEquip));
    EXPECT_EQ(g->buttonPurchase->Find("Label")->GetComponent<engine::Text>()->text,
              "BUY " + game::Utility::Grouped(price));

    Click(kMenu + "ButtonPurchase");
    EXPECT_EQ(profile().cash, price + 10);
    ASSERT_NE(Look(), nullptr);
    EXPECT_TRUE(Look()->colorUnlocked[3]);
    EXPECT_EQ(Look()->colorEquipped, 3);
    EXPECT_EQ(Look()->look.mainColor, offers[3].color);
    EXPECT_TRUE(Showing(g->buttonEquipped));

    Click(swatch(4));
    Click(kMenu + "ButtonPurchase");
    EXPECT_EQ(Look()->colorEquipped, 4);
    EXPECT_EQ(profile().cash, 10);
    // Pressing the first again offers to wear it; a second press of a swatch keeps it enlarged.
    Click(swatch(3));
    Click(swatch(3));
    EXPECT_FLOAT_EQ(g->listItemCustomize[3]->transform().localScale().x, 1.1f);
    EXPECT_FLOAT_EQ(g->listItemCustomize[4]->transform().localScale().x, 1.0f);
    EXPECT_TRUE(g->listItemCustomize[3]->goSelected->activeSelf());
    EXPECT_FALSE(g->listItemCustomize[4]->goSelected->activeSelf());
    EXPECT_TRUE(g->listItemCustomize[4]->goEquipped->activeSelf()) << "the worn one is marked";
    EXPECT_FALSE(g->listItemCustomize[3]->goEquipped->activeSelf());
    EXPECT_TRUE(Showing(g->buttonEquip));
    Click(kMenu + "ButtonEquip");
    EXPECT_EQ(Look()->colorEquipped, 3);
    EXPECT_EQ(Look()->look.mainColor, offers[3].color);
    EXPECT_TRUE(Showing(g->buttonEquipped));

    // Not enough cash for another: nothing changes, the cash offer opens.
    Click(swatch(6));
    Click(kMenu + "ButtonPurchase");
    EXPECT_EQ(profile().cash, 10);
    EXPECT_FALSE(Look()->colorUnlocked[6]);
    EXPECT_TRUE(menu->popupOfferCash->activeSelf());
    // Leaving without equipping it puts the worn colour back.
    Click(kShop + "CustomizeMenu/ButtonBack");
    EXPECT_EQ(Paint(), offers[3].color);
    EXPECT_NE(Paint(), own);
    EXPECT_TRUE(g->goCarInfo->activeSelf());

    // Another car has bought nothing.
    g->ShowSelectedCar(1);
    const std::string other = g->CurrentCarId();
    const CarLooks::Entry* otherLook = CarLooks::Current().Find(other);
    EXPECT_TRUE(otherLook == nullptr || !otherLook->colorUnlocked[3]);
}

TEST_F(CustomizeShopTest, LeavingTheGarageWithTheShopOpenEndsThePreviewAndTheSession) {
    struct Case {
        const char* name;
        const char* editor;  // open when the garage closes; null: the menu
    } cases[] = {{"menu", nullptr}, {"paint", "ButtonPaint"}, {"wheels", "ButtonWheels"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!engine_) OpenShop(1000);
        game::GarageController* g = garage();
        engine::Node* car = g->CurrentCarModel();
        const glm::vec4 own = Paint();
        const auto wheels = CarStyling::Wheels(*car);
        EXPECT_FALSE(g->buttonReady->activeSelf() || g->buttonPlay->activeSelf())
            << "the garage's buttons are away while the shop is open";
        Click(kMenu + "Swatches/Item2");
        if (c.editor) {
            OpenEditor(c.editor);
            if (std::string(c.editor) == "ButtonWheels")
                Click(kShop + "CustomizeWheels/Panel/RimPanel/ButtonNext");
            else
                Touch(g->customizeColor->colorPicker->svChannel->areaRect.get(), {20, 20});
            EXPECT_FALSE(Paint() == own && CarStyling::Wheels(*car) == wheels) << "previewing";
        }
        parts.panel->SetActive(false);  // the home screen's way out of the garage
        Run(3 * kFrame);
        EXPECT_EQ(Paint(), own);
        EXPECT_EQ(CarStyling::Wheels(*car), wheels);
        EXPECT_FALSE(g->goCustomizeCar->activeSelf());
        EXPECT_TRUE(g->goCarInfo->activeSelf());
        EXPECT_TRUE(g->buttonCustomize->activeSelf());
        EXPECT_NE(g->buttonReady->activeSelf(), g->buttonPlay->activeSelf())
            << "the car's way on is back";
        EXPECT_EQ(profile().cash, 1000);
        // Open again for the next case.
        parts.panel->SetActive(true);
        Run(kFrame);
        Click("PopupGarage/ButtonCustomize");
        Run(0.5);
    }
}

TEST_F(CustomizeShopTest, TheFirstApplyKeepsWhatTheCarWoreForEverythingElse) {
    OpenShop(1000);
    engine::Node* car = garage()->CurrentCarModel();
    const glm::vec4 own = Paint();
    const auto wheels = CarStyling::Wheels(*car);
    ASSERT_NE(own, (game::CarCustomizeProperty{}).mainColor) << "a car not painted red";
    OpenEditor("ButtonDecal");
    Click(kShop + "CustomizeDecal/Panel/DecalChooser/ButtonNext");
    Click(kShop + "CustomizeDecal/Panel/ButtonApply");
    ASSERT_NE(Look(), nullptr);
    EXPECT_EQ(Look()->look.mainColor, own) << "a decal does not repaint the car";
    EXPECT_EQ(Look()->look.rimId, CarStyling::RimIds()[wheels.first]);
    EXPECT_EQ(Look()->look.tireId, CarStyling::TyreIds()[wheels.second]);
    EXPECT_EQ(Look()->look.suspension, 0);
    EXPECT_EQ(Look()->look.decalTextureId, CarStyling::DecalIds()[0]);
}

TEST_F(CustomizeShopTest, TheDecalEditorStartsAtTheDecalTheCarShows) {
    OpenShop(1000);
    // A car that came with a decal of its own, never customized.
    garage()->currentCarMat->SetTexture(CarStyling::kMainTex, CarStyling::DecalTexture(2));
    OpenEditor("ButtonDecal");
    EXPECT_EQ(garage()->customizeDecal->selectDecalPanel->index, 3);
    EXPECT_EQ(garage()->customizeDecal->decalName->text, CarStyling::DecalNames()[2]);
    EXPECT_EQ(DecalMask(), CarStyling::DecalTexture(2)) << "opening changes nothing";
}

TEST_F(CustomizeShopTest, WhileAPanelComesOrGoesASecondPressIsSwallowed) {
    OpenShop(1000);
    Click(kMenu + "ButtonPaint");
    std::string error;
    EXPECT_FALSE(engine::UiTree::CanClickPath(kMenu + "ButtonDecal", error));
    EXPECT_FALSE(engine::UiTree::CanClickPath(kShop + "CustomizePaint/ButtonBack", error));
    Run(0.5);
    EXPECT_TRUE(garage()->customizeColor->IsActive());
    EXPECT_FALSE(garage()->customizeDecal->IsActive());
    EXPECT_FALSE(garage()->customizeMenu->IsActive());
    EXPECT_TRUE(engine::UiTree::CanClickPath(kShop + "CustomizePaint/ButtonBack", error)) << error;
}

TEST_F(CustomizeShopTest, ADiamondSwatchWithoutDiamondsOpensTheShopAndChargesNothing) {
    const auto& offers = game::CustomizeCatalogue::Swatches();
    ASSERT_EQ(offers[19].currency, game::SwatchOffer::Currency::Diamond);
    OpenShop(100000, offers[19].price - 1);
    Click(kMenu + "Swatches/Item20");
    Click(kMenu + "ButtonPurchase");
    EXPECT_EQ(profile().diamond, offers[19].price - 1);
    EXPECT_EQ(profile().cash, 100000);
    EXPECT_TRUE(menu->popupShop->IsActive());
    EXPECT_TRUE(Look() == nullptr || !Look()->colorUnlocked[19]);
}

}  // namespace
}  // namespace garagetest
