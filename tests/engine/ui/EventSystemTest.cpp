/*
 * Plays pointer gestures on small UI trees and checks which node hears about them: the choice of
 * target, blocking, the climb to an ancestor that handles the event, clicks against drags, and
 * touches that arrive through Input. Boxes on a canvas are the targets, while click counters,
 * buttons and pointer logs on their nodes or ancestors record what reaches them. The logs write to
 * one shared list of strings, so it also shows the order of events across nodes, and it has to be
 * emptied between steps. A gesture is played as down, moves, then up, under one pointer id.
 */
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/ui/AlphaGroup.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"
#include "tests/engine/ui/UiFixture.h"

using engine::AlphaGroup;
using engine::Button;
using engine::Image;
using engine::Node;
using test::ClickCount;
using test::PointerLog;

namespace {

class UiEvents : public test::UiTest {
protected:
    // Puts the counter on the same node as the box, so the node that is hit is also the one that
    // handles the click.
    ClickCount* Clickable(const std::string& name, Node* parent, glm::vec2 lo, glm::vec2 hi) {
        return Box(name, parent, lo, hi)->node()->AddComponent<ClickCount>();
    }
    // Hands over the entries and leaves the list empty, so an expectation sees just the events
    // since the previous call.
    std::vector<std::string> Take() { return std::exchange(log, {}); }
};

using Strings = std::vector<std::string>;

// The boxes overlap from 200 to 300 on both axes. (250, 250) is therefore in both, (150, 150) in
// Under alone and (600, 600) in neither.
TEST_F(UiEvents, TheTopmostTargetGetsThePointer) {
    ClickCount* under = Clickable("Under", nullptr, {100, 100}, {300, 300});
    ClickCount* over = Clickable("Over", nullptr, {200, 200}, {400, 400});
    Tap({250, 250});
    EXPECT_EQ(over->clicks, 1) << "drawn later, so on top";
    EXPECT_EQ(under->clicks, 0);
    Tap({150, 150});
    EXPECT_EQ(under->clicks, 1);
    Tap({600, 600});
    EXPECT_EQ(under->clicks + over->clicks, 2) << "nothing there";

    // A canvas of a higher sort order is on top of this one wherever it is in the scene.
    Node* popupNode = Node::Create("Popup");
    auto* popup = popupNode->AddComponentWith<engine::Canvas>([](engine::Canvas& c) {
        c.referenceResolution = {1000, 1000};
        c.sortOrder = 5;
    });
    // With screen and reference both 1000 × 1000 the popup has a scale of 1, so the dialog covers
    // the same points as the boxes of the other canvas.
    popup->SetScreenSize({1000, 1000});
    ClickCount* dialog = Clickable("Dialog", popupNode, {0, 0}, {1000, 1000});
    // 1 against the popup's 5 still leaves the dialog on top. Once the popup drops to 0 the order
    // turns round and the tap reaches Over again.
    canvas->sortOrder = 1;
    Tap({250, 250});
    EXPECT_EQ(dialog->clicks, 1);
    EXPECT_EQ(over->clicks, 1);
    popup->sortOrder = 0;
    Tap({250, 250});
    EXPECT_EQ(over->clicks, 2);
}

// The blocker is created after the button and drawn with zero alpha, so being invisible does not
// take it out of hit testing. Three separate switches do: its raycastTarget flag, its node being
// inactive, and the component being disabled.
TEST_F(UiEvents, ATransparentBlockerSwallowsTouchesWhileActive) {
    ClickCount* button = Clickable("Button", nullptr, {100, 100}, {300, 300});
    Image* blocker = Box("Blocker", nullptr, {0, 0}, {1000, 1000}, glm::vec4(0));
    Tap({200, 200});
    EXPECT_EQ(button->clicks, 0);
    EXPECT_TRUE(events().IsPointOverUi({900, 900})) << "the blocker is UI everywhere";

    blocker->raycastTarget = false;
    Tap({200, 200});
    EXPECT_EQ(button->clicks, 1);
    blocker->raycastTarget = true;
    blocker->node()->SetActive(false);
    Tap({200, 200});
    EXPECT_EQ(button->clicks, 2);
    EXPECT_FALSE(events().IsPointOverUi({900, 900}));
    blocker->node()->SetActive(true);
    blocker->SetEnabled(false);
    Tap({200, 200});
    EXPECT_EQ(button->clicks, 3) << "a disabled image takes no raycasts";
}

// Top lies in a panel with an alpha group, and Bottom lies behind that panel. A group that does
// not block lets the tap fall through to Bottom, even if it is interactable. One that blocks but
// is not interactable stops the tap without a click for either button.
TEST_F(UiEvents, AlphaGroupsDecideWhatTouchesReach) {
    struct Case {
        bool blocksRaycasts, interactable, ignoreParent;
        int topClicks, bottomClicks;
    };
    const Case cases[] = {
        {true, true, false, 1, 0},
        {true, false, false, 0, 0},  // the locked panel still swallows the touch
        {false, true, false, 0, 1},
        {false, false, false, 0, 1},
        {false, true, true, 1, 0},  // an inner group that ignores the outer one blocks again
    };
    for (const auto& c : cases) {
        Node* root = Place("Case", nullptr, {0, 0}, {1000, 1000})->node();
        Button* bottom = Box("Bottom", root, {0, 0}, {500, 500})->node()->AddComponent<Button>();
        Node* panel = Place("Panel", root, {0, 0}, {500, 500})->node();
        auto* group = panel->AddComponent<AlphaGroup>();
        // For the ignoreParent row the outer group is shut completely, whatever the row's first
        // two columns say. A click on Top can then come from nothing but the inner group, which
        // keeps its default settings.
        group->blocksRaycasts = c.ignoreParent ? false : c.blocksRaycasts;
        group->interactable = c.ignoreParent ? false : c.interactable;
        Button* top = Box("Top", panel, {100, 100}, {400, 400})->node()->AddComponent<Button>();
        if (c.ignoreParent) {
            top->node()->AddComponentWith<AlphaGroup>(
                [](AlphaGroup& g) { g.ignoreParentGroups = true; });
        }
        // The listeners hold references to these two locals, which end with the loop body, so the
        // buttons must be gone before the next round.
        int topClicks = 0, bottomClicks = 0;
        top->onClick.Add([&] { ++topClicks; });
        bottom->onClick.Add([&] { ++bottomClicks; });
        Tap({250, 250});
        std::string what = "blocks " + std::to_string(c.blocksRaycasts) + " interactable " +
                           std::to_string(c.interactable) + " ignore " +
                           std::to_string(c.ignoreParent);
        EXPECT_EQ(topClicks, c.topClicks) << what;
        EXPECT_EQ(bottomClicks, c.bottomClicks) << what;
        // Destroyed at once, because a leftover tree covers the same area and would take part in
        // the next case's hit test.
        engine::DestroyImmediate(root);
    }
}

// Being non-interactable suppresses the button's own click but does not make it a hole: the button
// below gets nothing, and the point still counts as UI.
TEST_F(UiEvents, ANonInteractableButtonStillCatchesTheTouch) {
    Button* below = Box("Below", nullptr, {0, 0}, {500, 500})->node()->AddComponent<Button>();
    Button* button = Box("Button", nullptr, {100, 100}, {300, 300})->node()->AddComponent<Button>();
    int clicks = 0, belowClicks = 0;
    button->onClick.Add([&] { ++clicks; });
    below->onClick.Add([&] { ++belowClicks; });
    button->interactable = false;
    Tap({200, 200});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(belowClicks, 0);
    EXPECT_TRUE(events().IsPointOverUi({200, 200}));
    button->interactable = true;
    Tap({200, 200});
    EXPECT_EQ(clicks, 1);
}

// The default threshold has to accept a move of 6 right and 7 up, a distance of about 9.2, and
// refuse one of 10. The release at (380, 380) is inside the button, so there it is the distance
// that rules out the click and not the target.
TEST_F(UiEvents, AClickIsAPressThatDidNotMoveBeyondTheThreshold) {
    struct Case {
        glm::vec2 release;
        bool click;
    };
    const Case cases[] = {
        {{200, 200}, true},  {{205, 200}, true},  {{206, 207}, true},
        {{210, 200}, false}, {{200, 240}, false}, {{380, 380}, false},  // still on the button
    };
    ClickCount* button = Clickable("Button", nullptr, {100, 100}, {400, 400});
    for (const auto& c : cases) {
        // One button serves all cases, so its count is compared with the value before the gesture.
        int before = button->clicks;
        events().PointerDown(0, {200, 200});
        events().PointerMove(0, c.release);
        events().PointerUp(0, c.release);
        EXPECT_EQ(button->clicks - before, c.click ? 1 : 0)
            << "released at " << c.release.x << ", " << c.release.y;
    }
    // Out and back within the threshold is still a click; released on another target it is
    // a click of neither.
    ClickCount* other = Clickable("Other", nullptr, {400, 100}, {700, 400});
    // Raised so far that the 60 unit trip to x = 450 and back is no drag, which leaves the target
    // under the release to decide.
    events().dragThreshold = 500;
    int before = button->clicks;
    events().PointerDown(0, {390, 200});
    events().PointerMove(0, {450, 200});
    events().PointerMove(0, {390, 200});
    events().PointerUp(0, {390, 200});
    EXPECT_EQ(button->clicks, before + 1);
    // The boxes meet at x = 400, so this press at 390 is on Button and the release at 410 is on
    // Other.
    events().PointerDown(0, {390, 200});
    events().PointerUp(0, {410, 200});
    EXPECT_EQ(button->clicks, before + 1);
    EXPECT_EQ(other->clicks, 0);
}

// Exits come before enters, and both run from the inner node outwards. An ancestor common to the
// old and the new target hears nothing, so Row stays entered while the pointer goes from A to B.
TEST_F(UiEvents, EnterAndExitFollowThePointerAcrossNodes) {
    Node* row = Place("Row", nullptr, {0, 0}, {1000, 200})->node();
    test::AddLog(row, log, "row");
    test::AddLog(Box("A", row, {0, 0}, {100, 100})->node(), log, "a");
    test::AddLog(Box("B", row, {200, 0}, {300, 100})->node(), log, "b");
    test::AddLog(Box("C", nullptr, {500, 500}, {600, 600})->node(), log, "c");

    // The longest move below, from (50, 50) to (550, 550), is about 707 units.
    events().dragThreshold = 1000;  // moves here are not drags
    events().PointerDown(0, {50, 50});
    EXPECT_EQ(Take(), (Strings{"a.enter", "row.enter", "a.down"}));
    events().PointerMove(0, {250, 50});
    EXPECT_EQ(Take(), (Strings{"a.exit", "b.enter"})) << "still inside the row";
    events().PointerMove(0, {550, 550});
    EXPECT_EQ(Take(), (Strings{"b.exit", "row.exit", "c.enter"}));
    // C is under the finger but was not pressed, so it gets no up and there is no click. Its exit
    // follows because a lifted pointer is over nothing.
    events().PointerUp(0, {550, 550});
    EXPECT_EQ(Take(), (Strings{"a.up", "c.exit"})) << "up goes to the pressed node";
}

// Child corners are relative to the parent: the tap at (150, 150) is (50, 50) inside Card, and so
// within Label.
TEST_F(UiEvents, HandlersAreFoundOnTheTargetOrItsAncestors) {
    Node* card = Place("Card", nullptr, {100, 100}, {500, 500})->node();
    auto* cardClicks = card->AddComponent<ClickCount>();
    Node* picture = Box("Picture", card, {0, 0}, {200, 200})->node();  // no handler of its own
    Box("Label", picture, {0, 0}, {100, 100});
    Tap({150, 150});
    EXPECT_EQ(cardClicks->clicks, 1) << "from the label up through the picture to the card";

    // The first node up that handles an event type takes it; other types climb on.
    test::AddLog(picture, log, "picture");
    card->GetComponent<ClickCount>()->SetEnabled(false);
    auto* cardLog = test::AddLog(card, log, "card");
    // A disabled handler is passed over as if it were absent, so the events climb past Picture to
    // Card.
    picture->GetComponent<PointerLog>()->SetEnabled(false);
    Tap({150, 150});
    EXPECT_EQ(Take(), (Strings{"card.enter", "card.down", "card.up", "card.click", "card.exit"}));
    picture->GetComponent<PointerLog>()->SetEnabled(true);
    cardLog->SetEnabled(false);
    // The first counter was disabled above, so a fresh one is needed to show that no click gets as
    // far as Card.
    auto* clicks = card->AddComponent<ClickCount>();
    Tap({150, 150});
    EXPECT_EQ(Take(), (Strings{"picture.enter", "picture.down", "picture.up", "picture.click",
                               "picture.exit"}));
    EXPECT_EQ(clicks->clicks, 0) << "the picture handles clicks now";
}

// The press belongs to Entry, which handles no drags, while List above it does. When the move
// passes the threshold, List takes the drag and the button's press ends, so the release makes no
// click.
TEST_F(UiEvents, ADragGoesToItsHandlerAndEndsThePressOfAnother) {
    Node* list = Box("List", nullptr, {0, 0}, {1000, 1000})->node();
    test::AddLog(list, log, "list");
    Button* button = Box("Entry", list, {100, 100}, {300, 300})->node()->AddComponent<Button>();
    int clicks = 0;
    button->onClick.Add([&] { ++clicks; });
    events().PointerDown(0, {200, 200});
    EXPECT_TRUE(button->isPointerDown());
    // Drops what the press logged, so that the next check is about the small move alone.
    Take();
    events().PointerMove(0, {200, 205});
    EXPECT_TRUE(Take().empty()) << "within the threshold nothing drags";
    events().PointerMove(0, {200, 230});
    EXPECT_EQ(Take(), (Strings{"list.begindrag", "list.drag"}));
    EXPECT_FALSE(button->isPointerDown()) << "the list took the gesture";
    events().PointerMove(0, {200, 260});
    // Still inside Entry, so the missing click is due to the drag and not to a release elsewhere.
    events().PointerUp(0, {200, 260});
    EXPECT_EQ(Take(), (Strings{"list.drag", "list.enddrag", "list.exit"}));
    EXPECT_EQ(clicks, 0);
}

TEST_F(UiEvents, TouchesFromInputAreRouted) {
    // Input is shared by the whole program, so it is cleared here and again at the end to keep
    // touches from leaking between tests.
    engine::Input::Reset();
    ClickCount* button = Clickable("Button", nullptr, {100, 100}, {300, 300});
    engine::Input::InjectTouchDown(3, {200, 200});
    events().Process();
    EXPECT_TRUE(events().IsPointerOverUi(3));
    EXPECT_FALSE(events().IsPointerOverUi(4));
    // Begins a new input frame, so that the lift is processed separately from the press.
    engine::Input::BeginFrame();
    engine::Input::InjectTouchUp(3, {200, 200});
    events().Process();
    EXPECT_EQ(button->clicks, 1);
    engine::Input::BeginFrame();
    events().Process();
    EXPECT_FALSE(events().IsPointerOverUi(3)) << "a lifted finger is over nothing";

    // A finger that vanishes without lifting (focus lost) is cancelled: no click.
    engine::Input::InjectTouchDown(1, {200, 200});
    events().Process();
    // Wipes the touch without a lift. The next Process finds pointer 1 missing from Input and
    // drops it.
    engine::Input::Reset();
    events().Process();
    EXPECT_EQ(button->clicks, 1);
    EXPECT_EQ(events().pointer(1), nullptr);

    // Pointers driven directly are not touches Input forgot.
    events().PointerDown(7, {200, 200});
    // Pointer 7 was never in Input, and Process must not cancel it for that reason, or the release
    // below would not click.
    events().Process();
    events().PointerUp(7, {200, 200});
    EXPECT_EQ(button->clicks, 2);
    engine::Input::Reset();
}

// Both listeners change the tree while their own click is being delivered: one destroys the button
// that is calling it, the other deactivates its node. The dispatch has to survive that, and later
// hit tests must no longer find either box.
TEST_F(UiEvents, AHandlerMayDestroyOrHideWhatWasTouched) {
    Button* close = Box("Close", nullptr, {100, 100}, {300, 300})->node()->AddComponent<Button>();
    Node* panel = Box("Panel", nullptr, {400, 400}, {600, 600})->node();
    Button* hide = panel->AddComponent<Button>();
    close->onClick.Add([&] { engine::DestroyImmediate(close->node()); });
    hide->onClick.Add([&] { panel->SetActive(false); });
    Tap({200, 200});
    Tap({500, 500});
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(events().IsPointOverUi({500, 500}));
    Frames(1);
    EXPECT_FALSE(events().IsPointOverUi({200, 200}));
}

}  // namespace
