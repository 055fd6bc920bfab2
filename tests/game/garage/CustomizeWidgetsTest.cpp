#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/FileRead.h"
#include "engine/core/JsonFields.h"
#include "engine/core/Node.h"
#include "engine/platform/ContentPaths.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiMesh.h"
#include "game/garage/customization/ColorPicker.h"
#include "game/garage/customization/CustomizeCatalogue.h"
#include "game/garage/customization/HChannelSlider.h"
#include "game/garage/customization/HSVColor.h"
#include "game/garage/customization/SVChannelPicker.h"
#include "game/garage/customization/SelectOptionPanel.h"

namespace {

using game::ColorPicker;
using game::HSVColor;

constexpr double kFrame = 1.0 / 60.0;

void ExpectColour(glm::vec4 got, glm::vec4 want, const std::string& what, float eps = 1e-5f) {
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], eps) << what << " channel " << i;
}

// ---------------------------------------------------------------- conversions

TEST(ColorConversionTest, RgbToHsvTakesEachChannelAsATruncatedByte) {
    struct Case {
        glm::vec4 rgb;
        double h, s, v;
    } cases[] = {
        // Green is taken as 127, not 127.5: the hue is 60 x 127 / 255.
        {{1, 0.5f, 0, 1}, 60.0 * 127 / 255, 1, 1},
        {{1, 0, 0, 1}, 0, 1, 1},
        {{0, 1, 0, 1}, 120, 1, 1},
        {{0, 0, 1, 1}, 240, 1, 1},
        {{1, 0, 1, 1}, 300, 1, 1},
        {{0, 1, 1, 1}, 180, 1, 1},
        {{1, 1, 1, 1}, 0, 0, 1},
        {{0, 0, 0, 1}, 0, 0, 0},
        {{0.5f, 0.5f, 0.5f, 1}, 0, 0, 127.0 / 255},
        // Blue is largest: 60 x ((G - R) / delta + 2) = 140, and the hue is 360 - 140.
        {{0.2f, 0.4f, 0.8f, 0.3f}, 220, 153.0 / 204, 204.0 / 255},
    };
    for (const Case& c : cases) {
        const HSVColor hsv = ColorPicker::ConvertRgbToHsv(c.rgb);
        const std::string what = hsv.ToString();
        EXPECT_NEAR(hsv.H, c.h, 1e-9) << what;
        EXPECT_NEAR(hsv.S, c.s, 1e-9) << what;
        EXPECT_NEAR(hsv.V, c.v, 1e-9) << what;
        EXPECT_GE(hsv.H, 0) << what;
        EXPECT_LT(hsv.H, 360) << what;
    }
}

TEST(ColorConversionTest, HsvToRgbCoversEverySextantAndPassesAlphaThrough) {
    struct Case {
        double h, s, v;
        float alpha;
        glm::vec4 rgb;
    } cases[] = {
        {0, 1, 1, 1, {1, 0, 0, 1}},           {360, 1, 1, 1, {1, 0, 0, 1}},
        {60, 1, 1, 1, {1, 1, 0, 1}},          {120, 1, 1, 1, {0, 1, 0, 1}},
        {180, 1, 1, 1, {0, 1, 1, 1}},         {240, 1, 1, 1, {0, 0, 1, 1}},
        {300, 1, 1, 0.25f, {1, 0, 1, 0.25f}}, {330, 1, 1, 1, {1, 0, 0.5f, 1}},
        {30, 1, 0.5, 1, {0.5f, 0.25f, 0, 1}}, {200, 0, 0.6, 0.5f, {0.6f, 0.6f, 0.6f, 0.5f}},
        {90, 0.5, 1, 1, {0.75f, 1, 0.5f, 1}},
    };
    for (const Case& c : cases)
        ExpectColour(ColorPicker::ConvertHsvToRgb(c.h, c.s, c.v, c.alpha), c.rgb,
                     "h " + std::to_string(c.h));
}

TEST(ColorConversionTest, TheTextFormHasTwoDecimals) {
    EXPECT_EQ((HSVColor{29.8823, 1, 0.5}).ToString(), "{29.88,1.00,0.50}");
    HSVColor hsv;
    hsv.setNormalizedH(0.5f);
    EXPECT_DOUBLE_EQ(hsv.H, 180);
    EXPECT_FLOAT_EQ(hsv.normalizedH(), 0.5f);
}

// ---------------------------------------------------------------- the picker's parts

// A hue bar 200 wide and a field 200 x 100, each with its pointer, as loose nodes.
class PickerTest : public ::testing::Test {
protected:
    PickerTest() {
        engine::Node* root = engine::Node::Create("Picker");
        picker = root->AddComponent<ColorPicker>();
        engine::Node* bar = engine::Node::Create("Hue", root);
        auto* barRect = engine::RectTransform::Place(bar, {0.5f, 0.5f}, {0, 200}, {200, 20});
        engine::Node* hp = engine::Node::Create("Pointer", bar);
        auto* hpRect = engine::RectTransform::Place(hp, {0.5f, 0.5f}, {0, 3}, {10, 30});
        hue = bar->AddComponent<game::HChannelSlider>();
        hue->areaRect = barRect;
        hue->pointerRect = hpRect;
        engine::Node* field = engine::Node::Create("Field", root);
        auto* fieldRect = engine::RectTransform::Place(field, {0.5f, 0.5f}, {0, 0}, {200, 100});
        fieldImage = field->AddComponent<engine::Image>();
        engine::Node* sp = engine::Node::Create("Pointer", field);
        auto* spRect = engine::RectTransform::Place(sp, {0.5f, 0.5f}, {0, 0}, {20, 20});
        sv = field->AddComponent<game::SVChannelPicker>();
        sv->areaRect = fieldRect;
        sv->pointerRect = spRect;
        picker->svChannel = sv;
        picker->hChannel = hue;
        picker->OnColorChanged = [this](glm::vec4 c) { reported.push_back(c); };
        picker->EnsureInitialized();
    }

    engine::PointerEventData At(engine::RectTransform* rect, glm::vec2 local) {
        engine::PointerEventData e;
        e.position = rect->LocalToScreenPoint(local);
        return e;
    }

    engine::Engine engine;
    ColorPicker* picker = nullptr;
    game::HChannelSlider* hue = nullptr;
    game::SVChannelPicker* sv = nullptr;
    engine::Image* fieldImage = nullptr;
    std::vector<glm::vec4> reported;
};

TEST_F(PickerTest, InitializingTakesHalfSizesThePointersHeightAndTheImage) {
    EXPECT_EQ(hue->halfSize, glm::vec2(100, 10));
    EXPECT_FLOAT_EQ(hue->pointerAnchorPosY, 3);
    EXPECT_EQ(sv->halfSize, glm::vec2(100, 50));
    EXPECT_EQ(sv->image.get(), fieldImage);
    // A second call changes nothing (the wiring stays the picker's).
    hue->OnValueChanged = nullptr;
    picker->EnsureInitialized();
    EXPECT_FALSE(hue->OnValueChanged);
}

TEST_F(PickerTest, SettingAColourNotifiesTwiceHueFirstAndKeepsTheRebuiltColour) {
    sv->SetNormalizedValue({0.25f, 0.5f});
    reported.clear();
    const glm::vec4 wanted{1, 0.5f, 0, 0.4f};
    picker->SetColor(wanted);
    ASSERT_EQ(reported.size(), 2u);
    const double h = 60.0 * 127 / 255;
    // First the new hue with the field where it was, then the final colour.
    ExpectColour(reported[0], ColorPicker::ConvertHsvToRgb(h, 0.25, 0.5, 1), "first");
    ExpectColour(reported[1], ColorPicker::ConvertHsvToRgb(h, 1, 1, 1), "second");
    // The 8-bit step shows: green comes back as 127/255 and alpha as 1.
    ExpectColour(picker->Color(), {1, 127.0f / 255, 0, 1}, "kept", 1e-4f);
    EXPECT_NE(picker->Color(), wanted);
    // The field's hue corner follows the bar, and asked for a redraw.
    ExpectColour(sv->m_bottomLeftColor, ColorPicker::ConvertHsvToRgb(h, 1, 1, 1), "corner");
    EXPECT_GE(sv->redrawRequests, 1);
    // An observer applying each report ends with the final colour.
    EXPECT_EQ(reported.back(), picker->Color());
}

TEST_F(PickerTest, TheHueBarStoresASetAsGivenAndClampsATouch) {
    struct Case {
        bool touch;
        float input;  // a value set, or a local x touched
        float value, pointerX;
    } cases[] = {
        {false, 0, 0, -100},   {false, 0.25f, 0.25f, -50}, {false, 1.5f, 1.5f, 100},
        {false, -1, -1, -100}, {true, 0, 0.5f, 0},         {true, 50, 0.75f, 50},
        {true, 180, 1, 100},   {true, -400, 0, -100},
    };
    for (const Case& c : cases) {
        int notified = 0;
        hue->OnValueChanged = [&] { ++notified; };
        if (c.touch) {
            auto e = At(hue->areaRect.get(), {c.input, 40});
            hue->OnDrag(e);
        } else {
            hue->SetNormalizedValue(c.input);
        }
        EXPECT_NEAR(hue->normalizedValue(), c.value, 1e-5) << c.input;
        EXPECT_NEAR(hue->pointerRect->anchoredPosition().x, c.pointerX, 1e-3) << c.input;
        EXPECT_FLOAT_EQ(hue->pointerRect->anchoredPosition().y, 3) << "the height stays";
        EXPECT_EQ(notified, 1) << c.input;
    }
}

TEST_F(PickerTest, TheFieldMapsLeftToRightAsSaturationAndBottomToTopAsValue) {
    struct Case {
        glm::vec2 local, value, pointer;
    } cases[] = {
        {{0, 0}, {0.5f, 0.5f}, {0, 0}},
        {{-100, -50}, {0, 0}, {-100, -50}},
        {{100, 50}, {1, 1}, {100, 50}},
        {{50, -25}, {0.75f, 0.25f}, {50, -25}},
        // Outside the field: the nearest edge point.
        {{300, 90}, {1, 1}, {100, 50}},
        {{-20, -300}, {0.4f, 0}, {-20, -50}},
    };
    for (const Case& c : cases) {
        auto e = At(sv->areaRect.get(), c.local);
        sv->OnPointerDown(e);
        EXPECT_NEAR(sv->normalizedValue().x, c.value.x, 1e-5);
        EXPECT_NEAR(sv->normalizedValue().y, c.value.y, 1e-5);
        EXPECT_NEAR(sv->pointerRect->anchoredPosition().x, c.pointer.x, 1e-3);
        EXPECT_NEAR(sv->pointerRect->anchoredPosition().y, c.pointer.y, 1e-3);
    }
    // A set keeps its value but the pointer stays inside.
    sv->SetNormalizedValue({2, -1});
    EXPECT_EQ(sv->normalizedValue(), glm::vec2(2, -1));
    EXPECT_EQ(sv->pointerRect->anchoredPosition(), glm::vec2(100, -50));
}

TEST_F(PickerTest, TouchingTheFieldReportsTheColourOfHueSaturationAndValue) {
    hue->SetNormalizedValue(1.0f / 3);  // green
    reported.clear();
    auto e = At(sv->areaRect.get(), {0, 50});
    sv->OnDrag(e);
    ASSERT_EQ(reported.size(), 1u);
    ExpectColour(reported[0], {0.5f, 1, 0.5f, 1}, "half saturated green", 1e-4f);
}

TEST(ZeroSizeTest, AFieldAndABarWithoutSizeReportZero) {
    engine::Engine engine;
    engine::Node* n = engine::Node::Create("Flat");
    auto* rect = engine::RectTransform::Place(n, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto* bar = n->AddComponent<game::HChannelSlider>();
    bar->areaRect = rect;
    bar->Initalize();
    auto* field = n->AddComponent<game::SVChannelPicker>();
    field->areaRect = rect;
    field->Initalize();
    bar->Evaluate(rect->LocalToScreenPoint({0, 0}));
    field->Evaluate(rect->LocalToScreenPoint({0, 0}));
    EXPECT_EQ(bar->normalizedValue(), 0);
    EXPECT_EQ(field->normalizedValue(), glm::vec2(0));
}

// ---------------------------------------------------------------- the field's shading

TEST(FieldShadingTest, CornersTakeTheirColoursAsTheTextureCoordinatesSay) {
    engine::Engine engine;
    engine::Node* n = engine::Node::Create("Field");
    auto* image = n->AddComponent<engine::Image>();
    auto* sv = n->AddComponent<game::SVChannelPicker>();
    sv->m_bottomLeftColor = {0, 0.5f, 1, 1};  // the hue corner
    sv->m_bottomRightColor = {1, 1, 1, 1};
    sv->m_topLeftColor = {0, 0, 0, 1};
    sv->m_topRightColor = {0, 0, 0, 1};
    engine::UiMesh mesh;
    mesh.AddRect(nullptr, {0, 0}, {10, 10}, {0, 0}, {1, 1}, {1, 1, 1, 1});
    sv->ModifyMesh(*image, mesh);
    ASSERT_EQ(mesh.parts().size(), 1u);
    for (const auto& v : mesh.parts()[0].vertices) {
        glm::vec4 want{0, 0, 0, 1};                                   // texture v = 0: black
        if (v.uv == glm::vec2(0, 1)) want = {1, 1, 1, 1};             // top left: white
        if (v.uv == glm::vec2(1, 1)) want = {0, 128.0f / 255, 1, 1};  // top right: the hue
        ExpectColour(v.color, want, "uv " + std::to_string(v.uv.x) + "," + std::to_string(v.uv.y));
    }
}

TEST(FieldShadingTest, BilerpAndTheByteRounding) {
    const glm::vec4 a1{1, 0, 0, 1}, a2{0, 1, 0, 1}, b1{0, 0, 1, 1}, b2{1, 1, 1, 1};
    ExpectColour(game::SVChannelPicker::Bilerp(a1, a2, b1, b2, {0, 0}), b2, "(0,0)");
    ExpectColour(game::SVChannelPicker::Bilerp(a1, a2, b1, b2, {1, 0}), b1, "(1,0)");
    ExpectColour(game::SVChannelPicker::Bilerp(a1, a2, b1, b2, {0, 1}), a2, "(0,1)");
    ExpectColour(game::SVChannelPicker::Bilerp(a1, a2, b1, b2, {1, 1}), a1, "(1,1)");
    ExpectColour(game::SVChannelPicker::Bilerp(a1, a2, b1, b2, {0.5f, 0.5f}), {0.5f, 0.5f, 0.5f, 1},
                 "middle");
    // 255 x 0.5 = 127.5 goes to the even byte, 128; a product past 1 stays 255.
    EXPECT_FLOAT_EQ(game::SVChannelPicker::MultiplyChannel(1, 0.5f), 128.0f / 255);
    EXPECT_FLOAT_EQ(game::SVChannelPicker::MultiplyChannel(1, 2), 1);
    EXPECT_FLOAT_EQ(game::SVChannelPicker::MultiplyChannel(0.2f, 0.5f), 26.0f / 255);
}

// ---------------------------------------------------------------- option panels

class OptionPanelTest : public ::testing::Test {
protected:
    void Run(double seconds) {
        for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5); i < n; ++i)
            engine.Step(kFrame);
    }
    template <class T>
    T* Make() {
        engine::Node* n = engine::Node::Create("Options");
        engine::RectTransform::Place(n, {0.5f, 0.5f}, {0, 0}, {200, 600});
        T* panel = n->AddComponent<T>();
        panel->OnIndexChanged = [this](int i) { notified.push_back(i); };
        return panel;
    }
    engine::Image* Child(engine::Node* parent, const std::string& name) {
        engine::Node* n = engine::Node::Create(name, parent);
        engine::RectTransform::Place(n, {0.5f, 0.5f}, {0, 0}, {30, 30});
        return n->AddComponent<engine::Image>();
    }
    engine::Engine engine;
    std::vector<int> notified;
};

TEST_F(OptionPanelTest, TheBasePanelWrapsRoundBothEndsAndTheOthersStop) {
    auto* base = Make<game::SelectOptionPanel>();
    auto* tyres = Make<game::TireOptionPanel>();
    auto* rims = Make<game::WheelSelectOptionPanel>();
    rims->dotSample = Child(rims->node(), "DotSample");
    struct Case {
        game::SelectOptionPanel* panel;
        int start;
        bool next;
        int index;
        std::vector<int> notified;
    } cases[] = {
        {base, 0, false, 4, {4}}, {base, 4, true, 0, {0}}, {base, 2, true, 3, {3}},
        {tyres, 0, false, 0, {}}, {tyres, 4, true, 4, {}}, {tyres, 2, false, 1, {1}},
        {rims, 0, false, 0, {}},  {rims, 4, true, 4, {}},  {rims, 3, true, 4, {4}},
    };
    for (const Case& c : cases) {
        notified.clear();
        c.panel->SetIndex(c.start, 5);
        EXPECT_TRUE(notified.empty()) << "SetIndex does not notify";
        if (c.next)
            c.panel->Next();
        else
            c.panel->Prev();
        EXPECT_EQ(c.panel->index, c.index) << c.start << (c.next ? " next" : " prev");
        EXPECT_EQ(notified, c.notified) << c.start;
    }
}

TEST_F(OptionPanelTest, TyreDotsStandSixtyApartAndTheButtonsGreyOutAtTheEnds) {
    // Made as a builder makes it: its fields are set before it wakes.
    engine::Node* n = engine::Node::Create("Tyres");
    engine::RectTransform::Place(n, {0.5f, 0.5f}, {0, 0}, {200, 600});
    std::vector<engine::Ref<engine::Image>> dots;
    for (int k = 0; k < 5; ++k) dots.emplace_back(Child(n, "Dot" + std::to_string(k)));
    engine::Image* bar = Child(n, "Bar");
    engine::Image* prev = Child(n, "Prev");
    engine::Image* next = Child(n, "Next");
    engine::Image* wheel = Child(n, "Wheel");
    auto* tyres = n->AddComponentWith<game::TireOptionPanel>([&](game::TireOptionPanel& t) {
        t.dotImages = dots;
        t.imageBar = bar;
        t.imageButtonPrev = prev;
        t.imageButtonNext = next;
        t.wheelRect = wheel->rectTransform();
        t.enabledColor = {0, 0, 1, 1};
        t.disabledColor = {0.5f, 0.5f, 0.5f, 1};
    });
    EXPECT_EQ(tyres->dotImages[0]->rectTransform()->anchoredPosition(), glm::vec2(0, 180));
    EXPECT_EQ(tyres->dotImages[3]->rectTransform()->anchoredPosition(), glm::vec2(0, 0));
    EXPECT_EQ(tyres->dotImages[4]->rectTransform()->anchoredPosition(), glm::vec2(0, -60));
    EXPECT_FLOAT_EQ(tyres->imageBar->rectTransform()->sizeDelta().y, 360);
    EXPECT_EQ(tyres->imageButtonPrev->rectTransform()->anchoredPosition(), glm::vec2(0, 252));
    EXPECT_EQ(tyres->imageButtonNext->rectTransform()->anchoredPosition(), glm::vec2(0, -252));

    tyres->SetIndex(0, 5);
    EXPECT_EQ(tyres->wheelRect->anchoredPosition(), glm::vec2(0, 180));
    EXPECT_EQ(tyres->imageButtonPrev->color, tyres->disabledColor) << "set at once";
    EXPECT_EQ(tyres->imageButtonNext->color, tyres->enabledColor);
    tyres->Next();
    EXPECT_EQ(tyres->wheelRect->anchoredPosition(), glm::vec2(0, 120));
    Run(0.5);  // the colours tween over 0.35 s
    EXPECT_EQ(tyres->imageButtonPrev->color, tyres->enabledColor);
    tyres->SetIndex(4, 5);
    EXPECT_EQ(tyres->imageButtonNext->color, tyres->disabledColor);
    EXPECT_FLOAT_EQ(game::TireOptionPanel::GetHeight(4), -60);

    // The wheel image turns about Z at 100 degrees a second.
    const float before = tyres->wheelRect->transform().localEulerAngles().z;
    Run(0.5);
    const float turned =
        std::fmod(tyres->wheelRect->transform().localEulerAngles().z - before + 360, 360);
    EXPECT_NEAR(turned, 50, 1);
}

TEST_F(OptionPanelTest, RimDotsFadeWithDistanceAndAreKeptForTheSameCount) {
    auto* rims = Make<game::WheelSelectOptionPanel>();
    engine::Node* content = engine::Node::Create("Content", rims->node());
    engine::RectTransform::Place(content, {0.5f, 0.5f}, {0, 0}, {0, 0});
    rims->dotSample = Child(content, "DotSample");
    rims->imageButtonPrev = Child(rims->node(), "Prev");
    rims->imageButtonNext = Child(rims->node(), "Next");
    rims->imageButtonSpriteEnabled = std::make_shared<engine::Sprite>();
    rims->imageButtonSpriteDisabled = std::make_shared<engine::Sprite>();
    ASSERT_FLOAT_EQ(rims->dotSpacing, 120);

    rims->SetIndex(2, 5);
    ASSERT_EQ(rims->dots.size(), 5u);
    EXPECT_FALSE(rims->dotSample->node()->activeSelf());
    EXPECT_EQ(rims->dotParentRect.get(), content->GetComponent<engine::RectTransform>());
    EXPECT_EQ(rims->dotParentRect->anchoredPosition(), glm::vec2(0, 240));
    const float alphas[] = {0, 0.4f, 1, 0.4f, 0};
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(rims->dots[k]->rectTransform()->anchoredPosition(), glm::vec2(0, -120.0f * k));
        EXPECT_NEAR(rims->dots[k]->color.a, alphas[k], 1e-5) << k;
        EXPECT_TRUE(rims->dots[k]->node()->activeSelf());
    }
    EXPECT_EQ(rims->imageButtonPrev->sprite, rims->imageButtonSpriteEnabled);

    // The same count again: the same dots, only the parent moves.
    std::vector<engine::Image*> before;
    for (auto& d : rims->dots) before.push_back(d.get());
    rims->SetIndex(0, 5);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(rims->dots[k].get(), before[k]);
    EXPECT_EQ(rims->dotParentRect->anchoredPosition(), glm::vec2(0, 0));
    EXPECT_NEAR(rims->dots[0]->color.a, 1, 1e-5);
    EXPECT_EQ(rims->imageButtonPrev->sprite, rims->imageButtonSpriteDisabled);
    EXPECT_EQ(rims->imageButtonNext->sprite, rims->imageButtonSpriteEnabled);

    // Next scrolls the dots over 0.35 s, the opacities following.
    rims->Next();
    Run(0.5);
    EXPECT_NEAR(rims->dotParentRect->anchoredPosition().y, 120, 1e-3);
    EXPECT_NEAR(rims->dots[1]->color.a, 1, 1e-4);
    EXPECT_NEAR(rims->dots[0]->color.a, 0.4f, 1e-4);

    // Another count makes new dots.
    rims->SetIndex(1, 3);
    ASSERT_EQ(rims->dots.size(), 3u);
    EXPECT_NE(rims->dots[0].get(), before[0]);
}

// ---------------------------------------------------------------- the swatch file

TEST(CustomizeCatalogueTest, ReadsTheFileAndFallsBackSwatchBySwatch) {
    const std::vector<game::SwatchOffer> defaults = game::CustomizeCatalogue::Defaults();
    ASSERT_EQ(defaults.size(), 20u);
    struct Case {
        const char* name;
        std::string text;
        int swatch;
        glm::vec4 color;
        game::SwatchOffer::Currency currency;
        int price;
        bool problems;
    } cases[] = {
        {"a good swatch",
         R"({"swatches":[{"color":"#FF8000","currency":"diamond","price":7}]})",
         0,
         {1, 128.0f / 255, 0, 1},
         game::SwatchOffer::Currency::Diamond,
         7,
         true},
        {"a bad colour keeps the built-in one", R"({"swatches":[{"color":"red","price":9}]})", 0,
         defaults[0].color, defaults[0].currency, defaults[0].price, true},
        {"a negative price", R"({"swatches":[{"price":-5}]})", 0, defaults[0].color,
         defaults[0].currency, defaults[0].price, true},
        {"a short list keeps the rest", R"({"swatches":[{"price":1}]})", 19, defaults[19].color,
         defaults[19].currency, defaults[19].price, true},
        {"not JSON", "{", 3, defaults[3].color, defaults[3].currency, defaults[3].price, true},
        {"an element that is no object", R"({"swatches":[3, {"price":42}]})", 1, defaults[1].color,
         defaults[1].currency, 42, true},
    };
    for (const Case& c : cases) {
        std::vector<std::string> problems;
        const auto swatches = game::CustomizeCatalogue::Parse(c.text, "test", &problems);
        ASSERT_EQ(swatches.size(), 20u) << c.name;
        ExpectColour(swatches[c.swatch].color, c.color, c.name);
        EXPECT_EQ(swatches[c.swatch].currency, c.currency) << c.name;
        EXPECT_EQ(swatches[c.swatch].price, c.price) << c.name;
        EXPECT_EQ(!problems.empty(), c.problems) << c.name;
    }
}

TEST(CustomizeCatalogueTest, AnUnknownKeyIsNamedAndAWholeListHasNoProblem) {
    std::string list = R"({"swatches":[)";
    for (int i = 0; i < 20; ++i) list += std::string(i ? "," : "") + R"({"color":"#102030"})";
    std::vector<std::string> problems;
    auto swatches = game::CustomizeCatalogue::Parse(list + "]}", "test", &problems);
    EXPECT_TRUE(problems.empty());
    ExpectColour(swatches[19].color, {16.0f / 255, 32.0f / 255, 48.0f / 255, 1}, "all read");
    swatches = game::CustomizeCatalogue::Parse(list + R"(], "swatchez": 1})", "test", &problems);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("swatchez"), std::string::npos);
}

// The shipped file is read whole: not one problem, and it sells something at each place.
TEST(CustomizeCatalogueTest, TheShippedFileIsReadWithoutAProblem) {
    std::string text, error;
    ASSERT_TRUE(engine::ReadRegularFile(engine::ContentPaths::File(game::CustomizeCatalogue::kFile),
                                        engine::FileCaps::kSettings, text, error))
        << error;
    std::vector<std::string> problems;
    const auto swatches = game::CustomizeCatalogue::Parse(text, "shipped", &problems);
    EXPECT_TRUE(problems.empty()) << engine::JsonFields::Joined(problems);
    for (std::size_t i = 1; i < swatches.size(); ++i)
        EXPECT_NE(swatches[i].color, swatches[i - 1].color) << "swatch " << i << " repeats";
    // The file's swatches are the ones the garage sells.
    EXPECT_EQ(game::CustomizeCatalogue::Swatches().size(), swatches.size());
    for (std::size_t i = 0; i < swatches.size(); ++i)
        EXPECT_EQ(game::CustomizeCatalogue::Swatches()[i].color, swatches[i].color) << i;
}

}  // namespace
