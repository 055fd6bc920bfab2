/*
 * Checks the addressing of interface elements by path: listing a canvas as nodes and JSON, finding
 * a node from its path, and clicking it by path. A small screen with a play button and three list
 * entries is built for each test. The listing has to give paths that lead back to the same nodes,
 * and a click has to either run the button's handler or explain what prevents it.
 */
#include <gtest/gtest.h>

#include "engine/ui/AlphaGroup.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTree.h"
#include "tests/engine/ui/UiFixture.h"

using engine::Button;
using engine::Node;
using engine::UiTree;

namespace {

class UiTreeTest : public test::UiTest {
protected:
    void SetUp() override {
        home = Place("HomePanel", nullptr, {0, 0}, {1000, 1000})->node();
        play = Box("ButtonPlay", home, {100, 100}, {300, 200})->node()->AddComponent<Button>();
        auto* label = Place("Label", play->node(), {0, 0}, {200, 100})->node();
        label->AddComponent<engine::Text>()->text = "Play \"now\"\n开始";
        play->onClick.Add([this] { ++plays; });
        list = Place("List", home, {500, 0}, {1000, 1000})->node();
        for (int i = 0; i < 3; ++i) {
            // The entries share one name on purpose, so that paths must tell them apart by index.
            // They are 90 tall and 100 apart, so none covers another.
            auto* entry = Box("Entry", list, {0, i * 100.f}, {500, i * 100.f + 90})->node();
            // `i` is captured by value because the handler runs long after the loop has ended.
            entry->AddComponent<Button>()->onClick.Add([this, i] { lastEntry = i; });
        }
    }
    Node* home = nullptr;
    Node* list = nullptr;
    Button* play = nullptr;
    int plays = 0;
    // -1 means no entry has been clicked yet, as 0 is a real entry.
    int lastEntry = -1;
};

TEST_F(UiTreeTest, DumpListsPathsStatesAndTexts) {
    list->GetChild(2)->SetActive(false);
    list->AddComponent<engine::AlphaGroup>()->interactable = false;
    auto nodes = UiTree::Dump(*canvas);
    std::vector<std::string> paths;
    for (const auto& n : nodes) paths.push_back(n.path);
    // Parents come before their children and siblings keep their order. The canvas itself is not
    // part of a path, and the first of several equal names has no index. The checks below rely on
    // these positions: 1 is the button, 2 its label, 4 to 6 the entries.
    EXPECT_EQ(paths, (std::vector<std::string>{"HomePanel", "HomePanel/ButtonPlay",
                                               "HomePanel/ButtonPlay/Label", "HomePanel/List",
                                               "HomePanel/List/Entry", "HomePanel/List/Entry[1]",
                                               "HomePanel/List/Entry[2]"}));
    EXPECT_TRUE(nodes[2].hasText);
    EXPECT_EQ(nodes[2].text, "Play \"now\"\n开始");
    EXPECT_FALSE(nodes[1].hasText);
    EXPECT_TRUE(nodes[1].interactable);
    EXPECT_FALSE(nodes[4].interactable) << "the list's group is locked";
    EXPECT_TRUE(nodes[5].active);
    EXPECT_FALSE(nodes[6].active);

    std::string json = UiTree::ToJson(nodes);
    // In a raw string the backslashes stand for themselves, so this expects escaped quotes and an
    // escaped line break, with the Chinese characters left as they are.
    EXPECT_NE(json.find(R"("path": "HomePanel/ButtonPlay/Label", "active": true, )"
                        R"("text": "Play \"now\"\n开始", "interactable": true)"),
              std::string::npos)
        << json;
    EXPECT_NE(
        json.find(R"("path": "HomePanel/List/Entry[2]", "active": false, "interactable": false)"),
        std::string::npos)
        << json;

    for (const auto& n : nodes) {
        Node* found = UiTree::FindByPath(*canvas, n.path);
        ASSERT_NE(found, nullptr) << n.path;
        EXPECT_EQ(UiTree::PathOf(*canvas, found), n.path);
    }
    EXPECT_EQ(UiTree::FindByPath("HomePanel/List/Entry[1]"), list->GetChild(1));
    // Indices start at 0, so three entries end at [2].
    EXPECT_EQ(UiTree::FindByPath("HomePanel/List/Entry[3]"), nullptr);
    EXPECT_EQ(UiTree::FindByPath("HomePanel/Nothing"), nullptr);
}

TEST_F(UiTreeTest, ClickPathPressesOrSaysWhyNot) {
    std::string error;
    EXPECT_TRUE(UiTree::ClickPath("HomePanel/ButtonPlay", error)) << error;
    EXPECT_EQ(plays, 1);
    EXPECT_TRUE(UiTree::ClickPath("HomePanel/List/Entry[2]", error)) << error;
    EXPECT_EQ(lastEntry, 2);

    struct Case {
        const char* path;
        std::function<void()> setUp;
        const char* error;
    };
    // Fully transparent, yet it still catches clicks. It is placed after the home panel, hence
    // above it, and its 400 × 400 area contains the whole button. It stays inactive until its own
    // case needs it.
    Node* cover = Box("Cover", nullptr, {0, 0}, {400, 400}, glm::vec4(0))->node();
    cover->SetActive(false);
    const Case cases[] = {
        {"HomePanel/Missing", [] {}, "no UI element at 'HomePanel/Missing'"},
        {"HomePanel/ButtonPlay", [&] { play->node()->SetActive(false); },
         "'HomePanel/ButtonPlay' is inactive"},
        {"HomePanel/ButtonPlay", [&] { play->interactable = false; },
         "'HomePanel/ButtonPlay' is not interactable"},
        {"HomePanel/ButtonPlay",
         [&] { home->AddComponent<engine::AlphaGroup>()->interactable = false; },
         "'HomePanel/ButtonPlay' is not interactable"},
        {"HomePanel/ButtonPlay", [&] { cover->SetActive(true); },
         "'HomePanel/ButtonPlay' is covered by 'Cover'"},
    };
    for (const auto& c : cases) {
        c.setUp();
        error.clear();
        EXPECT_FALSE(UiTree::ClickPath(c.path, error)) << c.path;
        EXPECT_EQ(error, c.error);
        // Undoes what any of the cases may have changed, so that each starts with a clickable
        // button.
        play->node()->SetActive(true);
        play->interactable = true;
        // The group has to go at once: if it lingered, the next case would report "not
        // interactable" instead of the cover.
        if (auto* g = home->GetComponent<engine::AlphaGroup>()) engine::DestroyImmediate(g);
        cover->SetActive(false);
    }
    // Still the one click from the start, so none of the refused clicks reached the handler.
    EXPECT_EQ(plays, 1);
    EXPECT_TRUE(UiTree::ClickPath("HomePanel/ButtonPlay/Label", error)) << "a click on the label "
                                                                           "reaches the button";
    EXPECT_EQ(plays, 2);
}

}  // namespace
