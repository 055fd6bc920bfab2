#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Canvas;
class Node;

/// One node of a UI tree as a script or a developer sees it.
struct UiNodeInfo {
    std::string canvas;  ///< the canvas node's name
    /// Names from the canvas down, e.g. "HomePanel/ButtonPlay"; the second and later of
    /// siblings sharing a name get "[1]", "[2]"… after it.
    std::string path;
    bool active = false;  ///< active in the hierarchy
    bool hasText = false;
    std::string text;
    bool interactable = false;  ///< its Selectables and the alpha groups above allow it
};

/// Finding, listing and pressing UI elements by path, for the script player and tests.
class UiTree {
public:
    /// Every node below the canvas in tree order, inactive ones included.
    static std::vector<UiNodeInfo> Dump(Canvas& canvas);
    /// Dump of every enabled canvas of the current engine, bottom canvas first.
    static std::vector<UiNodeInfo> DumpAll();
    /// The nodes as a JSON array of {"canvas", "path", "active", "text" (only on nodes with a
    /// Text), "interactable"}.
    static std::string ToJson(const std::vector<UiNodeInfo>& nodes);

    /// The path of `node` below `canvas` in the form Dump writes; empty when it is not below.
    static std::string PathOf(const Canvas& canvas, const Node* node);
    /// The node at a path as Dump writes it; null when missing.
    static Node* FindByPath(Canvas& canvas, std::string_view path);
    /// The same across the current engine's canvases, the topmost canvas first.
    static Node* FindByPath(std::string_view path);
    /// Its Selectables (if any) are interactable and so are the alpha groups above it.
    static bool IsInteractable(const Node* node);

    /// Presses and releases the pointer `fingerId` at the centre of the element at `path`.
    /// False, with `error` saying why, when the element is missing, inactive, not
    /// interactable, or covered at its centre by another raycast target.
    static bool ClickPath(std::string_view path, std::string& error, int fingerId = kScriptFinger);
    static bool Click(Node* node, std::string& error, int fingerId = kScriptFinger);
    /// Whether ClickPath would press the element now, without pressing it; `error` as there.
    static bool CanClickPath(std::string_view path, std::string& error);

    /// A finger id the engine's input never uses, so script presses do not mix with touches.
    static constexpr int kScriptFinger = 1000;
};

}  // namespace engine
