#include "engine/ui/UiTree.h"

#include <charconv>
#include <cstdio>

#include "engine/core/Node.h"
#include "engine/ui/AlphaGroup.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace engine {
namespace {

/// The name of `child` as one path segment: its name, with "[k]" when k earlier siblings
/// share it.
std::string Segment(const Node* child) {
    const Node* parent = child->parent();
    int earlier = 0;
    if (parent)
        for (auto& sibling : parent->children()) {
            if (sibling.get() == child) break;
            // Dead siblings are left out of the count, as they are in Step; if only one side
            // counted them, "Item[1]" would name different nodes when written and when read.
            if (sibling->IsAlive() && sibling->name() == child->name()) ++earlier;
        }
    return earlier == 0 ? child->name() : child->name() + "[" + std::to_string(earlier) + "]";
}

// Finds the direct child that one path segment names, or null. A living child whose whole name
// equals the segment wins, so a name that itself ends in "[1]" is matched before the brackets are
// read as an index.
Node* Step(Node* parent, std::string_view segment) {
    for (auto& c : parent->children())
        if (c->IsAlive() && c->name() == segment) return c.get();
    // "Name[k]": the k-th child of that name, counted from 0.
    auto open = segment.rfind('[');
    if (open == std::string_view::npos || segment.back() != ']') return nullptr;
    // The test above ensures a "[" before the final "]", so the subtraction cannot wrap:
    // "Item[12]" has size 8 and open 4, which leaves 2 digits.
    std::string_view digits = segment.substr(open + 1, segment.size() - open - 2);
    int index = -1;
    auto [end, err] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
    // Refuses "Item[]", "Item[1x]", "Item[-1]" and a number too large for an int.
    if (err != std::errc() || end != digits.data() + digits.size() || index < 0) return nullptr;
    std::string_view name = segment.substr(0, open);
    // The index drops only on a name match, because && tests it last. For "Item[2]" the first two
    // living Items take it from 2 to 0 and the third is returned.
    for (auto& c : parent->children())
        if (c->IsAlive() && c->name() == name && index-- == 0) return c.get();
    return nullptr;
}

// Adds an entry for each living descendant, parent before children. A dead child is skipped
// together with its whole subtree.
void Collect(const Canvas& canvas, Node* node, const std::string& prefix,
             std::vector<UiNodeInfo>& out) {
    for (auto& c : node->children()) {
        if (!c->IsAlive()) continue;
        UiNodeInfo info;
        info.canvas = canvas.node()->name();
        info.path = prefix.empty() ? Segment(c.get()) : prefix + "/" + Segment(c.get());
        info.active = c->activeInHierarchy();
        if (auto* t = c->GetComponent<Text>()) {
            info.hasText = true;
            info.text = t->text;
        }
        info.interactable = UiTree::IsInteractable(c.get());
        out.push_back(info);
        // The prefix comes from the local info, not from the entry just stored in out, whose
        // storage may move while the recursion adds more.
        Collect(canvas, c.get(), info.path, out);
    }
}

void AppendJsonString(std::string& out, std::string_view s) {
    out.push_back('"');
    for (char ch : s) {
        // Unsigned, because with a signed char the UTF-8 bytes from 0x80 up would be negative and
        // fall into the control-character branch below.
        auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out.push_back(ch);  // UTF-8 passes through
                }
        }
    }
    out.push_back('"');
}

// The search starts at the node itself, so a canvas node finds its own canvas; with nested
// canvases the nearest one wins.
Canvas* CanvasAbove(Node* node) {
    for (Node* n = node; n; n = n->parent())
        if (auto* c = n->GetComponent<Canvas>()) return c;
    return nullptr;
}

}  // namespace

std::vector<UiNodeInfo> UiTree::Dump(Canvas& canvas) {
    std::vector<UiNodeInfo> out;
    if (canvas.node()) Collect(canvas, canvas.node(), "", out);
    return out;
}

std::vector<UiNodeInfo> UiTree::DumpAll() {
    std::vector<UiNodeInfo> out;
    if (UiSystem* ui = UiSystem::Instance())
        for (Canvas* c : ui->canvases()) {
            auto part = Dump(*c);
            out.insert(out.end(), part.begin(), part.end());
        }
    return out;
}

std::string UiTree::ToJson(const std::vector<UiNodeInfo>& nodes) {
    std::string out = "[";
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const UiNodeInfo& n = nodes[i];
        out += i == 0 ? "\n  {" : ",\n  {";
        out += "\"canvas\": ";
        AppendJsonString(out, n.canvas);
        out += ", \"path\": ";
        AppendJsonString(out, n.path);
        out += n.active ? ", \"active\": true" : ", \"active\": false";
        if (n.hasText) {
            out += ", \"text\": ";
            AppendJsonString(out, n.text);
        }
        out += n.interactable ? ", \"interactable\": true}" : ", \"interactable\": false}";
    }
    out += nodes.empty() ? "]\n" : "\n]\n";
    return out;
}

std::string UiTree::PathOf(const Canvas& canvas, const Node* node) {
    std::string path;
    for (const Node* n = node; n && n != canvas.node(); n = n->parent()) {
        if (!n->parent()) return {};
        path.insert(0, path.empty() ? Segment(n) : Segment(n) + "/");
    }
    return node && node != canvas.node() ? path : std::string();
}

Node* UiTree::FindByPath(Canvas& canvas, std::string_view path) {
    Node* cur = canvas.node();
    if (!cur || path.empty()) return nullptr;
    // Each pass resolves one segment and cuts it off: "A/B" steps to A, then from A to B. A
    // trailing slash leaves nothing to resolve and is ignored, while an empty segment before a
    // slash has to match a child with an empty name.
    while (cur && !path.empty()) {
        auto slash = path.find('/');
        cur = Step(cur, path.substr(0, slash));
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return cur;
}

Node* UiTree::FindByPath(std::string_view path) {
    UiSystem* ui = UiSystem::Instance();
    if (!ui) return nullptr;
    auto list = ui->canvases();
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (Node* n = FindByPath(**it, path)) return n;
    return nullptr;
}

bool UiTree::IsInteractable(const Node* node) {
    if (!node) return false;
    // One blocked Selectable is enough to refuse the node, and a node without any is left to the
    // alpha groups. The active state is not looked at here; Click tests it separately.
    for (auto* s : node->GetComponents<Selectable>())
        if (!s->interactable) return false;
    return AlphaGroup::IsInteractable(node);
}

namespace {

// The checks of a script's press: the element is there, active, interactable and on top at its
// centre, which is where the press goes.
bool Reachable(Node* node, std::string& error, glm::vec2& centre) {
    if (!node || !node->IsAlive()) {
        error = "no UI element to click";
        return false;
    }
    Canvas* canvas = CanvasAbove(node);
    std::string name = canvas ? UiTree::PathOf(*canvas, node) : node->name();
    if (name.empty()) name = node->name();
    if (!node->activeInHierarchy()) {
        error = "'" + name + "' is inactive";
        return false;
    }
    if (!UiTree::IsInteractable(node)) {
        error = "'" + name + "' is not interactable";
        return false;
    }
    auto* rt = node->GetComponent<RectTransform>();
    EventSystem* events = EventSystem::Instance();
    if (!rt || !canvas || !events) {
        error = "'" + name + "' is not on a canvas";
        return false;
    }
    canvas->Layout();
    centre = rt->LocalToScreenPoint(rt->rect().center());
    Node* top = events->RaycastTop(centre);
    if (!top) {
        error = "nothing at the centre of '" + name + "' takes touches";
        return false;
    }
    if (!top->IsChildOf(node)) {
        Canvas* other = CanvasAbove(top);
        std::string cover = other ? UiTree::PathOf(*other, top) : top->name();
        error = "'" + name + "' is covered by '" + (cover.empty() ? top->name() : cover) + "'";
        return false;
    }
    return true;
}

}  // namespace

bool UiTree::ClickPath(std::string_view path, std::string& error, int fingerId) {
    Node* node = FindByPath(path);
    if (!node) {
        error = "no UI element at '" + std::string(path) + "'";
        return false;
    }
    return Click(node, error, fingerId);
}

bool UiTree::CanClickPath(std::string_view path, std::string& error) {
    Node* node = FindByPath(path);
    if (!node) {
        error = "no UI element at '" + std::string(path) + "'";
        return false;
    }
    glm::vec2 centre;
    return Reachable(node, error, centre);
}

bool UiTree::Click(Node* node, std::string& error, int fingerId) {
    glm::vec2 centre;
    if (!Reachable(node, error, centre)) return false;
    EventSystem* events = EventSystem::Instance();
    events->PointerDown(fingerId, centre);
    events->PointerUp(fingerId, centre);
    return true;
}

}  // namespace engine
